// Centring, item texts from symbols, and the answer of an engine dialog.
#include "selection/dialog_utils.h"

#include "engine/engine.h"
#include "engine/text.h"

void CenterDialog(HWND window) {
    RECT desktop;
    RECT own;
    if (!GetWindowRect(GetDesktopWindow(), &desktop) || !GetWindowRect(window, &own)) return;
    int x = ((desktop.right - desktop.left) - (own.right - own.left)) / 2;
    int y = ((desktop.bottom - desktop.top) - (own.bottom - own.top)) / 2;
    // For a child window SetWindowPos takes the position in the parent's
    // client area, which is where an engine dialog is centred.
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetItemTextFromSymbol(HWND dialog, LPCSTR symbol, int item, LPCSTR suffix) {
    char value[kTextBufferSize] = "";
    // A value longer than 255 characters is shown cut; the read itself
    // cannot fail in a way that matters for a label.
    CbGetSymbolValue(symbol, value, sizeof value);
    char text[kMessageBufferSize];
    CopyBounded(text, sizeof text, value);
    if (suffix && *suffix) AppendBounded(text, sizeof text, suffix);
    SetDlgItemTextA(dialog, item, text);
}

INT_PTR AnswerDialogEvent(HWND dialog, DialogEvent event) {
    if (SetDialogEvent(event)) {
        ReactivateSetupScript();
    } else {
        DestroyWindow(GetParent(dialog));
    }
    return FALSE;
}

INT_PTR MarkDialogReactivated(HWND dialog, int focusItem) {
    if (SetDialogEvent(DialogEvent::kReactivate)) {
        SetFocus(GetDlgItem(dialog, focusItem));
    } else {
        DestroyWindow(GetParent(dialog));
    }
    return FALSE;
}

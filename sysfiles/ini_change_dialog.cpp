// Dialog 600, "INI File Change".
#include "sysfiles/ini_change_dialog.h"

#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/text.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"
#include "sysfiles/change_dialog.h"

namespace {

// Lets the user accept, edit or refuse one proposed INI value. Symbols fill the controls when the
// dialog opens, and Continue stores the edited text in NEWSTRING before the dialog ends, so the
// caller finds the result there. Buttons not handled here go to the handler shared with the other
// change dialog.
const int kValueBufferSize = 256;

void ApplyTitle(HWND dialog) {
    char title[kValueBufferSize] = "";
    CbGetSymbolValue("TITLE", title, sizeof title);
    if (!title[0]) return;
    char own[kValueBufferSize] = "";
    GetWindowTextA(dialog, own, sizeof own);
    // Large enough for the longest case: 255 characters, a space, 255 characters and the ending
    // zero make 512.
    char caption[2 * kValueBufferSize];
    FormatBounded(caption, sizeof caption, "%s %s", title, own);
    SetWindowTextA(dialog, caption);
}



}  // namespace

static INT_PTR IniFileChangeDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK IniFileChangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("IniFileChangeDlgProc", IniFileChangeDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR IniFileChangeDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CenterDialog(dialog);
        ApplyTitle(dialog);
        SetItemTextFromSymbol(dialog, "ORIGFILE", IDC_CHANGE_FILE);
        SetItemTextFromSymbol(dialog, "MESSAGE", IDC_INI_MESSAGE);
        SetItemTextFromSymbol(dialog, "INISECTION", IDC_INI_OLD_SECTION, "]");
        SetItemTextFromSymbol(dialog, "INISECTION", IDC_INI_NEW_SECTION, "]");
        SetItemTextFromSymbol(dialog, "INIKEY", IDC_INI_OLD_KEY, "=");
        SetItemTextFromSymbol(dialog, "INIKEY", IDC_INI_NEW_KEY, "=");
        // The limit matches the buffer that Continue reads into, so typed text is not cut there.
        // EM_LIMITTEXT restricts what the user enters, not text set by the program.
        SendDlgItemMessageA(dialog, IDC_NEW_CONTENTS, EM_LIMITTEXT, kValueBufferSize - 1, 0);
        SetItemTextFromSymbol(dialog, "NEWSTRING", IDC_NEW_CONTENTS);
        SetItemTextFromSymbol(dialog, "BCKFILE", IDC_CHANGE_BACKUP);
        SetItemTextFromSymbol(dialog, "OLDSTRING", IDC_OLD_CONTENTS);
        return TRUE;  // the system sets the default focus
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_CONTINUE: {
        char value[kValueBufferSize] = "";
        GetDlgItemTextA(dialog, IDC_NEW_CONTENTS, value, sizeof value);
        FSetSymbolValue("NEWSTRING", value);
        EndChangeDialog(dialog, DialogEvent::kContinue, IDOK);
        return TRUE;
    }
    case IDC_ORIGINAL:
        // NEWSTRING still holds the proposal at this point, because in this dialog only Continue
        // overwrites it and Continue also ends the dialog.
        SetItemTextFromSymbol(dialog, "NEWSTRING", IDC_NEW_CONTENTS);
        FocusNewContents(dialog);
        return TRUE;
    default:
        // FALSE for an id that nobody handled leaves the message to the system's default dialog
        // handling.
        return OnSharedChangeButton(dialog, LOWORD(wParam)) ? TRUE : FALSE;
    }
}

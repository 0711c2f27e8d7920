// Dialog 600, "INI File Change".
#include "sysfiles/ini_change_dialog.h"

#include "engine/engine.h"
#include "engine/text.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"

namespace {

const int kValueBufferSize = 256;

void ApplyTitle(HWND dialog) {
    char title[kValueBufferSize] = "";
    CbGetSymbolValue("TITLE", title, sizeof title);
    if (!title[0]) return;
    char own[kValueBufferSize] = "";
    GetWindowTextA(dialog, own, sizeof own);
    char caption[2 * kValueBufferSize];
    FormatBounded(caption, sizeof caption, "%s %s", title, own);
    SetWindowTextA(dialog, caption);
}

void Answer(HWND dialog, LPCSTR word, int code) {
    FSetSymbolValue("DLGEVENT", word);
    EndDialog(dialog, code);
}

void FocusValue(HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_NEW_CONTENTS)); }

}  // namespace

extern "C" INT_PTR CALLBACK IniFileChangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CenterDialog(dialog);
        ApplyTitle(dialog);
        SetItemTextFromSymbol(dialog, "ORIGFILE", IDC_CHANGE_FILE);
        SetItemTextFromSymbol(dialog, "MESSAGE", IDC_INI_MESSAGE);
        SetItemTextFromSymbol(dialog, "INISECTION", IDC_INI_OLD_SECTION, "]");
        SetItemTextFromSymbol(dialog, "INISECTION", IDC_INI_NEW_SECTION, "]");
        SetItemTextFromSymbol(dialog, "INIKEY", IDC_INI_OLD_KEY, "=");
        SetItemTextFromSymbol(dialog, "INIKEY", IDC_INI_NEW_KEY, "=");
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
        Answer(dialog, "CONTINUE", IDOK);
        return TRUE;
    }
    case IDC_CONTINUE_NO_CHANGE:
        Answer(dialog, "CANCEL", IDC_CONTINUE_NO_CHANGE);
        return TRUE;
    case IDC_EXIT:
        Answer(dialog, "EXIT", IDCANCEL);
        return TRUE;
    case IDC_UNDO:
        SendDlgItemMessageA(dialog, IDC_NEW_CONTENTS, EM_UNDO, 0, 0);
        FocusValue(dialog);
        return TRUE;
    case IDC_ORIGINAL:
        SetItemTextFromSymbol(dialog, "NEWSTRING", IDC_NEW_CONTENTS);
        FocusValue(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

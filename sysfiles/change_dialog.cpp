// The buttons and answers the two change dialogs share.
#include "sysfiles/change_dialog.h"

#include "engine/engine.h"
#include "resources/resource.h"

// Ends a change dialog by storing its answer first, then its end code. The shared button handler
// uses this and returns false for ids that each dialog must handle itself.
void EndChangeDialog(HWND dialog, DialogEvent event, int code) {
    SetDialogEvent(event);
    EndDialog(dialog, code);
}

void FocusNewContents(HWND dialog) { SetFocus(GetDlgItem(dialog, IDC_NEW_CONTENTS)); }

bool OnSharedChangeButton(HWND dialog, int id) {
    switch (id) {
    case IDC_CONTINUE_NO_CHANGE:
        EndChangeDialog(dialog, DialogEvent::kCancel, IDC_CONTINUE_NO_CHANGE);
        return true;
    case IDC_EXIT:
        // The end code is IDCANCEL rather than the button's id; UpdateFile recognises Exit by it.
        EndChangeDialog(dialog, DialogEvent::kExit, IDCANCEL);
        return true;
    case IDC_UNDO:
        SendDlgItemMessageA(dialog, IDC_NEW_CONTENTS, EM_UNDO, 0, 0);
        FocusNewContents(dialog);
        return true;
    default:
        return false;
    }
}

// Dialog 750, "Options": names the product and shows the space the selection
// needs on the system drive.
#include "selection/options_dialog.h"

#include "product/messages.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"
#include "selection/disk_space.h"

// Declared ahead so that the exported procedure can pass its body to CatchAtEntry.
static INT_PTR StnOptionsDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK StnOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("StnOptionsDlgProc", StnOptionsDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR StnOptionsDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (IsDialogMessageNumber(message, WM_INITDIALOG)) {
        CenterDialog(dialog);
        WriteSetupLogBlank();
        LogSetupMessage(MSG_STARTING_OPTIONS);
        SetItemTextFromSymbol(dialog, "APPLNAME", IDC_APPLICATION_NAME, ".");
        // The costing runs before ShowDiskSpace, so the dialog opens with figures for the current
        // selection.
        CalculateDiskSpace(0, 0);
        ShowDiskSpace(dialog);
        return TRUE;
    }
    if (IsDialogMessageNumber(message, WM_COMMAND)) {
        switch (LOWORD(wParam)) {
        case IDC_CONTINUE:
            LogSetupMessage(MSG_CONTINUE_PRESSED);
            // Only this call passes 1 first, to rebuild the copy list. It has to come before the
            // answer, which wakes the waiting script.
            CalculateDiskSpace(1, 0);
            ShowDiskSpace(dialog);
            return AnswerDialogEvent(dialog, DialogEvent::kContinue);
        case IDC_EXIT:
            LogSetupMessage(MSG_EXIT_PRESSED);
            return AnswerDialogEvent(dialog, DialogEvent::kExit);
        default:
            return FALSE;
        }
    }
    // The selection is costed again with the same arguments as after a toggle in the option list,
    // and no event is answered.
    if (IsDialogMessageNumber(message, WM_ENGINE_REFRESH)) {
        CalculateDiskSpace(0, 1);
        ShowDiskSpace(dialog);
        return TRUE;
    }
    if (IsDialogMessageNumber(message, WM_ENGINE_REACTIVATE)) {
        return MarkDialogReactivated(dialog, IDC_CONTINUE);
    }
    // FALSE leaves the message to the dialog manager's default handling.
    return FALSE;
}

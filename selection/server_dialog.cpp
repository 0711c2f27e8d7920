// Dialog 650, "Server Configuration": asks whether to upgrade the
// configuration of the Ravelin Server product.
#include "selection/server_dialog.h"

#include "product/messages.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"

namespace {

// Handles the messages of a dialog whose script waits for an answer. The exported procedure passes
// each message through CatchAtEntry to the body. The body copies the dialog's texts to the log at
// the start, then logs each button press before it answers through AnswerDialogEvent, so the log
// shows both the question and the choice.
void LogItemText(HWND dialog, int item) {
    char text[kTextBufferSize] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    WriteSetupLog(text);
}

}  // namespace

static INT_PTR ServerConfigDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK ServerConfigDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("ServerConfigDlgProc", ServerConfigDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR ServerConfigDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (IsDialogMessageNumber(message, WM_INITDIALOG)) {
        CenterDialog(dialog);
        WriteSetupLogBlank();
        LogItemText(dialog, IDC_SERVER_TEXT_USE);
        LogItemText(dialog, IDC_SERVER_TEXT_UPGRADE);
        LogItemText(dialog, IDC_SERVER_TEXT_NO_UPGRADE);
        // TRUE lets Windows give the focus to the first control that can take it.
        return TRUE;
    }
    if (IsDialogMessageNumber(message, WM_COMMAND)) {
        switch (LOWORD(wParam)) {
        case IDC_UPGRADE:
            LogSetupMessage(MSG_UPGRADE_PRESSED);
            // "Searching:" is shown at once: the upgrade that follows keeps
            // the thread busy for a while.
            ShowWindow(GetDlgItem(dialog, IDC_SERVER_SEARCHING), SW_SHOW);
            // Has the pending WM_PAINT handled now; otherwise it would wait until the thread next
            // reads its message queue.
            UpdateWindow(dialog);
            return AnswerDialogEvent(dialog, DialogEvent::kContinue);
        case IDC_NO_UPGRADE:
            LogSetupMessage(MSG_NO_UPGRADE_PRESSED);
            return AnswerDialogEvent(dialog, DialogEvent::kOk);
        case IDC_SERVER_EXIT:
        case IDCANCEL:  // the Escape key
            LogSetupMessage(MSG_EXIT_PRESSED);
            return AnswerDialogEvent(dialog, DialogEvent::kExit);
        default:
            // FALSE marks the command as not handled, so notifications from other controls get the
            // default dialog processing.
            return FALSE;
        }
    }
    if (IsDialogMessageNumber(message, WM_ENGINE_REACTIVATE)) {
        return MarkDialogReactivated(dialog, IDC_UPGRADE);
    }
    return FALSE;
}

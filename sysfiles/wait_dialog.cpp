// Dialog 700 and the chores it runs.
#include "sysfiles/wait_dialog.h"

#include "product/messages.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/unattended/unattended.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"
#include "sysfiles/print_engine_join.h"
#include "sysfiles/replaced_files.h"

namespace {

const UINT_PTR kChoreTimer = 666;
// The second lets the user read the line before the chore takes the
// thread; a silent run shows nobody anything and starts at once.
const UINT kChoreDelayMilliseconds = 1000;
const int kMessageTextSize = 256;

// The join block: three strings of up to 260 characters, 261 bytes apart:
// the directory, the piece stem and the target name. It lives while the
// join dialog is open.
const int kJoinFieldSize = 261;
const int kJoinBlockSize = 3 * kJoinFieldSize;
char* g_joinBlock = nullptr;

int g_messageNumber = 0;

void CopyField(char* field, LPCSTR text) {
    lstrcpynA(field, text ? text : "", kJoinFieldSize);
}

INT_PTR RunChore() {
    switch (g_messageNumber) {
        case MSG_BACKING_UP_OLD_FILES:
            BackUpOldFiles();
            return 1;
        case MSG_COMPLETING_INSTALL:
            if (!g_joinBlock) return 0;
            return JoinFilePieces(g_joinBlock, g_joinBlock + kJoinFieldSize, g_joinBlock + 2 * kJoinFieldSize);
        default:
            return 1;  // nothing to do: the dialog only shows its text
    }
}

INT_PTR ShowModal(int message) {
    return DoModalDialog(nullptr, IDD_PLEASE_WAIT, HwndFrame(), ShowMessageDlgProc, LOWORD(message));
}

}  // namespace

static INT_PTR ShowMessageDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR WINAPI ShowMessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("ShowMessageDlgProc", ShowMessageDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR ShowMessageDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            CenterDialog(dialog);
            g_messageNumber = static_cast<int>(lParam);
            WriteSetupLogBlank();
            char text[kMessageTextSize];
            FormatSetupMessage(text, sizeof text, static_cast<UINT>(g_messageNumber));
            WriteSetupLog(text);
            SetDlgItemTextA(dialog, IDC_WAIT_MESSAGE, text);
            SetTimer(dialog, kChoreTimer, unattended::CurrentSwitches().silent ? 0 : kChoreDelayMilliseconds, nullptr);
            return TRUE;
        }
        case WM_TIMER: {
            if (wParam != kChoreTimer) return FALSE;
            KillTimer(dialog, kChoreTimer);
            HCURSOR cursor = HShowWaitCursor();
            INT_PTR code = RunChore();
            FRestoreCursor(cursor);
            EndDialog(dialog, code);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

INT_PTR ShowWaitDialog(int message) { return ShowModal(message); }

INT_PTR ShowJoinDialog(LPCSTR directory, LPCSTR pieceStem, LPCSTR targetName) {
    g_joinBlock = static_cast<char*>(LocalAlloc(LPTR, kJoinBlockSize));
    if (!g_joinBlock) return 0;
    CopyField(g_joinBlock, directory);
    CopyField(g_joinBlock + kJoinFieldSize, pieceStem);
    CopyField(g_joinBlock + 2 * kJoinFieldSize, targetName);
    INT_PTR code = ShowModal(MSG_COMPLETING_INSTALL);
    LocalFree(g_joinBlock);
    g_joinBlock = nullptr;
    return code == 1 ? 1 : 0;
}

// Dialog 300, "Custom Installation Options": running it and its procedure.
#include "selection/custom_options.h"

#include "product/messages.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/text.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"
#include "selection/disk_space.h"
#include "selection/option_list.h"
#include "selection/section_warnings.h"
#include "selection/space_check.h"

namespace {

// "&Continue" is offered on the top level only; below it the button is
// hidden, and Enter (which still names the default button) or a click that
// reaches it while hidden does nothing.
bool ContinueOffered(HWND dialog) {
    HWND button = GetDlgItem(dialog, IDC_CONTINUE);
    return button && (GetWindowLongA(button, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Exit after a failed check: a target directory item, when the dialog has
// one, names TARGETDIR and, through the driver, the network directory.
char g_enteredTarget[kTextBufferSize] = "";

void TakeTargetDirectoryItem(HWND dialog) {
    HWND item = GetDlgItem(dialog, IDC_TARGET_DIRECTORY);
    if (!item) return;
    char text[kTextBufferSize];
    if (GetWindowTextLengthA(item) >= static_cast<int>(sizeof text)) return;
    SetLastError(0);
    int length = GetWindowTextA(item, text, sizeof text);
    if (length == 0 && GetLastError() != 0) return;
    CopyBounded(g_enteredTarget, sizeof g_enteredTarget, text);
    FSetSymbolValue("TARGETDIR", text);
}

// The dialog's caller goes by the end code; the dialog event it leaves too
// is for the script's record.
void OnContinue(HWND dialog) {
    if (!ContinueOffered(dialog)) return;
    LogSetupMessage(MSG_CONTINUE_PRESSED);
    CalculateDiskSpace(1, 1);
    switch (CheckSpaceAndTarget()) {
    case kSpaceGiveUp:
        SetDialogEvent(DialogEvent::kExit);
        TakeTargetDirectoryItem(dialog);
        EndDialog(dialog, kCustomOptionsExit);
        break;
    case kSpaceTryAgain:
        SetDialogEvent(DialogEvent::kCalcDiskSpace);
        break;
    case kSpaceGoOn:
        SetDialogEvent(DialogEvent::kContinue);
        EndDialog(dialog, kCustomOptionsContinue);
        break;
    default:
        break;
    }
}

void OnBack(HWND dialog) {
    SectionNode* current = CurrentOptionNode(dialog);
    if (current && current->parent) {
        SectionNode* parent = current->parent;
        FillOptionList(dialog, parent);
        if (!parent->parent) ShowWindow(GetDlgItem(dialog, IDC_CONTINUE), SW_SHOW);
        return;
    }
    SetDialogEvent(DialogEvent::kBack);
    EndDialog(dialog, kCustomOptionsBack);
}

void OnSelectAll(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_OPTION_LIST);
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        HWND box = GetDlgItem(list, IDC_OPTION_CHECK_FIRST + i);
        if (box) SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    }
    SetSectionState(CurrentOptionNode(dialog), dialog, BST_CHECKED, true);
    CalculateDiskSpace(0, 1);
    ShowDiskSpace(dialog);
}

void OnChangeOption(HWND dialog) {
    SectionNode* node = SelectedOptionNode(dialog);
    if (!node) return;
    HWND button = GetDlgItem(dialog, IDC_CHANGE_OPTION);
    bool hadFocus = GetFocus() == button;
    FillOptionList(dialog, node);
    ShowWindow(GetDlgItem(dialog, IDC_CONTINUE), SW_HIDE);
    // A keyboard user whose button went grey with the new level goes on in
    // the list rather than on a control that no longer reacts.
    if (hadFocus && !IsWindowEnabled(button)) {
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_OPTION_LIST)),
                     TRUE);
    }
}

INT_PTR OnListNotification(HWND dialog, WORD code) {
    HWND list = GetDlgItem(dialog, IDC_OPTION_LIST);
    switch (code) {
    case LBN_DBLCLK: {
        LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (index != LB_ERR) {
            LPARAM box = SendMessageA(list, LB_GETITEMDATA, index, 0);
            SendMessageA(list, WM_COMMAND, MAKEWPARAM(IDC_OPTION_CHECK_FIRST + index, 0), box);
        }
        return FALSE;
    }
    case LBN_SELCHANGE:
    case LBN_SETFOCUS:
        UpdateOptionControls(dialog);
        return FALSE;
    default:
        return TRUE;
    }
}

}  // namespace

LPCSTR EnteredTargetDirectory() { return g_enteredTarget; }

int RunCustomOptionsDialog() {
    g_enteredTarget[0] = '\0';
    SectionNode* root = SectionTreeRoot();
    AttachSectionWarnings(root);
    // Shown through the engine, so that the answer file and the run trace
    // know the dialog by its template.
    INT_PTR code = DoModalDialog(SetupInstance(), IDD_CUSTOM_OPTIONS, HwndFrame(), CustomOptionsDlgProc,
                                 reinterpret_cast<LPARAM>(root));
    switch (code) {
    case kCustomOptionsContinue:
        LogSelectedSections(root, 0);
        return kCustomOptionsContinue;
    case kCustomOptionsExit:
        LogSetupMessage(MSG_EXIT_PRESSED);
        return kCustomOptionsExit;
    case kCustomOptionsBack:
        return kCustomOptionsBack;
    default:
        return kCustomOptionsContinue;
    }
}

static INT_PTR CustomOptionsDlgProcBody(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK CustomOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("CustomOptionsDlgProc", CustomOptionsDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR CustomOptionsDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SubclassOptionList(GetDlgItem(dialog, IDC_OPTION_LIST));
        CenterDialog(dialog);
        WriteSetupLogBlank();
        FillOptionList(dialog, reinterpret_cast<SectionNode*>(lParam));
        CalculateDiskSpace(0, 1);
        ShowDiskSpace(dialog);
        SendDlgItemMessageA(dialog, IDC_OPTION_LIST, LB_SETCURSEL, 0, 0);
        return TRUE;

    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (wParam == IDC_OPTION_LIST && item) DrawOptionItem(item);
        return FALSE;
    }

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CONTINUE:
            OnContinue(dialog);
            return FALSE;
        case IDC_EXIT:
            SetDialogEvent(DialogEvent::kExit);
            EndDialog(dialog, kCustomOptionsExit);
            return FALSE;
        case IDC_OPTION_BACK:
            OnBack(dialog);
            return FALSE;
        case IDC_SELECT_ALL:
            OnSelectAll(dialog);
            return FALSE;
        case IDC_CHANGE_OPTION:
            OnChangeOption(dialog);
            return FALSE;
        case IDC_OPTION_LIST:
            return OnListNotification(dialog, HIWORD(wParam));
        default:
            return FALSE;
        }

    default:
        return FALSE;
    }
}

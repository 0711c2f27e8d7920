// The list of dialog 300: one entry per child of the current node that has
// installable children, each with a three-state check box of its own laid
// over the entry's left edge, and the controls that follow the selection.
#include "selection/option_list.h"

#include <vector>

#include "engine/error_handler.h"
#include "product/messages.h"
#include "product/state.h"
#include "resources/resource.h"
#include "selection/disk_space.h"

namespace {

// The list box's own procedure, replaced by OptionListProc.
WNDPROC g_listProcedure = nullptr;

// Where the text of an entry starts to be filled, right of its check box.
constexpr int kFillIndent = 15;

HWND OptionList(HWND dialog) { return GetDlgItem(dialog, IDC_OPTION_LIST); }

// The text of entry `index`, read whole whatever its length.
bool EntryText(HWND list, LRESULT index, std::vector<char>* text) {
    // LB_GETTEXTLEN leaves out the terminator, so the buffer is one byte larger: a text of 10
    // characters gets 11 bytes.
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR || length < 0) return false;
    text->assign(static_cast<size_t>(length) + 1, '\0');
    LRESULT got = SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text->data()));
    if (got == LB_ERR) return false;
    (*text)[static_cast<size_t>(length)] = '\0';
    return true;
}

}  // namespace

// Call this once for a given list. A second call would store OptionListProc itself as the list
// box's own procedure, and CallWindowProcA would then call it without end.
void SubclassOptionList(HWND list) {
    if (!list) return;
    g_listProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OptionListProc)));
}

static LRESULT OptionListProcBody(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK OptionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("OptionListProc", OptionListProcBody, list, message, wParam, lParam);
}

static LRESULT OptionListProcBody(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Space ticks or unticks the selected entry, as a click on its box does;
    // the character it makes is no search for an entry.
    if (message == WM_KEYDOWN && wParam == VK_SPACE) {
        // The key is turned into the message a click on the box sends, so both end in the
        // WM_COMMAND branch below. For entry 2 the item number is 402 + 2 = 404, with notification
        // 0. Without a selection nothing is toggled, but the list box still does not see the key.
        LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (index != LB_ERR) {
            LPARAM box = SendMessageA(list, LB_GETITEMDATA, index, 0);
            SendMessageA(list, WM_COMMAND, MAKEWPARAM(IDC_OPTION_CHECK_FIRST + index, 0), box);
        }
        return 0;
    }
    if (message == WM_CHAR && wParam == ' ') return 0;
    // The boxes are children of the list, so their click notifications (BN_CLICKED is 0) arrive
    // here and not at the dialog.
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        int index = static_cast<int>(LOWORD(wParam)) - IDC_OPTION_CHECK_FIRST;
        int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // With 3 entries the item numbers 402 to 404 pass; 405 gives index 3 and goes on to the
        // list box's own procedure.
        if (index >= 0 && index < count) {
            HWND dialog = GetParent(list);
            // ToggleOption works on the selected entry, so the selection has to move first.
            // LB_SETCURSEL sends no LBN_SELCHANGE, hence the direct call to update the controls.
            SendMessageA(list, LB_SETCURSEL, index, 0);
            UpdateOptionControls(dialog);
            HWND box = reinterpret_cast<HWND>(lParam);
            if (!box) box = GetDlgItem(list, IDC_OPTION_CHECK_FIRST + index);
            // A BS_3STATE box does not change its own state on a click, so this reads the state
            // from before it. Checked becomes unchecked; unchecked and indeterminate both become
            // checked.
            LRESULT present = SendMessageA(box, BM_GETCHECK, 0, 0);
            ToggleOption(dialog, present == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            // A click on a box gives the box the focus: the list takes it
            // back, so that the arrow keys and Space go on working in it.
            if (GetFocus() != list && IsChild(list, GetFocus())) SetFocus(list);
            return 1;
        }
    }
    if (!g_listProcedure) return DefWindowProcA(list, message, wParam, lParam);
    return CallWindowProcA(g_listProcedure, list, message, wParam, lParam);
}

void DrawOptionItem(const DRAWITEMSTRUCT* item) {
    // Item -1 stands for an empty list, which has no entry to draw.
    if (item->itemID == static_cast<UINT>(-1)) return;
    HWND list = item->hwndItem;
    HDC dc = item->hDC;

    RECT fill;
    GetClientRect(list, &fill);
    fill.top = item->rcItem.top;
    fill.bottom = item->rcItem.bottom;
    fill.left += kFillIndent;
    fill.right = item->rcItem.right;

    SetBkMode(dc, TRANSPARENT);
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    // The device context belongs to the list box, so the old text color is kept and put back at
    // the end.
    COLORREF previous = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (HBRUSH brush = CreateSolidBrush(background)) {
        FillRect(dc, &fill, brush);
        DeleteObject(brush);
    }

    std::vector<char> text;
    if (EntryText(list, item->itemID, &text)) {
        int height = item->rcItem.bottom - item->rcItem.top;
        // The box is a square as high as the entry, and the text starts 2 pixels past that width:
        // at x = 18 for an entry 16 pixels high.
        TextOutA(dc, height + 2, item->rcItem.top + 1, text.data(), lstrlenA(text.data()));
    }
    SetTextColor(dc, previous);
}

SectionNode* CurrentOptionNode(HWND dialog) {
    return reinterpret_cast<SectionNode*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The lookup goes by the entry's text, not its index: children without installable children are
// not listed, so entry 1 need not be the second child. A null current node also gives null.
SectionNode* SelectedOptionNode(HWND dialog) {
    HWND list = OptionList(dialog);
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return nullptr;
    std::vector<char> text;
    if (!EntryText(list, index, &text)) return nullptr;
    return FindSection(CurrentOptionNode(dialog), text.data());
}

void FillOptionList(HWND dialog, SectionNode* node) {
    HWND list = OptionList(dialog);
    HDC dc = GetDC(list);
    SIZE extent = {0, 0};
    GetWindowExtEx(dc, &extent);
    POINT limit = {extent.cx, extent.cy};
    LPtoDP(dc, &limit, 1);
    LONG widest = 0;

    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    // The boxes are windows of their own and outlive LB_RESETCONTENT, so they are destroyed while
    // the item data still holds their handles. The tests skip a value that is no child window of
    // this list.
    for (int i = 0; i < count; ++i) {
        HWND box = reinterpret_cast<HWND>(SendMessageA(list, LB_GETITEMDATA, i, 0));
        if (box && IsWindow(box) && GetParent(box) == list) DestroyWindow(box);
    }
    SendMessageA(list, LB_RESETCONTENT, 0, 0);

    // This must precede UpdateOptionControls below, which looks up the selected text under the
    // current node.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(node));

    int listed = 0;
    for (SectionNode* child = node ? node->firstChild : nullptr; child; child = child->nextSibling) {
        if (child->installableChildren <= 0) continue;
        int k = listed++;
        LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(child->name));
        // LB_ERR and LB_ERRSPACE are both negative; an entry that was not added gets no box.
        if (index >= 0) {
            RECT rect;
            SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
            int side = rect.bottom - rect.top;
            HWND box = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_3STATE, rect.left, rect.top,
                                       side, side, list,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_OPTION_CHECK_FIRST + k)),
                                       SetupInstance(), nullptr);
            if (box) SendMessageA(box, BM_SETCHECK, child->state, 0);
            // The Space key and the next fill both find the box through the item data.
            SendMessageA(list, LB_SETITEMDATA, index, reinterpret_cast<LPARAM>(box));
        }
        SIZE size = {0, 0};
        if (GetTextExtentPointA(dc, child->name, lstrlenA(child->name), &size) && size.cx > widest &&
            size.cx > limit.x) {
            SendMessageA(list, LB_SETHORIZONTALEXTENT, size.cx, 0);
            widest = size.cx;
        }
    }

    // In an empty list this selects nothing, so the update disables the button and clears the
    // description.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    UpdateOptionControls(dialog);
    ReleaseDC(list, dc);
}

void UpdateOptionControls(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDC_CHANGE_OPTION), HasExpandableChild(SelectedOptionNode(dialog)));
    ShowOptionDescription(dialog, IDC_OPTION_LIST, IDC_OPTION_DESCRIPTION);
}

void ShowOptionDescription(HWND dialog, int listItem, int textItem) {
    HWND list = GetDlgItem(dialog, listItem);
    std::vector<char> text(1, '\0');
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // An entry without a node or description shows its own text instead; without a selection, or
    // when the text cannot be read, the field becomes empty.
    if (index != LB_ERR && !EntryText(list, index, &text)) text.assign(1, '\0');
    const SectionNode* node = text[0] ? FindSection(CurrentOptionNode(dialog), text.data()) : nullptr;
    SetDlgItemTextA(dialog, textItem, node && node->description ? node->description : text.data());
}

void ToggleOption(HWND dialog, int state) {
    SectionNode* node = SelectedOptionNode(dialog);
    if (!node) return;
    LogSetupMessage(state == BST_CHECKED ? MSG_SECTION_SELECTED : MSG_SECTION_DESELECTED, node->name);
    WriteSetupLogBlank();
    HWND list = OptionList(dialog);
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    HWND box = GetDlgItem(list, IDC_OPTION_CHECK_FIRST + static_cast<int>(index));
    if (box) SendMessageA(box, BM_SETCHECK, state, 0);
    // The state goes to the whole subtree, except that inactive leaves stay unchecked, and `true`
    // recomputes the ancestors. The costing comes after this because it depends on the new
    // selection.
    SetSectionState(node, dialog, state, true);
    CalculateDiskSpace(0, 1);
    ShowDiskSpace(dialog);
}

// Dialog 300 in answer files: a section ticked or unticked ("tick <path>",
// "untick <path>") is replayed through the dialog's own controls, the way a
// user reaches the section level by level and clicks its check box; and a
// recorded showing names the sections whose ticks the user changed.
#include <map>
#include <string>
#include <vector>

#include "engine/unattended/answers.h"
#include "resources/resource.h"
#include "selection/custom_options.h"
#include "selection/option_list.h"
#include "selection/section_tree.h"

namespace {

const int kMostListed = 512;   // check boxes one level may hold
const int kMostLevels = 64;

std::map<const SectionNode*, int> g_snapshot;

HWND OptionList(HWND dialog) { return GetDlgItem(dialog, IDC_OPTION_LIST); }

void Click(HWND dialog, int id) {
    if (HWND button = GetDlgItem(dialog, id)) SendMessageA(button, BM_CLICK, 0, 0);
}

// Back to the top level, by "&Back" as a user goes (Back on the top level
// would end the dialog, so it is not clicked there).
bool GoToTop(HWND dialog) {
    SectionNode* root = SectionTreeRoot();
    for (int i = 0; i < kMostLevels && IsWindow(dialog) && CurrentOptionNode(dialog) != root; ++i) {
        Click(dialog, IDC_OPTION_BACK);
    }
    return IsWindow(dialog) && CurrentOptionNode(dialog) == root;
}

// Selects the entry of `node` on the level shown; its index, or -1.
int SelectEntry(HWND dialog, const SectionNode* node) {
    HWND list = OptionList(dialog);
    int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        SendMessageA(list, LB_SETCURSEL, i, 0);
        if (SelectedOptionNode(dialog) != node) continue;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OPTION_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        return i;
    }
    return -1;
}

bool RunTick(HWND dialog, bool tick, const std::string& path) {
    SectionNode* root = SectionTreeRoot();
    SectionNode* target = FindSection(root, path.c_str());
    if (!target || target->installableChildren <= 0 || !GoToTop(dialog)) return false;
    std::vector<SectionNode*> chain;
    for (SectionNode* node = target; node && node != root; node = node->parent) chain.insert(chain.begin(), node);
    bool done = true;
    for (size_t level = 0; level + 1 < chain.size() && done; ++level) {
        done = SelectEntry(dialog, chain[level]) >= 0;
        if (done) Click(dialog, IDC_CHANGE_OPTION);
        done = done && IsWindow(dialog) && CurrentOptionNode(dialog) == chain[level];
    }
    if (done) {
        int index = SelectEntry(dialog, target);
        done = index >= 0 && index < kMostListed;
        HWND box = done ? GetDlgItem(OptionList(dialog), IDC_OPTION_CHECK_FIRST + index) : nullptr;
        int wanted = tick ? BST_CHECKED : BST_UNCHECKED;
        // Each click toggles (a grey entry becomes ticked first).
        for (int clicks = 0; box && clicks < 3 && IsWindow(box) && target->state != wanted; ++clicks) {
            SendMessageA(box, BM_CLICK, 0, 0);
        }
        done = done && target->state == wanted;
    }
    GoToTop(dialog);
    return done;
}

void TakeSnapshot(const SectionNode* node) {
    for (const SectionNode* child = node ? node->firstChild : nullptr; child; child = child->nextSibling) {
        if (child->installableChildren <= 0) continue;
        g_snapshot[child] = child->state;
        TakeSnapshot(child);
    }
}

void Snapshot(HWND) {
    g_snapshot.clear();
    TakeSnapshot(SectionTreeRoot());
}

// The ticks that turn the snapshot into the tree's state now. `implied` is
// the state a tick or untick above has given the whole subtree (-1: none,
// the snapshot holds).
void CollectChanges(const SectionNode* node, int implied, std::vector<std::string>* actions) {
    for (const SectionNode* child = node ? node->firstChild : nullptr; child; child = child->nextSibling) {
        if (child->installableChildren <= 0) continue;
        int expected = implied;
        if (expected < 0) {
            auto it = g_snapshot.find(child);
            expected = it == g_snapshot.end() ? BST_INDETERMINATE : it->second;
        }
        int now = child->state;
        if (now == expected && now != BST_INDETERMINATE) continue;
        if (now == BST_INDETERMINATE) {
            CollectChanges(child, expected == BST_INDETERMINATE ? implied : expected, actions);
            continue;
        }
        char path[kSectionPathSize];
        GetSectionPath(child, path, sizeof path);
        actions->push_back(std::string(now == BST_CHECKED ? "tick " : "untick ") + path);
        // Below it, what the tick gave every entry is what to compare with.
        CollectChanges(child, now, actions);
    }
}

std::vector<std::string> Changes(HWND) {
    std::vector<std::string> actions;
    CollectChanges(SectionTreeRoot(), -1, &actions);
    return actions;
}

}  // namespace

void RegisterCustomOptionsAnswers() {
    answers::SectionTreeHooks hooks;
    hooks.snapshot = Snapshot;
    hooks.changes = Changes;
    hooks.run = RunTick;
    answers::SetSectionTreeHooks(IDD_CUSTOM_OPTIONS, hooks);
    answers::DeclareMadeControls(IDD_CUSTOM_OPTIONS, IDC_OPTION_CHECK_FIRST, IDC_OPTION_CHECK_FIRST + kMostListed - 1);
}

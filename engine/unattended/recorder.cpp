// The recorder (/RECORD=<file>): the boxes and dialog showings of an
// interactive run written down as an answer file that replays it.
#include "engine/unattended/recorder_internal.h"

#include <windows.h>

#include <cstdio>

#include "engine/unattended/answers.h"
#include "engine/unattended/unattended.h"
#include "engine/window_text_internal.h"


namespace recorder {
namespace {

// Window property that holds a dialog's Showing; it is set when the dialog is first subclassed and
// removed at WM_NCDESTROY.
const char kShowingProperty[] = "EngineRecordedShowing";

struct Entry {
    std::string comment;
    std::string value;  // what stands after "N="
};

// What the recorder keeps for one dialog window. DialogShown allocates it and ShowingProcBody
// deletes it at WM_NCDESTROY; a window shown again reuses it with a fresh template id, entry and
// starting state.
struct Showing {
    HWND dialog = nullptr;
    WNDPROC oldProc = nullptr;
    int templateId = 0;
    std::vector<ControlState> before;
    int entry = -1;  // index into g_entries once a button was pressed
};

bool g_active = false;
std::string g_file;
std::vector<Entry> g_entries;

// Compares without regard to case, as Windows does with class names. A name too long for the
// buffer is cut and then matches none of the short names asked for here.
bool HasClass(HWND window, const char* name) {
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    return lstrcmpiA(className, name) == 0;
}

LONG ButtonType(HWND window) { return GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK; }

bool IsPushButton(HWND window) {
    if (!window || !HasClass(window, "Button")) return false;
    LONG type = ButtonType(window);
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The first line of a text, cut to a readable length, for a comment.
std::string CommentText(const std::string& text) {
    // Without a line break find_first_of gives npos and the whole text is taken. A line of 71
    // characters becomes 67 plus the dots, so 70 is the longest result.
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    if (line.size() > 70) line = line.substr(0, 67) + "...";
    return line;
}

// Rewrites the whole file from g_entries after each change, so a run that ends abruptly still
// leaves what was recorded so far. Without a file name the entries stay in memory, where Lines can
// still read them.
void WriteFile() {
    if (g_file.empty()) return;
    std::string content =
        "; Answers recorded from an interactive run of setup.exe (/RECORD=).\r\n"
        "; Replay: setup.exe /SILENT /ANSWERS=<this file>\r\n"
        "[Answers]\r\n";
    for (size_t i = 0; i < g_entries.size(); ++i) {
        content += "; " + g_entries[i].comment + "\r\n";
        content += std::to_string(i + 1) + "=" + g_entries[i].value + "\r\n";
    }
    // Written beside the file and moved over it, so a reader never sees half
    // a file.
    std::string temporary = g_file + ".new";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return;
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // fclose stands first so that it runs even after a short write; it also flushes the buffer, so
    // its failure counts as a failed write. On failure only the temporary file is deleted and the
    // previous recording stays.
    written = std::fclose(file) == 0 && written;
    if (!written || !MoveFileExA(temporary.c_str(), g_file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
    }
}

// Turns a WM_COMMAND into the action that replays it. A command without a control handle counts as
// a click if the dialog has a control with that id; otherwise IDCANCEL and IDOK stand for the
// keys. A check box or radio button comes with its handle but is no push button, so it gives an
// empty string and is picked up by ChangedControls instead.
std::string ClosingAction(HWND dialog, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    HWND button = reinterpret_cast<HWND>(lParam);
    if (button && IsPushButton(button)) return "click " + std::to_string(id);
    if (!button && GetDlgItem(dialog, id)) return "click " + std::to_string(id);
    if (!button && id == IDCANCEL) return "key ESCAPE";
    if (!button && id == IDOK) return "key RETURN";
    return std::string();
}

// The showing's entry as the dialog stands now, ended by `closing`.
void NoteShowing(Showing* showing, const std::string& closing) {
    std::vector<std::string> actions = ChangedControls(showing->before, ReadControls(showing->dialog));
    std::string words;
    if (const answers::SectionTreeHooks* hooks = answers::SectionTreeHooksOf(showing->templateId)) {
        if (hooks->changes) {
            for (const std::string& change : hooks->changes(showing->dialog)) actions.push_back(change);
        }
    }
    // The closing action goes last: once it has ended the showing, the replay skips whatever
    // actions are left.
    actions.push_back(closing);
    std::string value = "dialog|" + std::to_string(showing->templateId) + "|";
    // With the actions check 1005 and click 1 on template 12 the value becomes dialog|12|check
    // 1005; click 1.
    for (size_t i = 0; i < actions.size(); ++i) value += (i ? "; " : "") + actions[i];
    std::string caption = engine_internal::WindowText(showing->dialog);
    if (caption.empty()) caption = engine_internal::WindowText(GetAncestor(showing->dialog, GA_ROOT));
    Entry entry{"dialog " + std::to_string(showing->templateId) + " \"" + caption + "\": " + closing, value};
    // A press that leaves the dialog open, say because a box complained, is followed by another in
    // the same showing. The later one overwrites the entry in place, so one showing yields one
    // entry with the final state of its controls.
    if (showing->entry < 0) {
        showing->entry = static_cast<int>(g_entries.size());
        g_entries.push_back(entry);
    } else {
        g_entries[showing->entry] = entry;
    }
    WriteFile();
}

LRESULT ShowingProcBody(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ShowingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return unattended::CatchAtEntry("ShowingProc", ShowingProcBody, dialog, message, wParam, lParam);
}

LRESULT ShowingProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Showing* showing = static_cast<Showing*>(GetPropA(dialog, kShowingProperty));
    if (!showing) return DefWindowProcA(dialog, message, wParam, lParam);
    // Copied out because the record is deleted at WM_NCDESTROY, before the old procedure is
    // called.
    WNDPROC oldProc = showing->oldProc;
    if (g_active && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        std::string closing = ClosingAction(dialog, wParam, lParam);
        // Noted before the dialog's own procedure sees the click: the controls still stand as the
        // user left them, and a box opened by the click gets its entry after this one.
        if (!closing.empty()) NoteShowing(showing, closing);
    } else if (g_active && message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        NoteShowing(showing, "close");
    } else if (message == WM_NCDESTROY) {
        RemovePropA(dialog, kShowingProperty);
        // Put back only while ShowingProc is still the window's procedure; otherwise a later
        // subclass would be cut off.
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(dialog, GWLP_WNDPROC)) == ShowingProc) {
            SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        }
        delete showing;
    }
    return CallWindowProcA(oldProc, dialog, message, wParam, lParam);
}

}  // namespace

bool OpenFile(const std::string& file) {
    Close();
    g_file = file;
    g_active = true;
    unattended::MakeParentDirectories(file);
    // Creates the file with just its header, before there is any entry.
    WriteFile();
    return true;
}

bool Active() { return g_active; }

// Leaves the file on disk. Dialogs still open keep their subclass, which then merely passes
// messages on and frees its record when the window goes.
void Close() {
    g_active = false;
    g_file.clear();
    g_entries.clear();
}

void BoxEnded(const std::string& caption, const std::string& text, int endedBy) {
    // A box that went without a button press seen has endedBy 0 and no answer to replay.
    if (!g_active || endedBy == 0) return;
    Entry entry{"box \"" + caption + "\": " + CommentText(text),
                "box|" + answers::EscapeText(text) + "|" + answers::ButtonWord(endedBy)};
    g_entries.push_back(entry);
    WriteFile();
}

void DialogShown(HWND dialog, int templateId) {
    // Template id 0 is what dialogs seen only by the box hook are reported with; they get no
    // entry.
    if (!g_active || !dialog || templateId == 0) return;
    Showing* showing = static_cast<Showing*>(GetPropA(dialog, kShowingProperty));
    if (!showing) {
        showing = new Showing;
        showing->dialog = dialog;
        // Set before the subclassing, because ShowingProcBody finds its record through this
        // property and falls back to DefWindowProcA without it.
        SetPropA(dialog, kShowingProperty, showing);
        showing->oldProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ShowingProc)));
    }
    // A new showing: a new entry, and the state it starts from.
    showing->templateId = templateId;
    // With -1 the next press appends an entry instead of overwriting that of the previous showing.
    showing->entry = -1;
    showing->before = ReadControls(dialog);
    if (const answers::SectionTreeHooks* hooks = answers::SectionTreeHooksOf(templateId)) {
        if (hooks->snapshot) hooks->snapshot(dialog);
    }
}

// Reads direct children only, in their window order, which is also the order of the recorded
// actions.
std::vector<ControlState> ReadControls(HWND dialog) {
    std::vector<ControlState> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        // Leaves out controls without a usable id, such as labels with 65535, since an action
        // names its control by id.
        if (id <= 0 || id >= 0xFFFF) continue;
        LONG style = GetWindowLongA(child, GWL_STYLE);
        ControlState state;
        state.id = id;
        if (HasClass(child, "Edit")) {
            if (style & ES_READONLY) continue;
            state.kind = ControlState::kEdit;
            state.text = engine_internal::WindowText(child);
        } else if (HasClass(child, "Button")) {
            LONG type = style & BS_TYPEMASK;
            if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
                state.kind = ControlState::kCheck;
            } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
                state.kind = ControlState::kRadio;
            } else {
                continue;
            }
            state.value = static_cast<int>(SendMessageA(child, BM_GETCHECK, 0, 0));
        } else if (HasClass(child, "ListBox")) {
            state.kind = ControlState::kList;
            // Without a selection this is LB_ERR (-1), which ChangedControls passes over; the
            // combo box below does the same with CB_ERR.
            state.value = static_cast<int>(SendMessageA(child, LB_GETCURSEL, 0, 0));
        } else if (HasClass(child, "ComboBox")) {
            state.kind = ControlState::kCombo;
            state.value = static_cast<int>(SendMessageA(child, CB_GETCURSEL, 0, 0));
        } else {
            continue;
        }
        controls.push_back(state);
    }
    return controls;
}

std::vector<std::string> ChangedControls(const std::vector<ControlState>& before,
                                         const std::vector<ControlState>& after) {
    std::vector<std::string> actions;
    for (const ControlState& now : after) {
        const ControlState* then = nullptr;
        for (const ControlState& old : before) {
            // The kind must match as well as the id; a control with no earlier state counts as
            // changed.
            if (old.id == now.id && old.kind == now.kind) then = &old;
        }
        std::string id = std::to_string(now.id);
        switch (now.kind) {
        case ControlState::kEdit:
            if (!then || then->text != now.text) actions.push_back("text " + id + " " + QuoteValue(now.text));
            break;
        case ControlState::kCheck:
            if (then && then->value == now.value) break;
            // The grey state of a three-state box matches neither line and records nothing.
            if (now.value == BST_CHECKED) actions.push_back("check " + id);
            if (now.value == BST_UNCHECKED) actions.push_back("uncheck " + id);
            break;
        case ControlState::kRadio:
            // Only the newly checked radio button is recorded, not the one that lost its check.
            if (now.value == BST_CHECKED && (!then || then->value != BST_CHECKED)) actions.push_back("check " + id);
            break;
        case ControlState::kList:
        case ControlState::kCombo:
            // A list with id 1003 that went from index 2 to 5 gives select 1003 5.
            if (now.value >= 0 && (!then || then->value != now.value)) {
                actions.push_back("select " + id + " " + std::to_string(now.value));
            }
            break;
        }
    }
    return actions;
}

// The quotes keep a semicolon inside the value from ending the action in SplitActions; Unquote
// takes them off at replay.
std::string QuoteValue(const std::string& value) { return "\"" + value + "\""; }

// The same comments and numbering from 1 as in WriteFile, without the header and line ends.
std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (size_t i = 0; i < g_entries.size(); ++i) {
        lines.push_back("; " + g_entries[i].comment);
        lines.push_back(std::to_string(i + 1) + "=" + g_entries[i].value);
    }
    return lines;
}

}  // namespace recorder

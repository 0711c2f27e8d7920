// Dialog answers: an answer file's "dialog" entries run on the dialogs they
// answer, one action per message posted to a hidden window of the setup
// thread, so each action (and any box it opens) is over before the next one
// starts. The actions send the window messages a user's clicks and keys send,
// so the dialogs' own procedures do the work.
#include "engine/unattended/dialog_answers_internal.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/text.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/recorder_internal.h"
#include "engine/unattended/unattended.h"
#include "engine/window_text_internal.h"

namespace dialog_answers {

const char kKnownDialogProperty[] = "EngineKnownDialog";

namespace {

bool g_boxesOpen = false;  // a box that the box hook saw is open

const char kRunnerClass[] = "EngineAnswerRunner";
const UINT kStepMessage = WM_APP + 0x21;
const UINT kRetryMilliseconds = 20;
const int kLongestWait = 60000;  // a "wait" action pauses at most a minute

struct Run {
    HWND dialog = nullptr;
    int templateId = 0;
    std::vector<std::string> actions;
    size_t next = 0;
    std::function<bool()> stillWaiting;
    bool hadEntry = false;
};

HWND g_runner = nullptr;
std::map<UINT, Run> g_runs;
UINT g_lastSerial = 0;
std::vector<HWND> g_unknownDialogs;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void TraceAction(int templateId, const std::string& action, const char* mark) {
    std::string line = "action|" + std::to_string(templateId) + "|" + answers::EscapeText(action);
    if (*mark) line += std::string("|") + mark;
    answers::Trace(line);
}

struct ControlSearch {
    int id;
    HWND found;
};

BOOL FindControlProcBody(HWND, LPARAM);
BOOL CALLBACK FindControlProc(HWND window, LPARAM parameter) {
    return unattended::CatchAtEntry("FindControlProc", FindControlProcBody, window, parameter);
}

BOOL FindControlProcBody(HWND window, LPARAM parameter) {
    ControlSearch* search = reinterpret_cast<ControlSearch*>(parameter);
    if (GetDlgCtrlID(window) == search->id) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The control with that id among all descendants of the dialog (check boxes
// that are children of a list box, for instance).
HWND FindControl(HWND dialog, int id) {
    HWND direct = GetDlgItem(dialog, id);
    if (direct) return direct;
    ControlSearch search = {id, nullptr};
    EnumChildWindows(dialog, FindControlProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void Notify(HWND control, int id, WORD code) {
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

bool ParseNumber(const std::string& text, int* value) {
    std::string t = TrimBlanks(text);
    if (t.empty() || t.size() > 9) return false;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
    }
    *value = std::atoi(t.c_str());
    return true;
}

// The first word and the rest (trimmed) of a text.
void SplitWord(const std::string& text, std::string* word, std::string* rest) {
    std::string t = TrimBlanks(text);
    size_t blank = t.find_first_of(" \t");
    *word = t.substr(0, blank);
    *rest = blank == std::string::npos ? std::string() : TrimBlanks(t.substr(blank));
}

std::string Unquote(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

bool Click(HWND control) {
    if (!control) return false;
    SendMessageA(control, BM_CLICK, 0, 0);
    return true;
}

bool SetCheck(HWND control, LRESULT wanted) {
    if (!control) return false;
    // A three-state box that the program drives itself may pass through the
    // grey state: click until it shows the wanted state or stops changing.
    for (int clicks = 0; clicks < 3; ++clicks) {
        LRESULT state = SendMessageA(control, BM_GETCHECK, 0, 0);
        if (state == wanted) break;
        Click(control);
        if (!IsWindow(control) || SendMessageA(control, BM_GETCHECK, 0, 0) == state) break;
    }
    return true;
}

bool SetText(HWND control, int id, const std::string& value) {
    if (!control) return false;
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    // An edit control tells its owner itself; other controls are told here.
    if (!engine_internal::HasClass(control, "Edit")) Notify(control, id, EN_CHANGE);
    return true;
}

bool Select(HWND control, int id, int index, bool doubleClick) {
    if (!control) return false;
    if (engine_internal::HasClass(control, "ComboBox")) {
        SendMessageA(control, CB_SETCURSEL, index, 0);
        Notify(control, id, CBN_SELCHANGE);
        if (doubleClick) Notify(control, id, CBN_DBLCLK);
        return true;
    }
    SendMessageA(control, LB_SETCURSEL, index, 0);
    Notify(control, id, LBN_SELCHANGE);
    if (doubleClick) Notify(control, id, LBN_DBLCLK);
    return true;
}

bool KeyOf(const std::string& name, UINT* key) {
    std::string n = Lower(name);
    if (n == "return" || n == "enter") {
        *key = VK_RETURN;
    } else if (n == "escape" || n == "esc") {
        *key = VK_ESCAPE;
    } else if (n == "tab") {
        *key = VK_TAB;
    } else if (n == "space") {
        *key = VK_SPACE;
    } else if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
        *key = static_cast<UINT>(std::toupper(static_cast<unsigned char>(n[0])));
    } else {
        return false;
    }
    return true;
}

// The key goes through the message loop like a typed key: the dialog
// manager (IsDialogMessage) sees WM_KEYDOWN, and the loop's TranslateMessage
// makes the WM_CHAR, as for a key of the keyboard (a letter types as
// without Shift).
bool PostKey(HWND dialog, const std::string& name) {
    UINT key = 0;
    if (!KeyOf(name, &key)) return false;
    HWND target = GetFocus();
    if (!target || (target != dialog && !IsChild(dialog, target))) target = dialog;
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, 0) & 0xFF) << 16;
    PostMessageA(target, WM_KEYDOWN, key, scan | 1);
    PostMessageA(target, WM_KEYUP, key, scan | 1 | 0xC0000000);
    return true;
}

// The id of the dialog's default push button when it has one to press
// (enabled); 0 otherwise.
int DefaultButtonOf(HWND dialog) {
    LRESULT defId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(defId) != DC_HASDEFID) return 0;
    HWND button = GetDlgItem(dialog, LOWORD(defId));
    if (!button || !engine_internal::HasClass(button, "Button") || !IsWindowEnabled(button)) return 0;
    return LOWORD(defId);
}

bool ClickDefault(HWND dialog, int templateId) {
    int id = DefaultButtonOf(dialog);
    if (!id) return false;
    TraceAction(templateId, "click " + std::to_string(id), "");
    Click(GetDlgItem(dialog, id));
    return true;
}

// The pause of a "wait <milliseconds>" action; false for any other action.
bool WaitOf(const std::string& action, UINT* milliseconds) {
    std::string verb, rest;
    SplitWord(action, &verb, &rest);
    int value = 0;
    if (Lower(verb) != "wait" || !ParseNumber(rest, &value) || value < 0 || value > kLongestWait) return false;
    *milliseconds = static_cast<UINT>(value);
    return true;
}

// A run waits while a box is open, while its dialog's window is disabled (a
// modal window above it), or while a newer run is under way.
bool Blocked(UINT serial, const Run& run) {
    if (g_boxesOpen) return true;
    HWND root = GetAncestor(run.dialog, GA_ROOT);
    if (root && !IsWindowEnabled(root)) return true;
    for (auto it = g_runs.upper_bound(serial); it != g_runs.end(); ++it) {
        const Run& newer = it->second;
        if (IsWindow(newer.dialog) && (!newer.stillWaiting || newer.stillWaiting())) return true;
    }
    return false;
}

void Schedule(UINT serial) { PostMessageA(g_runner, kStepMessage, serial, 0); }

void Step(UINT serial) {
    auto it = g_runs.find(serial);
    if (it == g_runs.end()) return;
    Run& run = it->second;
    bool waiting = IsWindow(run.dialog) && (!run.stillWaiting || run.stillWaiting());
    if (!waiting) {
        for (size_t i = run.next; i < run.actions.size(); ++i) {
            TraceAction(run.templateId, run.actions[i], "skipped");
        }
        g_runs.erase(it);
        return;
    }
    if (Blocked(serial, run)) {
        SetTimer(g_runner, serial, kRetryMilliseconds, nullptr);
        return;
    }
    if (run.next < run.actions.size()) {
        // The action may run a modal loop that starts and ends other runs:
        // what it needs is copied out of the run before it starts.
        std::string action = run.actions[run.next++];
        HWND dialog = run.dialog;
        int templateId = run.templateId;
        TraceAction(templateId, action, "");
        UINT pause = 0;
        if (WaitOf(action, &pause)) {
            // A timer, not a sleep: the dialog paints and stands on screen
            // meanwhile (to be watched or photographed).
            SetTimer(g_runner, serial, pause, nullptr);
            return;
        }
        if (!RunAction(dialog, action, templateId)) TraceAction(templateId, action, "not found");
        Schedule(serial);
        return;
    }
    HWND dialog = run.dialog;
    int templateId = run.templateId;
    bool hadEntry = run.hadEntry;
    g_runs.erase(it);
    answers::Trace("dialog|" + std::to_string(templateId) + "|unanswered");
    // A dialog without a default button to press (a wait, the gauge, a
    // billboard) asks nothing: it goes on by itself.
    if (DefaultButtonOf(dialog)) {
        std::string what = "dialog " + std::to_string(templateId);
        if (!hadEntry && unattended::StopForUnanswered(what)) unattended::EndRun();
        unattended::LogAnsweredByDefault(what, "click " + std::to_string(DefaultButtonOf(dialog)));
    }
    ClickDefault(dialog, templateId);
}

LRESULT RunnerProcBody(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK RunnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return unattended::CatchAtEntry("RunnerProc", RunnerProcBody, window, message, wParam, lParam);
}

LRESULT RunnerProcBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kStepMessage) {
        Step(static_cast<UINT>(wParam));
        return 0;
    }
    if (message == WM_TIMER) {
        KillTimer(window, wParam);
        Step(static_cast<UINT>(wParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool EnsureRunner() {
    if (g_runner && IsWindow(g_runner)) return true;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RunnerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kRunnerClass;
    RegisterClassA(&windowClass);  // fails harmlessly when registered already
    g_runner = CreateWindowExA(0, kRunnerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    return g_runner != nullptr;
}

void StartRun(HWND dialog, int templateId, std::function<bool()> stillWaiting) {
    if (!answers::Active() || !EnsureRunner()) return;
    Run run;
    run.dialog = dialog;
    run.templateId = templateId;
    run.stillWaiting = std::move(stillWaiting);
    std::string actions;
    if (answers::TakeDialogEntry(templateId, &actions)) {
        run.actions = SplitActions(actions);
        run.hadEntry = true;
    }
    UINT serial = ++g_lastSerial;
    if (serial == 0) serial = ++g_lastSerial;
    g_runs[serial] = run;
    Schedule(serial);
}

}  // namespace

std::vector<std::string> SplitActions(const std::string& actions) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (char c : actions) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            if (!TrimBlanks(current).empty()) out.push_back(TrimBlanks(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!TrimBlanks(current).empty()) out.push_back(TrimBlanks(current));
    return out;
}

bool RunAction(HWND dialog, const std::string& action, int templateId) {
    std::string verb, rest;
    SplitWord(action, &verb, &rest);
    verb = Lower(verb);
    if (verb == "tick" || verb == "untick") {
        const answers::SectionTreeHooks* hooks = answers::SectionTreeHooksOf(templateId);
        return hooks && hooks->run && !rest.empty() && hooks->run(dialog, verb == "tick", Unquote(rest));
    }
    if (verb == "close") {
        SendMessageA(dialog, WM_CLOSE, 0, 0);
        return true;
    }
    if (verb == "key") return PostKey(dialog, rest);

    std::string idText, value;
    SplitWord(rest, &idText, &value);
    int id = 0;
    if (!ParseNumber(idText, &id)) return false;
    HWND control = FindControl(dialog, id);
    if (verb == "click") return Click(control);
    if (verb == "check") return SetCheck(control, BST_CHECKED);
    if (verb == "uncheck") return SetCheck(control, BST_UNCHECKED);
    if (verb == "text") return SetText(control, id, Unquote(value));
    int index = 0;
    if ((verb == "select" || verb == "dblclick") && ParseNumber(value, &index)) {
        return Select(control, id, index, verb == "dblclick");
    }
    return false;
}

void DialogShown(HWND dialog, int templateId, bool reactivated, std::function<bool()> stillWaiting) {
    recorder::DialogShown(dialog, templateId);
    if (!answers::Tracing()) return;
    answers::Trace("dialog|" + std::to_string(templateId) + (reactivated ? "|reactivated" : "|shown"));
    StartRun(dialog, templateId, std::move(stillWaiting));
}

void DialogClosed(int templateId) {
    if (!answers::Tracing()) return;
    answers::Trace("dialog|" + std::to_string(templateId) + "|closed");
}

void UnknownDialogActivated(HWND dialog) {
    for (HWND known : g_unknownDialogs) {
        if (known == dialog) return;
    }
    g_unknownDialogs.push_back(dialog);
    DialogShown(dialog, 0, false, nullptr);
}

void UnknownDialogDestroyed(HWND dialog) {
    for (size_t i = 0; i < g_unknownDialogs.size(); ++i) {
        if (g_unknownDialogs[i] == dialog) {
            g_unknownDialogs.erase(g_unknownDialogs.begin() + i);
            DialogClosed(0);
            return;
        }
    }
}

void NoteBoxesOpen(bool open) { g_boxesOpen = open; }

void ForgetRuns() {
    g_runs.clear();
    g_unknownDialogs.clear();
}

}  // namespace dialog_answers

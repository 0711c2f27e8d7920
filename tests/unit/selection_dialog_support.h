// Helpers for the tests of the selection dialogs: a small section tree read
// from a fixture INF, the setup log read back, message boxes answered and
// recorded by a hook, and a script of steps that runs inside the message
// loop of a dialog (modal or engine-hosted) while the program waits on it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/engine.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "tests/harness/files.h"

namespace selection_test {

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

struct SeenBox {
    std::string caption;
    std::string text;
    HWND owner = nullptr;
    int answer = 0;
};

// While installed, every message box of this thread is recorded and answered
// with the next queued button (IDOK, IDABORT, ...), or with its default
// button when the queue is empty.
class BoxAnswerer {
public:
    static BoxAnswerer& Instance() {
        static BoxAnswerer instance;
        return instance;
    }
    void Install() {
        if (!hook_) hook_ = SetWindowsHookExA(WH_CBT, HookProc, nullptr, GetCurrentThreadId());
        boxes_.clear();
        queue_.clear();
        answered_.clear();
    }
    void Remove() {
        if (hook_) UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    void Queue(int button) { queue_.push_back(button); }
    const std::vector<SeenBox>& Boxes() const { return boxes_; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const SeenBox& box : boxes_) texts.push_back(box.text);
        return texts;
    }

private:
    // A box has its text in a static of id 0xFFFF; so has any dialog with
    // unnumbered labels, but the program's own dialogs carry the engine's
    // mark.
    static bool IsMessageBox(HWND window) {
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        return lstrcmpA(name, "#32770") == 0 && GetDlgItem(window, 0xFFFF) != nullptr &&
               GetPropA(window, "EngineKnownDialog") == nullptr;
    }
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) {
        BoxAnswerer& self = Instance();
        HWND window = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_ACTIVATE && IsMessageBox(window) && !self.answered_.count(window)) {
            self.answered_.insert(window);
            SeenBox box;
            char text[1024] = "";
            GetWindowTextA(window, text, sizeof text);
            box.caption = text;
            GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
            box.text = text;
            box.owner = GetWindow(window, GW_OWNER);
            int answer = 0;
            if (!self.queue_.empty()) {
                answer = self.queue_.front();
                self.queue_.erase(self.queue_.begin());
            } else {
                LRESULT defId = SendMessageA(window, DM_GETDEFID, 0, 0);
                answer = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
            }
            box.answer = answer;
            self.boxes_.push_back(box);
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, answer)));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_ = nullptr;
    std::vector<SeenBox> boxes_;
    std::vector<int> queue_;
    std::set<HWND> answered_;
};

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

struct DialogSearch {
    const char* caption;
    HWND found;
};

inline BOOL CALLBACK FindDialogProc(HWND window, LPARAM parameter) {
    DialogSearch* search = reinterpret_cast<DialogSearch*>(parameter);
    char name[16] = "";
    char text[128] = "";
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    if (lstrcmpA(name, "#32770") == 0 && lstrcmpA(text, search->caption) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// A dialog of that caption: top-level (modal) or anywhere on the frame
// (engine dialogs live in containers there).
inline HWND FindDialog(const char* caption) {
    if (HWND top = FindWindowA("#32770", caption)) return top;
    DialogSearch search = {caption, nullptr};
    if (HwndFrame()) EnumChildWindows(HwndFrame(), FindDialogProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Steps that run one per timer tick inside the loop that shows the dialog
// (the modal loop, or the engine's wait), each with the dialog's window. A
// step that opens a box is over before the next one starts. When the steps
// are used up and the dialog is still open after a while, it is ended by
// force (EndDialog with kForcedEnd for a modal dialog, its container
// destroyed for an engine dialog) and Forced() says so.
class DialogScript {
public:
    using Step = std::function<void(HWND dialog)>;
    static constexpr INT_PTR kForcedEnd = 0x7777;

    DialogScript(const char* caption, std::vector<Step> steps, bool engineDialog = false)
        : caption_(caption), steps_(std::move(steps)), engineDialog_(engineDialog) {}

    // Runs `show` (which returns when the program stops waiting on the
    // dialog) with the steps running inside it.
    void Run(const std::function<void()>& show) {
        Current() = this;
        UINT_PTR timer = SetTimer(nullptr, 0, 15, TimerProc);
        show();
        KillTimer(nullptr, timer);
        Current() = nullptr;
        // Timer messages already queued must not reach a later script.
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        }
    }
    size_t StepsRun() const { return next_; }
    bool Forced() const { return forced_; }

private:
    static DialogScript*& Current() {
        static DialogScript* current = nullptr;
        return current;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD) {
        DialogScript* self = Current();
        if (!self || self->busy_) return;
        HWND dialog = FindDialog(self->caption_);
        if (!dialog || !IsWindowEnabled(dialog)) return;
        self->busy_ = true;
        if (self->next_ < self->steps_.size()) {
            Step step = self->steps_[self->next_++];
            step(dialog);
        } else if (++self->idle_ > 40) {
            self->forced_ = true;
            if (self->engineDialog_) {
                DestroyWindow(GetParent(dialog));
            } else {
                EndDialog(dialog, kForcedEnd);
            }
        }
        self->busy_ = false;
    }

    const char* caption_;
    std::vector<Step> steps_;
    bool engineDialog_;
    size_t next_ = 0;
    int idle_ = 0;
    bool busy_ = false;
    bool forced_ = false;
};

// A click on a dialog's push button, as the dialog manager sends it.
inline void Press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A key typed into the focused window, through the message loop so that the
// dialog manager sees it.
inline void PostKey(HWND dialog, UINT key, char character) {
    HWND target = GetFocus();
    if (!target || (target != dialog && !IsChild(dialog, target))) target = dialog;
    PostMessageA(target, WM_KEYDOWN, key, 1);
    if (character) PostMessageA(target, WM_CHAR, static_cast<unsigned char>(character), 1);
    PostMessageA(target, WM_KEYUP, key, 1 | 0xC0000000);
}

inline std::string ItemText(HWND dialog, int item) {
    char text[512] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

inline std::string Symbol(const char* name) {
    char value[512] = "";
    CbGetSymbolValue(name, value, sizeof value);
    return value;
}

// ---------------------------------------------------------------------------
// Scratch installation: settings, INF, section tree and log
// ---------------------------------------------------------------------------

// A file line whose field 15 holds the size.
inline std::string FileLine(const std::string& name, long size) {
    std::string line = "1," + name;
    for (int field = 2; field <= 14; ++field) line += ",";
    return line + "," + std::to_string(size) + ",\r\n";
}

// The setup directory of a test: rvwsetup.ini, STNFILES.INF and the log.
class ScratchSetup {
public:
    ScratchSetup() {
        static int counter = 0;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        directory_ = std::string(temp) + "seldlg" + std::to_string(GetCurrentProcessId()) + "_" +
                     std::to_string(++counter) + "\\";
        harness::MakeDirectories(directory_);
    }
    ~ScratchSetup() {
        CloseSetupLog();
        harness::RemoveFile(directory_ + "rvwsetup.ini");
        harness::RemoveFile(directory_ + "STNFILES.INF");
        harness::RemoveFile(directory_ + "stnsetup.log");
        RemoveDirectoryA(directory_.c_str());
    }

    const std::string& Directory() const { return directory_; }

    // Writes the settings and the INF, reads both (the special keys become
    // symbols, the INF the section tree) and opens a new log.
    void Load(const std::string& settings, const std::string& inf) {
        harness::WriteTextFile(directory_ + "rvwsetup.ini", settings);
        harness::WriteTextFile(directory_ + "STNFILES.INF", inf);
        SetSystemDirectories();
        FSetSymbolValue("STF_SRCDIR", directory_.c_str());
        ReadSettings(directory_.c_str());
        FSetSymbolValue("APPLNAME", SettingApplicationName());
        MakeSectionList((directory_ + "STNFILES.INF").c_str());
        OpenSetupLog((directory_ + "stnsetup.log").c_str(), 0);
    }

    std::vector<std::string> LogLines() const {
        return harness::SplitLines(harness::ReadTextFile(directory_ + "stnsetup.log").value_or(""));
    }
    bool LogHas(const std::string& line) const {
        for (const std::string& l : LogLines()) {
            if (l == line) return true;
        }
        return false;
    }
    // The lines written since `from` lines.
    std::vector<std::string> LogLinesFrom(size_t from) const {
        std::vector<std::string> lines = LogLines();
        if (from >= lines.size()) return {};
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }

private:
    std::string directory_;
};

// The engine's frame, once per test program: engine dialogs live on it and
// modal dialogs are owned by it.
inline void EnsureFrame() {
    static bool up = false;
    if (up) return;
    up = InitializeFrame("") == 1;
    if (up) ShowWindow(HwndFrame(), SW_SHOWMAXIMIZED);
}

}  // namespace selection_test

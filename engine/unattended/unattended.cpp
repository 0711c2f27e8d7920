// Unattended runs: the switches, the run's outcome and its exit code, the
// result section of rvssetup.ini, and the hook that keeps a silent run's
// windows hidden.
#include "engine/unattended/unattended.h"

#include <windows.h>

#include <vector>

namespace unattended {
namespace {

// What the run has noted so far, on one instance that lasts until ResetForTests replaces it. The
// phase moves on with the run, while failedPhase keeps a copy from the moment of the first
// failure.
struct RunNotes {
    std::string phase;
    std::string failedPhase;
    std::string operation;
    unsigned long windowsError = 0;
    bool haveFailure = false;
    Outcome outcome = Outcome::kSuccess;
    // Set by the first outcome other than success. Noting success leaves it false, so a later
    // failure can still replace a success, but not the reverse.
    bool outcomeFixed = false;
    bool restartNeeded = false;
    bool resultWritten = false;
    bool stopping = false;
    bool ending = false;
    struct Value {
        std::string key;
        std::string value;
        bool whenFileExists;
    };
    std::vector<Value> values;
};

Switches g_switches;
RunNotes g_notes;
EngineCalls g_engine;

const char kResultSection[] = "Unattended";

std::string StatusFilePath() {
    char directory[MAX_PATH + 1] = "";
    UINT length = GetWindowsDirectoryA(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    std::string path(directory, length);
    if (path.back() != '\\') path += '\\';
    return path + "rvssetup.ini";
}

const char* OutcomeWord(Outcome outcome) {
    switch (outcome) {
    case Outcome::kSuccess:
        return "Success";
    case Outcome::kCancelled:
        return "Cancel";
    default:
        return "Error";
    }
}

}  // namespace

void SetSwitches(const Switches& switches) { g_switches = switches; }
const Switches& CurrentSwitches() { return g_switches; }

bool Unattended() { return g_switches.silent || g_switches.exitCodes; }

// The restart flag counts for a success alone: a cancelled run that also needs a restart returns
// 1602, not 3010.
int ExitCodeFor(Outcome outcome, bool restartNeeded, bool exitCodes) {
    if (!exitCodes) return 0;
    switch (outcome) {
    case Outcome::kSuccess:
        return restartNeeded ? 3010 : 0;
    case Outcome::kCancelled:
        return 1602;
    case Outcome::kAlreadyRunning:
        return 1618;  // ERROR_INSTALL_ALREADY_RUNNING
    case Outcome::kBadCommandLine:
        return 1639;  // ERROR_INVALID_COMMAND_LINE
    default:
        return 1603;
    }
}

void SetPhase(const char* phase) { g_notes.phase = phase ? phase : ""; }
const std::string& Phase() { return g_notes.phase; }

// Keeps the first failure and drops later ones, which are often consequences of it. The outcome is
// left alone; that takes a NoteOutcome call as well.
void NoteFailedOperation(const char* operation, unsigned long windowsError) {
    if (g_notes.haveFailure) return;
    g_notes.haveFailure = true;
    g_notes.operation = operation ? operation : "";
    g_notes.windowsError = windowsError;
    g_notes.failedPhase = g_notes.phase;
}

void NoteOutcome(Outcome outcome) {
    if (g_notes.outcomeFixed) return;
    g_notes.outcome = outcome;
    if (outcome != Outcome::kSuccess) {
        g_notes.outcomeFixed = true;
        // A failed operation noted earlier has already fixed the phase. If an operation fails in
        // phase "copy" and the outcome is noted in phase "cleanup", the section reports "copy".
        if (g_notes.failedPhase.empty()) g_notes.failedPhase = g_notes.phase;
    }
}

Outcome CurrentOutcome() { return g_notes.outcome; }

const char* ResultWord(Outcome outcome) { return OutcomeWord(outcome); }

void NoteRestartNeeded() { g_notes.restartNeeded = true; }
void NoteChangesUndone() { g_notes.restartNeeded = false; }
bool RestartNeeded() { return g_notes.restartNeeded; }

void SetReportValue(const char* key, const std::string& value, bool whenFileExists) {
    for (auto& entry : g_notes.values) {
        // Compared without regard to case, as profile keys are, so "log" replaces the value of
        // "Log". The entry keeps its first spelling and its place in the order.
        if (lstrcmpiA(entry.key.c_str(), key) == 0) {
            entry.value = value;
            entry.whenFileExists = whenFileExists;
            return;
        }
    }
    g_notes.values.push_back({key, value, whenFileExists});
}

// A silent run has nobody to tell of a failure but its exit code.
int RunExitCode() {
    return ExitCodeFor(g_notes.outcome, g_notes.restartNeeded, g_switches.exitCodes || g_switches.silent);
}

void WriteResultSection() {
    if (g_notes.resultWritten || !Unattended()) return;
    // Set before the path is known, so a failed look-up is not tried again, and nothing noted from
    // here on reaches the section.
    g_notes.resultWritten = true;
    std::string path = StatusFilePath();
    if (path.empty()) return;
    const char* file = path.c_str();
    // The section is written whole each run: nothing of an earlier run
    // stays. Its lines go in one write (each profile write rewrites the file).
    WritePrivateProfileStringA(kResultSection, nullptr, nullptr, file);
    std::string lines;
    // Each line ends in its own null character, the form that WritePrivateProfileSectionA takes:
    // "Result=Success", null, "ExitCode=0", null and so on.
    auto add = [&lines](const std::string& key, const std::string& value) { lines += key + "=" + value + '\0'; };
    add("Result", OutcomeWord(g_notes.outcome));
    add("ExitCode", std::to_string(RunExitCode()));
    if (g_notes.outcome != Outcome::kSuccess) add("Phase", g_notes.failedPhase);
    if (g_notes.haveFailure) {
        add("Operation", g_notes.operation);
        add("WindowsError", std::to_string(g_notes.windowsError));
    }
    add("RestartNeeded", g_notes.restartNeeded ? "1" : "0");
    if (!g_switches.answerFile.empty()) add("Answers", g_switches.answerFile);
    if (!g_switches.recordFile.empty()) add("Recording", g_switches.recordFile);
    for (const auto& entry : g_notes.values) {
        if (entry.whenFileExists && GetFileAttributesA(entry.value.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        add(entry.key, entry.value);
    }
    // The empty string after the last line ends the whole list.
    lines += '\0';
    WritePrivateProfileSectionA(kResultSection, lines.c_str(), file);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);  // flush the cache
}

int FinishRun() {
    WriteResultSection();
    return RunExitCode();
}

void SetEngineCalls(const EngineCalls& calls) { g_engine = calls; }

namespace {

void WriteLog(const std::string& line) {
    if (g_engine.writeLog) g_engine.writeLog(line.c_str());
}

}  // namespace

void LogAnsweredByDefault(const std::string& what, const std::string& answer) {
    if (!g_switches.silent && !g_switches.answers) return;
    WriteLog("  Answered by default (no answer in the file): " + what + " -> " + answer);
}

// Answers true at most once in a run. The stopping flag is set before anything else happens, so
// questions met while the failure is being reported get false and fall back to their defaults.
bool StopForUnanswered(const std::string& what) {
    if (!g_switches.strict || g_notes.stopping || g_notes.ending) return false;
    g_notes.stopping = true;
    WriteLog("Error:  The answer file does not answer " + what + " (/STRICT).");
    NoteFailedOperation(("answer file: no answer for " + what).c_str(), 0);
    return true;
}

void EndRun() {
    if (g_engine.endRun) g_engine.endRun();
}

void EndRunForException(const char* entry) {
    if (g_engine.endForException) g_engine.endForException(entry);
}

void NoteRunEnding() { g_notes.ending = true; }

// ---------------------------------------------------------------------------
// Silent hook
// ---------------------------------------------------------------------------

namespace {

// The window property that holds the procedure a window had before it was subclassed. It also
// marks the window as already taken over.
const char kSilentProcProperty[] = "EngineSilentOldProc";
HHOOK g_silentHook = nullptr;

LRESULT SilentWindowProcBody(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK SilentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("SilentWindowProc", SilentWindowProcBody, window, message, wParam, lParam);
}

LRESULT SilentWindowProcBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC oldProc = reinterpret_cast<WNDPROC>(GetPropA(window, kSilentProcProperty));
    // Without the property there is no earlier procedure to call, as for messages that come after
    // WM_NCDESTROY has removed it.
    if (!oldProc) return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_WINDOWPOSCHANGING && lParam) {
        // The system acts on the structure as it stands when the message returns, so clearing the
        // flag here turns a request to show the window into one that leaves it hidden.
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
    } else if (message == WM_STYLECHANGING && wParam == static_cast<WPARAM>(GWL_STYLE) && lParam) {
        // Setting WS_VISIBLE through SetWindowLong shows no window position message, so the style
        // change is caught separately.
        reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew &= ~WS_VISIBLE;
    } else if (message == WM_NCDESTROY) {
        RemovePropA(window, kSilentProcProperty);
        // Put back only while ours is still the outermost procedure; otherwise code that
        // subclassed the window later would be cut out of the chain. The local oldProc still
        // serves for the call below.
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == SilentWindowProc) {
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc));
        }
    }
    LRESULT result = CallWindowProcA(oldProc, window, message, wParam, lParam);
    // The earlier procedure may have set the flag again while handling the message.
    if (message == WM_WINDOWPOSCHANGING && lParam) {
        reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
    }
    return result;
}

LRESULT SilentCbtHookBody(int, WPARAM, LPARAM);
LRESULT CALLBACK SilentCbtHook(int code, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("SilentCbtHook", SilentCbtHookBody, code, wParam, lParam);
}

LRESULT SilentCbtHookBody(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        HWND window = reinterpret_cast<HWND>(wParam);
        CBT_CREATEWNDA* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        // Child windows are left alone: they cannot be seen while their top-level parent is
        // hidden.
        bool child = create && create->lpcs && (create->lpcs->style & WS_CHILD);
        if (!child && !GetPropA(window, kSilentProcProperty)) {
            create->lpcs->style &= ~WS_VISIBLE;
            WNDPROC oldProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SilentWindowProc)));
            if (oldProc) SetPropA(window, kSilentProcProperty, reinterpret_cast<HANDLE>(oldProc));
        }
    }
    // The result matters: a nonzero value for HCBT_CREATEWND makes the system give up creating the
    // window.
    return CallNextHookEx(g_silentHook, code, wParam, lParam);
}

}  // namespace

void InstallSilentHook() {
    if (g_silentHook) return;
    // The hook covers the calling thread alone, so this must run on the thread that creates the
    // windows, and before it creates them.
    g_silentHook = SetWindowsHookExA(WH_CBT, SilentCbtHook, nullptr, GetCurrentThreadId());
}

// Windows already subclassed keep SilentWindowProc, and so stay hidden, until they are destroyed.
void RemoveSilentHook() {
    if (g_silentHook) UnhookWindowsHookEx(g_silentHook);
    g_silentHook = nullptr;
}

void WriteToLogSwitchFile(const std::string& text) {
    if (g_switches.logFile.empty()) return;
    MakeParentDirectories(g_switches.logFile);
    // CREATE_ALWAYS empties an existing file, so each call leaves only its own text.
    HANDLE file = CreateFileA(g_switches.logFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Works upwards until a directory exists, then creates on the way back. For C:\a\b\x.log with only
// C:\a present, the inner call finds C:\a and this one creates C:\a\b.
bool MakeParentDirectories(const std::string& filePath) {
    size_t cut = filePath.find_last_of("\\/");
    if (cut == std::string::npos || cut == 0) return true;
    std::string directory = filePath.substr(0, cut);
    if (directory.size() <= 2 && directory.back() == ':') return true;  // a drive's root
    DWORD attributes = GetFileAttributesA(directory.c_str());
    // A plain file with the directory's name counts as failure.
    if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!MakeParentDirectories(directory)) return false;
    // Another process may create the directory between the check above and this call, which is as
    // good as having made it.
    return CreateDirectoryA(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The calls lent through SetEngineCalls stay in place.
void ResetForTests() {
    RemoveSilentHook();
    g_switches = Switches();
    g_notes = RunNotes();
}

}  // namespace unattended

/*
 * Runs a setup program once with chosen options and turns the trace and log it leaves into a
 * result that tests can query. The SetupRun setters just store options, and Run does the work: it
 * writes the answer file, notes the age of the logs, starts the process under temporary version
 * and environment settings, and reads the files afterwards. A poll callback carries the actions
 * that must happen while the process is alive. The RunResult methods parse the stored text again
 * on each call and touch no files.
 */
#include "tests/harness/setup_run.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "tests/harness/files.h"
#include "tests/harness/harness_error.h"
#include "tests/harness/paths.h"
#include "tests/harness/process.h"
#include "tests/harness/registry_probe.h"

namespace harness {

namespace {

const char kWorkDirectory[] = "C:\\e2e";
const char kLogName[] = "stnsetup.log";

// The last write time as one 64-bit number, high half first: high 1 and low 5 give 4294967301. A
// file that cannot be queried gives 0, so a log that first appears during a run also counts as
// changed.
uint64_t WriteTimeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Empty parts are kept and there is at least one part: "a||b" gives "a", "" and "b", and "a|"
// gives "a" and "". Callers can therefore rely on field positions.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Sets Wine's Windows version of one program for as long as it lives.
class VersionOverride {
public:
    // An empty version leaves the registry alone, in the destructor too. The old value must be
    // read before the write, or there would be nothing to put back.
    VersionOverride(const std::string& program, const std::string& version)
        : key_("Software\\Wine\\AppDefaults\\" + FileNameOf(program)), active_(!version.empty()) {
        if (!active_) return;
        previous_ = ReadRegistryString(HKEY_CURRENT_USER, key_, "Version");
        WriteRegistryString(HKEY_CURRENT_USER, key_, "Version", version);
    }
    ~VersionOverride() {
        if (!active_) return;
        if (previous_) {
            WriteRegistryString(HKEY_CURRENT_USER, key_, "Version", *previous_);
        } else {
            // There was no value before, so it is deleted instead of being set to an empty string.
            // The key stays, even if the constructor's write made it.
            HKEY key;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
                RegDeleteValueA(key, "Version");
                RegCloseKey(key);
            }
        }
    }
    VersionOverride(const VersionOverride&) = delete;
    VersionOverride& operator=(const VersionOverride&) = delete;

private:
    std::string key_;
    bool active_;
    std::optional<std::string> previous_;
};

// Sets environment variables (inherited by the child) for as long as it lives.
class EnvironmentOverride {
public:
    explicit EnvironmentOverride(const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
        for (const auto& [name, value] : values) {
            char buffer[32768];
            DWORD got = GetEnvironmentVariableA(name.c_str(), buffer, sizeof buffer);
            saved_.emplace_back(name, got > 0 && got < sizeof buffer ? std::optional<std::string>(buffer)
                                                                     : std::nullopt);
            // A null pointer removes the variable. The change is made in this process, whose
            // environment the child receives when it starts, so the override must be in place
            // before that.
            SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
        }
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_) SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

std::vector<std::string> RunResult::LogLines() const { return SplitLines(log); }

bool RunResult::LogContains(const std::string& text) const { return log.find(text) != std::string::npos; }

// Reads lines of the form box|caption|flags|text|answer, with an optional last field for an
// unanswered box. The text may itself hold '|', so fields are counted from both ends and the
// middle is joined again. For "box|Setup|0x24|A|B?|6|unanswered" the answer is "6" and the text
// "A|B?".
std::vector<TraceBox> RunResult::Boxes() const {
    std::vector<TraceBox> boxes;
    for (const std::string& line : trace) {
        std::vector<std::string> fields = Split(line, '|');
        if (fields.size() < 5 || fields[0] != "box") continue;
        TraceBox box;
        box.caption = fields[1];
        // Base 0 lets the prefix choose the base, so "0x24" is read as 36.
        box.flags = static_cast<unsigned>(std::strtoul(fields[2].c_str(), nullptr, 0));
        size_t last = fields.size() - 1;
        // The marker needs a sixth field. In a line of five fields the last one is the answer,
        // whatever it says, because dropping it would leave the text field to serve as the answer.
        if ((fields[last] == "unanswered" || fields[last] == "bad answer") && fields.size() >= 6) {
            box.unanswered = true;
            --last;
        }
        box.answer = fields[last];
        for (size_t i = 3; i < last; ++i) box.text += (i > 3 ? "|" : "") + fields[i];
        box.text = UnescapeAnswerText(box.text);
        boxes.push_back(box);
    }
    return boxes;
}

// The first match in trace order, as a copy. An empty prefix matches the first box, and a text
// shorter than the prefix never matches.
std::optional<TraceBox> RunResult::FindBox(const std::string& textPrefix) const {
    for (const TraceBox& box : Boxes()) {
        if (box.text.compare(0, textPrefix.size(), textPrefix) == 0) return box;
    }
    return std::nullopt;
}

bool RunResult::DialogShown(int templateId) const {
    // The separator after the number keeps 75 from matching a line for 750. Further fields may
    // follow "shown".
    std::string shown = "dialog|" + std::to_string(templateId) + "|shown";
    for (const std::string& line : trace) {
        if (line.compare(0, shown.size(), shown) == 0) return true;
    }
    return false;
}

std::string RunResult::Describe() const {
    char code[32];
    std::snprintf(code, sizeof code, "0x%08lx", exitCode);
    std::string text = "command line: " + commandLine + "\n";
    text += finished ? std::string("exit code: ") + code + "\n" : "did not end within its timeout (killed)\n";
    text += "trace:\n";
    for (const std::string& line : trace) text += "  " + line + "\n";
    std::vector<std::string> lines = LogLines();
    // At most the last 40 log lines are printed: 100 lines start at index 60, while 40 or fewer
    // start at 0.
    size_t first = lines.size() > 40 ? lines.size() - 40 : 0;
    text += "log (" + (logPath.empty() ? std::string("none") : logPath) + "), last lines:\n";
    for (size_t i = first; i < lines.size(); ++i) text += "  " + lines[i] + "\n";
    return text;
}

SetupRun::SetupRun(std::string program) : program_(std::move(program)) {}

SetupRun& SetupRun::Arguments(const std::string& text) {
    if (!arguments_.empty() && !text.empty()) arguments_ += ' ';
    arguments_ += text;
    return *this;
}

SetupRun& SetupRun::Uninstall(const std::string& recordPath) { return Arguments("/U \"" + recordPath + "\""); }

SetupRun& SetupRun::Admin() { return Arguments("/ADMIN"); }

SetupRun& SetupRun::WindowsVersion(const std::string& version) {
    version_ = version;
    return *this;
}

SetupRun& SetupRun::Answers(const AnswerFile& answers) {
    answers_ = answers;
    return *this;
}

SetupRun& SetupRun::WatchWindows() {
    watchWindows_ = true;
    return *this;
}

SetupRun& SetupRun::Interactive(std::function<void(DWORD)> drive) {
    drive_ = std::move(drive);
    return *this;
}

namespace {

struct WindowWatch {
    DWORD process = 0;
    std::vector<std::string>* seen = nullptr;
};

// Called by EnumWindows for each top-level window. It returns TRUE for skipped windows as well,
// since FALSE would end the enumeration. A window whose title changes between two looks is listed
// once under each title.
BOOL CALLBACK NoteVisibleWindow(HWND window, LPARAM parameter) {
    WindowWatch* watch = reinterpret_cast<WindowWatch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Windows are matched by process id, so those of a child process started by the run are not
    // listed.
    if (owner != watch->process || !IsWindowVisible(window)) return TRUE;
    char className[64] = "";
    char title[128] = "";
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, title, sizeof title);
    std::string name = std::string(className) + "|" + title;
    for (const std::string& known : *watch->seen) {
        if (known == name) return TRUE;
    }
    watch->seen->push_back(name);
    return TRUE;
}

}  // namespace

SetupRun& SetupRun::TimeoutSeconds(unsigned seconds) {
    timeoutSeconds_ = seconds;
    return *this;
}

SetupRun& SetupRun::Environment(const std::string& name, std::optional<std::string> value) {
    environment_.emplace_back(name, std::move(value));
    return *this;
}

// An empty text switches the kill off, and a later call replaces the earlier text.
SetupRun& SetupRun::KillWhenLogShows(const std::string& text) {
    killText_ = text;
    return *this;
}

SetupRun& SetupRun::WhenLogShows(const std::string& text, std::function<void()> act) {
    actText_ = text;
    act_ = std::move(act);
    return *this;
}

RunResult SetupRun::Run() const {
    // Runs may start from several threads at once (two runs started together).
    static std::atomic<int> runCount{0};
    // The atomic increment gives each run its own number, so runs on different threads do not
    // share answer or trace files.
    int runNumber = ++runCount;
    MakeDirectories(kWorkDirectory);
    std::string stem = JoinPath(kWorkDirectory, "run" + std::to_string(runNumber));
    std::string answerPath = stem + "-answers.ini";
    std::string tracePath = stem + "-trace.txt";
    answers_.Write(answerPath);
    // Numbers start again at 1 in each test process, so a trace of this name may be left from
    // before. Without the removal, a run that writes no trace would seem to have produced the old
    // one.
    RemoveFile(tracePath);

    std::string windowsLog = JoinPath(WindowsDirectory(), kLogName);
    std::string tempLog = JoinPath(TempDirectory(), kLogName);
    // Both times must be taken before the start; the comparison after the run tells which log was
    // written.
    uint64_t windowsLogBefore = WriteTimeOf(windowsLog);
    uint64_t tempLogBefore = WriteTimeOf(tempLog);

    RunResult result;
    // The harness's switches come first: a test's own /ANSWERS= after them
    // takes their place (a switch given twice takes its last value).
    std::string arguments = drive_ ? "/TRACE=\"" + tracePath + "\""
                                   : "/ANSWERS=\"" + answerPath + "\" /TRACE=\"" + tracePath + "\"";
    if (!arguments_.empty()) arguments += " " + arguments_;
    result.commandLine = "\"" + program_ + "\" " + arguments;

    {
        // The block limits both overrides to the life of the process. They are undone before the
        // files are read, and also when an exception leaves the block.
        VersionOverride version(program_, version_);
        EnvironmentOverride environment(environment_);
        std::function<void(DWORD)> poll;
        bool acted = false;
        if (watchWindows_ || drive_ || !killText_.empty() || act_) {
            // Reads the log in TEMP, not the one in the Windows directory. It changes result and
            // acted by reference, which outlive the RunProcess call below.
            poll = [this, &result, &acted, tempLog](DWORD process) {
                if (act_ && !acted && ReadTextFile(tempLog).value_or("").find(actText_) != std::string::npos) {
                    // Set before the call, so that the action is not started a second time. When
                    // one poll finds both texts, the action comes before the kill.
                    acted = true;
                    act_();
                }
                if (!killText_.empty() && !result.killed &&
                    ReadTextFile(tempLog).value_or("").find(killText_) != std::string::npos) {
                    // If the process cannot be opened or terminated, killed stays false and the
                    // next poll tries again.
                    if (HANDLE handle = OpenProcess(PROCESS_TERMINATE, FALSE, process)) {
                        result.killed = TerminateProcess(handle, 9) != FALSE;
                        WaitForSingleObject(handle, 10000);
                        CloseHandle(handle);
                    }
                }
                if (watchWindows_) {
                    WindowWatch watch = {process, &result.visibleWindows};
                    EnumWindows(NoteVisibleWindow, reinterpret_cast<LPARAM>(&watch));
                    // Counted even when nothing was visible, so that a test can tell a run without
                    // windows from one that was never looked at.
                    ++result.windowLooks;
                }
                if (drive_) drive_(process);
            };
        }
        ProcessOutcome outcome = RunProcess(program_, arguments, DirectoryOf(program_), timeoutSeconds_, poll);
        result.finished = outcome.finished;
        result.exitCode = outcome.exitCode;
    }

    if (std::optional<std::string> trace = ReadTextFile(tracePath)) {
        for (const std::string& line : SplitLines(*trace)) {
            if (!line.empty()) result.trace.push_back(line);
        }
    }
    // A log counts as this run's if its write time changed, so an old log is not reported. If both
    // changed, the one in the Windows directory is taken.
    if (FileExists(windowsLog) && WriteTimeOf(windowsLog) != windowsLogBefore) {
        result.logPath = windowsLog;
    } else if (FileExists(tempLog) && WriteTimeOf(tempLog) != tempLogBefore) {
        result.logPath = tempLog;
    }
    if (!result.logPath.empty()) result.log = ReadTextFile(result.logPath).value_or("");
    return result;
}

}  // namespace harness

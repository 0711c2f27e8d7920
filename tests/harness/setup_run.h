// One run of setup.exe, as a test starts it and reads what it left behind:
//
//     RunResult result = server.Setup().WindowsVersion("win31")
//                            .Answers(AnswerFile().ExitFromOptionsDialog())
//                            .Run();
//     EXPECT_ENDED_NORMALLY(result);
//     EXPECT_TRUE(result.DialogShown(750));
//
// Every run gets an answer file (/ANSWERS=, empty unless given: a box that
// no entry answers then gets its default button, so a run never waits for a
// click) and a trace file (/TRACE=). A run that does not end within the
// timeout is killed and reported as not finished.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/answer_file.h"

namespace harness {

// A message box as the trace recorded it.
struct TraceBox {
    std::string caption;
    unsigned flags = 0;
    std::string text;  // with its line breaks
    std::string answer;
    bool unanswered = false;  // no entry answered it (or the entry's button was wrong)
};

class RunResult {
public:
    bool finished = false;  // ended by itself within the timeout
    bool killed = false;    // killed by KillWhenLogShows
    DWORD exitCode = 0;
    std::string commandLine;
    std::string log;      // the setup log this run wrote ("" when none)
    std::string logPath;  // where it was read from
    std::vector<std::string> trace;
    // With WatchWindows: the top-level windows of the run that were seen
    // visible ("class|title", each once) and how often they were looked for.
    std::vector<std::string> visibleWindows;
    unsigned windowLooks = 0;

    bool EndedNormally() const { return finished && exitCode == 0; }

    std::vector<std::string> LogLines() const;
    bool LogContains(const std::string& text) const;

    std::vector<TraceBox> Boxes() const;
    // The first box whose text starts with the prefix.
    std::optional<TraceBox> FindBox(const std::string& textPrefix) const;
    bool DialogShown(int templateId) const;

    // Exit code, trace and the end of the log, for failure messages.
    std::string Describe() const;
};

class SetupRun {
public:
    explicit SetupRun(std::string program);

    // Raw text appended to the command line, after the engine switches.
    SetupRun& Arguments(const std::string& text);
    SetupRun& Uninstall(const std::string& recordPath);  // /U "record"
    SetupRun& Admin();                                   // /ADMIN
    // Wine's Windows version for this program: win30, win31, win95, nt351,
    // nt40, winxp ("" for Wine's default).
    SetupRun& WindowsVersion(const std::string& version);
    SetupRun& Answers(const AnswerFile& answers);
    SetupRun& TimeoutSeconds(unsigned seconds);
    // Looks at the run's top-level windows (EnumWindows, IsWindowVisible)
    // every 20 ms while it runs.
    SetupRun& WatchWindows();
    // No answer file: the run is interactive, and drive(process id) is
    // called every 20 ms while it runs, to act as its user.
    SetupRun& Interactive(std::function<void(DWORD)> drive);
    // Kills the run (TerminateProcess, as a user's Task Manager would) as
    // soon as its setup log in TEMP holds the text.
    SetupRun& KillWhenLogShows(const std::string& text);
    // Calls act() once, while the run goes on, as soon as its setup log in
    // TEMP holds the text (a change of the workstation or the server from
    // outside, in the middle of a phase).
    SetupRun& WhenLogShows(const std::string& text, std::function<void()> act);
    // An environment variable for the run; nullopt removes it.
    SetupRun& Environment(const std::string& name, std::optional<std::string> value);

    RunResult Run() const;

private:
    std::string program_;
    std::string arguments_;
    std::string version_;
    AnswerFile answers_;
    bool watchWindows_ = false;
    std::string killText_;
    std::string actText_;
    std::function<void()> act_;
    std::function<void(DWORD)> drive_;
    unsigned timeoutSeconds_ = 120;
    std::vector<std::pair<std::string, std::optional<std::string>>> environment_;
};

}  // namespace harness

#define EXPECT_ENDED_NORMALLY(result) EXPECT_TRUE((result).EndedNormally()) << (result).Describe()
#define ASSERT_ENDED_NORMALLY(result) ASSERT_TRUE((result).EndedNormally()) << (result).Describe()

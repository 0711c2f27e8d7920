// Unattended runs: the switches that make a run silent, strict, recorded or
// logged elsewhere, the result a deployment tool reads (exit code and the
// "Unattended" section of rvssetup.ini), and the process exit code.
//
//   /SILENT           no window is ever shown (frame, dialogs, boxes, gauge,
//                     billboards stay hidden); the dialogs and boxes still run
//                     and are answered from /ANSWERS= (each question without
//                     an answer gets its default, logged as such)
//   /STRICT           a question that the answer file does not answer ends
//                     the run as a fatal error
//   /RECORD=<file>    an interactive run writes an answer file that replays it
//   /LOG=<file>       every line of the setup log is also written to <file>
//   /EXITCODES        the exit code tells the outcome (ExitCodeFor); /SILENT
//                     implies it; an interactive run without it always
//                     exits with 0
//
// The result section, written at the end of every run with /SILENT or
// /EXITCODES, in the Windows directory's rvssetup.ini:
//   [Unattended]
//   Result=Success | Cancel | Error
//   ExitCode=<the code the switch maps the result to>
//   Phase=<the phase that was running when the run failed>
//   Operation=<the failing operation>   WindowsError=<its GetLastError()>
//   RestartNeeded=0 | 1
//   Record=<the install record's path>  Log=<the setup log's path>
//   Answers=<the answer file>           Recording=<the /RECORD= file>
//   Refused=<the first entry that cannot be replayed, and why>
//   Switch=<a command-line switch that was refused>
// Record and Log are written only when the file exists at the end.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

namespace unattended {

struct Switches {
    bool silent = false;
    bool strict = false;
    bool exitCodes = false;
    std::string recordFile;
    std::string logFile;
    std::string answerFile;
    bool answers = false;  // /ANSWERS= given
};

// Taken from the command line by InitializeFrame.
void SetSwitches(const Switches& switches);
const Switches& CurrentSwitches();
// /SILENT or /EXITCODES: the run writes the result section.
bool Unattended();

// kAlreadyRunning and kBadCommandLine are failures (Result=Error) with exit
// codes of their own: another Setup run holds the workstation, and a command
// line that cannot be read.
enum class Outcome { kSuccess, kCancelled, kFailed, kAlreadyRunning, kBadCommandLine };

// The exit code for an outcome: 0 without /EXITCODES; else 0, 1602, 1603,
// 1618 (another run holds the workstation), 1639 (a command line that cannot
// be read), and 3010 for a success that needs a restart.
int ExitCodeFor(Outcome outcome, bool restartNeeded, bool exitCodes);

// What the run did, noted as it goes. The outcome starts as success; a
// failure or cancel noted once is kept (the first one wins), and the phase
// and operation are those of the first failure.
void SetPhase(const char* phase);
const std::string& Phase();
void NoteFailedOperation(const char* operation, unsigned long windowsError);
void NoteOutcome(Outcome outcome);
Outcome CurrentOutcome();
// The word of the result section for an outcome: Success, Cancel or Error.
const char* ResultWord(Outcome outcome);
void NoteRestartNeeded();
// The run's changes were undone: the restart one of them asked for (the
// AUTOEXEC.BAT change) is needed no longer.
void NoteChangesUndone();
bool RestartNeeded();
// A key of the result section; with whenFileExists the value (a path) is
// written only when that file exists at the end of the run.
void SetReportValue(const char* key, const std::string& value, bool whenFileExists = false);

// The exit code of this run: the outcome's with /EXITCODES or /SILENT.
int RunExitCode();
// Writes the result section (once per run; Unattended() runs only).
void WriteResultSection();
// The process is about to end: the result section is written and the code
// returned.
int FinishRun();

// What the engine proper lends the unattended code, which lies below it and
// never calls it by name: the setup log's writer, and the end of a run as a
// fatal error (the error handler; it does not return). InitializeFrame hands
// them over; a null member does nothing.
struct EngineCalls {
    void (*writeLog)(const char* line) = nullptr;
    void (*endRun)() = nullptr;
    // The end of a run for an exception caught at an entry point (called
    // inside the catch block; see CatchAtEntryThrough).
    void (*endForException)(const char* entry) = nullptr;
};
void SetEngineCalls(const EngineCalls& calls);

// The line written to the setup log (and /LOG=) for a question answered by
// its default (runs with /ANSWERS= or /SILENT).
void LogAnsweredByDefault(const std::string& what, const std::string& answer);
// A strict run met a question that its file does not answer: true when the
// run is to stop here, the failure logged and noted; the caller then ends it
// (EndRun). The boxes the error report itself shows are answered by their
// defaults. False when the run is not strict or is ending already.
bool StopForUnanswered(const std::string& what);
// Ends the run through the engine's endRun; returns only when there is none.
void EndRun();

// Entry points: a procedure that Windows calls back (a window, dialog or
// hook procedure, an enumeration callback) must not let an exception leave
// it, since it would unwind through the system's own frames. Such a
// procedure is written as a body function called through
// CatchAtEntryThrough, which runs body(args...) and returns what it
// returns; an exception that would leave the body is handed to `end`, called
// inside the catch block, which ends the run (the engine's is the error
// handler: CatchAtEntry in engine/error_handler.h). Should `end` return, the
// entry returns a zero result.
using CaughtExceptionEnd = void (*)(const char* entry);
template <typename Body, typename... Args>
auto CatchAtEntryThrough(CaughtExceptionEnd end, const char* entry, Body&& body, Args... args)
    -> decltype(body(args...)) {
    using Result = decltype(body(args...));
    try {
        return std::forward<Body>(body)(args...);
    } catch (...) {
        end(entry);
    }
    if constexpr (!std::is_void_v<Result>) return Result{};
}
// The automation's entry points end through the engine's lent
// endForException; returns only when none is lent (before start-up).
void EndRunForException(const char* entry);
template <typename Body, typename... Args>
auto CatchAtEntry(const char* entry, Body&& body, Args... args) -> decltype(body(args...)) {
    return CatchAtEntryThrough(EndRunForException, entry, std::forward<Body>(body), args...);
}

// The error handler runs: the run is ending, no question stops it again.
void NoteRunEnding();

// The silent hook: every top-level window of the setup thread is kept
// hidden. Installed by InitializeFrame with /SILENT.
void InstallSilentHook();
void RemoveSilentHook();

// Writes a text to the /LOG= file alone (when there is one), for what
// happens before the setup log is opened (a refused answer file).
void WriteToLogSwitchFile(const std::string& text);

// Makes the directories above a file's path that do not exist yet (for
// /LOG= and /RECORD=). False when one cannot be made.
bool MakeParentDirectories(const std::string& filePath);

// Tests: back to a fresh run.
void ResetForTests();

}  // namespace unattended

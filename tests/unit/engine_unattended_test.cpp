// Unattended runs in the engine: the exit-code mapping and the result
// section.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/unattended/unattended.h"
#include "tests/harness/case_name.h"
#include "tests/harness/paths.h"

namespace {

// Nothing is put between the two parts, so the directory has to end in a backslash. With an empty
// name the result is the directory itself, which a test below uses as a path that exists.
std::string TempPath(const char* name) { return harness::TempDirectory() + name; }

// --- Exit codes ------------------------------------------------------------------

struct ExitCodeCase {
    unattended::Outcome outcome;
    bool restart;
    // Whether the run was started with /EXITCODES; without it each outcome in the table maps to 0.
    bool exitCodes;
    int code;
};

class ExitCodes : public ::testing::TestWithParam<ExitCodeCase> {};

TEST_P(ExitCodes, MapTheOutcomeOnlyWithTheSwitch) {
    const ExitCodeCase& c = GetParam();
    EXPECT_EQ(unattended::ExitCodeFor(c.outcome, c.restart, c.exitCodes), c.code);
}

using unattended::Outcome;

// "Success", "Cancelled", ... for the case names.
std::string OutcomeName(Outcome outcome) {
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when an outcome is added.
    switch (outcome) {
        case Outcome::kSuccess: return "Success";
        case Outcome::kCancelled: return "Cancelled";
        case Outcome::kFailed: return "Failed";
        case Outcome::kAlreadyRunning: return "AlreadyRunning";
        case Outcome::kBadCommandLine: return "BadCommandLine";
    }
    return "Unknown";
}

// The numbers are those of Windows Installer, which deployment tools already understand: 3010 is
// success that needs a restart, 1602 cancelled by the user, 1603 a fatal error, 1618 another
// installation running and 1639 a bad command line. Restart changes the code for success alone,
// and the last four rows show that it counts for nothing without the switch.
INSTANTIATE_TEST_SUITE_P(Table, ExitCodes,
                         ::testing::Values(ExitCodeCase{Outcome::kSuccess, false, true, 0},
                                           ExitCodeCase{Outcome::kSuccess, true, true, 3010},
                                           ExitCodeCase{Outcome::kCancelled, false, true, 1602},
                                           // A cancelled or failed run needs no restart for its changes.
                                           ExitCodeCase{Outcome::kCancelled, true, true, 1602},
                                           ExitCodeCase{Outcome::kFailed, false, true, 1603},
                                           ExitCodeCase{Outcome::kFailed, true, true, 1603},
                                           ExitCodeCase{Outcome::kAlreadyRunning, false, true, 1618},
                                           ExitCodeCase{Outcome::kBadCommandLine, false, true, 1639},
                                           ExitCodeCase{Outcome::kAlreadyRunning, false, false, 0},
                                           ExitCodeCase{Outcome::kSuccess, true, false, 0},
                                           ExitCodeCase{Outcome::kCancelled, false, false, 0},
                                           ExitCodeCase{Outcome::kFailed, false, false, 0}),
                         [](const ::testing::TestParamInfo<ExitCodeCase>& info) {
                             const ExitCodeCase& c = info.param;
                             return harness::CaseName(info.index, OutcomeName(c.outcome) +
                                                                      (c.restart ? " restart" : "") +
                                                                      (c.exitCodes ? " exitcodes" : ""));
                         });

// --- The run's notes and the result section ---------------------------------

class RunNotes : public ::testing::Test {
protected:
    // Switches, phase and outcome belong to the process, not to an object, so they are cleared
    // before each test and again after it for the tests that follow.
    void SetUp() override { unattended::ResetForTests(); }
    void TearDown() override { unattended::ResetForTests(); }
    // The file lies in the Windows directory itself, not in a scratch directory, so what one test
    // writes there is still present for the next.
    static std::string StatusFile() {
        char directory[MAX_PATH];
        GetWindowsDirectoryA(directory, MAX_PATH);
        return std::string(directory) + "\\rvssetup.ini";
    }
    static std::string Value(const char* key) {
        char value[512] = "";
        // The default text comes back when the key or the section is absent, which tells a missing
        // key from one that is present but empty.
        GetPrivateProfileStringA("Unattended", key, "(none)", value, sizeof value, StatusFile().c_str());
        return value;
    }
};

TEST_F(RunNotes, TheFirstFailureIsKeptWithItsPhaseAndTheSectionHoldsOnlyThisRun) {
    // A section left by an earlier run, and the specified keys beside it.
    WritePrivateProfileStringA("stnsetup", "Status", "Success", StatusFile().c_str());
    // This key must be gone after the run, since the section is to describe the new run alone,
    // while the "stnsetup" section written before it must survive.
    WritePrivateProfileStringA("Unattended", "Refused", "entry 3: old", StatusFile().c_str());
    unattended::Switches switches;
    switches.silent = true;
    switches.exitCodes = true;
    switches.answers = true;
    switches.answerFile = "C:\\deploy\\answers.ini";
    unattended::SetSwitches(switches);

    unattended::SetPhase("Options dialogs");
    // A failure is stored with the phase current at that moment. The copy fails during "File
    // copy", so the report names that phase although "Completion" is set before the run ends.
    unattended::SetPhase("File copy");
    unattended::NoteFailedOperation("CopyOneFile", ERROR_ACCESS_DENIED);
    unattended::SetPhase("Completion");
    // The first failure is usually the cause of later ones, so this one must not replace it: the
    // report keeps Windows error 5, access denied, and not the 2 noted here.
    unattended::NoteFailedOperation("OpenLogFile", ERROR_FILE_NOT_FOUND);  // a later one
    unattended::NoteOutcome(Outcome::kFailed);
    unattended::NoteOutcome(Outcome::kCancelled);  // the first outcome stays
    // The need for a restart does not alter the exit code of a failed run, which stays 1603; it is
    // reported under a key of its own.
    unattended::NoteRestartNeeded();
    // With true as the last argument the value is a path that is reported only if it exists. The
    // first does not, so its key is left out; the temporary directory does.
    unattended::SetReportValue("Record", "C:\\nowhere\\rvwunins.tal", true);
    unattended::SetReportValue("Log", TempPath(""), true);
    // The section is written by this call, which also returns the exit code, so the values can be
    // read only after it.
    EXPECT_EQ(unattended::FinishRun(), 1603);

    EXPECT_EQ(Value("Result"), "Error");
    EXPECT_EQ(Value("ExitCode"), "1603");
    EXPECT_EQ(Value("Phase"), "File copy");
    EXPECT_EQ(Value("Operation"), "CopyOneFile");
    EXPECT_EQ(Value("WindowsError"), "5");
    EXPECT_EQ(Value("RestartNeeded"), "1");
    EXPECT_EQ(Value("Answers"), "C:\\deploy\\answers.ini");
    EXPECT_EQ(Value("Record"), "(none)");  // no such file
    EXPECT_EQ(Value("Log"), TempPath(""));
    EXPECT_EQ(Value("Refused"), "(none)");
    char status[32] = "";
    GetPrivateProfileStringA("stnsetup", "Status", "", status, sizeof status, StatusFile().c_str());
    EXPECT_STREQ(status, "Success");
}

TEST_F(RunNotes, ARunWithoutSilentOrExitCodesWritesNoSection) {
    // The file may be left over from another test. It has to go first, or finding it at the end
    // would not show that this run wrote it.
    DeleteFileA(StatusFile().c_str());
    unattended::Switches switches;
    // An answer file alone does not ask for a report; it takes the silent or the exit-code switch
    // to get a section and a code other than 0.
    switches.answers = true;
    unattended::SetSwitches(switches);
    EXPECT_EQ(unattended::FinishRun(), 0);
    EXPECT_EQ(GetFileAttributesA(StatusFile().c_str()), INVALID_FILE_ATTRIBUTES);
}

// The run's exit code: /SILENT tells the outcome as /EXITCODES does; a run
// with neither ends with 0 whatever happened.
struct RunCodeCase {
    bool silent;
    bool exitCodes;
    Outcome outcome;
    int code;
};

class RunCode : public ::testing::TestWithParam<RunCodeCase> {
protected:
    void TearDown() override { unattended::ResetForTests(); }
};

TEST_P(RunCode, FollowsTheSwitches) {
    const RunCodeCase& c = GetParam();
    // The fixture clears the state only afterwards, so the body does it before setting the
    // switches; an outcome left by an earlier test would win, since the first one stays.
    unattended::ResetForTests();
    unattended::Switches switches;
    switches.silent = c.silent;
    switches.exitCodes = c.exitCodes;
    // Unlike the table for ExitCodeFor above, this goes through the stored switches and the noted
    // outcome, the way a real run arrives at its code.
    unattended::SetSwitches(switches);
    unattended::NoteOutcome(c.outcome);
    EXPECT_EQ(unattended::RunExitCode(), c.code);
}

// Either switch is enough: a failed run gives 1603 with silent alone, and a cancelled one gives
// 1602 with exit codes alone. Only with both off does a failure end in 0.
INSTANTIATE_TEST_SUITE_P(Table, RunCode,
                         ::testing::Values(RunCodeCase{true, false, Outcome::kFailed, 1603},
                                           RunCodeCase{true, false, Outcome::kCancelled, 1602},
                                           RunCodeCase{true, false, Outcome::kSuccess, 0},
                                           RunCodeCase{true, true, Outcome::kFailed, 1603},
                                           RunCodeCase{false, true, Outcome::kCancelled, 1602},
                                           RunCodeCase{false, false, Outcome::kFailed, 0},
                                           RunCodeCase{false, false, Outcome::kCancelled, 0}),
                         [](const ::testing::TestParamInfo<RunCodeCase>& info) {
                             const RunCodeCase& c = info.param;
                             return harness::CaseName(info.index, OutcomeName(c.outcome) +
                                                                      (c.silent ? " silent" : "") +
                                                                      (c.exitCodes ? " exitcodes" : ""));
                         });
}  // namespace

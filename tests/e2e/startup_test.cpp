// End-to-end: the start of an installation run, the Windows version test,
// the log's first lines and the administrator status of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kVersionError[] = "This software can only be installed on Windows version 3.1 or greater.";
const char kNotComplete[] = "You have chosen to terminate Setup prematurely.";
const char kSampleTitle[] = "Ravelin Zozuver Work Station Setup";

// Reads one key of the [stnsetup] section in rvssetup.ini in the Windows directory. The tests call
// it after Run() has returned and compare with "" where a run should have left no value, as for
// Error after a cancel.
std::string AdminStatus(const char* key) { return IniValue(WindowsDirectory() + "rvssetup.ini", "stnsetup", key); }

}  // namespace

TEST(WindowsVersion, OlderThan31IsRefusedAndTheRunEndsNotCompleted) {
    SampleServer server = SampleServer::LayOut();
    // Two boxes are scripted in the order they come: the refusal with its exact text, then the
    // notice that setup is not complete, with a trailing * because that box may say more than the
    // constant.
    RunResult result = server.Setup()
                           .WindowsVersion("win30")
                           .Answers(AnswerFile().Box(kVersionError, "OK").Box(std::string(kNotComplete) + "*", "OK"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);

    std::optional<TraceBox> error = result.FindBox(kVersionError);
    // An ASSERT, not an EXPECT, because the next lines dereference the optional, which is
    // undefined when no such box was found.
    ASSERT_TRUE(error) << result.Describe();
    EXPECT_EQ(error->caption, "Setup Error");
    EXPECT_EQ(error->flags, 16u);
    std::optional<TraceBox> notComplete = result.FindBox(kNotComplete);
    ASSERT_TRUE(notComplete) << result.Describe();
    EXPECT_EQ(notComplete->caption, kSampleTitle);
    EXPECT_EQ(notComplete->flags, 48u);
    // 750 is the options dialog, so its absence shows that the version was refused before the user
    // was asked for a choice.
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();

    // The log is kept in the Windows directory; the temporary one is gone.
    EXPECT_EQ(ToLower(result.logPath), ToLower(WindowsDirectory() + "stnsetup.log")) << result.Describe();
    // The log line is the box's text behind "Error:  " with two spaces; the box itself carries no
    // such prefix, just the caption "Setup Error".
    EXPECT_TRUE(result.LogContains(std::string("Error:  ") + kVersionError)) << result.Describe();
    EXPECT_TRUE(result.LogContains("Setup was NOT completed.")) << result.Describe();
    EXPECT_FALSE(FileExists(TempDirectory() + "stnsetup.log"));
    // Nothing was copied, so there is no install record.
    EXPECT_FALSE(FileExists(WindowsDirectory() + "Ravelin\\rvwunins.tal"));
}

// The parameter serves twice: as the argument of WindowsVersion() and, unchanged, as the suffix of
// the test's name.
class SupportedWindowsVersion : public ::testing::TestWithParam<const char*> {};

TEST_P(SupportedWindowsVersion, PassesTheVersionTestAndReachesTheOptionsDialog) {
    SampleServer server = SampleServer::LayOut();
    RunResult result =
        server.Setup().WindowsVersion(GetParam()).Answers(AnswerFile().ExitFromOptionsDialog()).Run();
    ASSERT_ENDED_NORMALLY(result);

    // Missing error text alone would also fit a run that died early, so the checks below also
    // require the options dialog and the exit question to have been reached.
    EXPECT_FALSE(result.LogContains(kVersionError)) << result.Describe();
    EXPECT_FALSE(result.FindBox(kVersionError)) << result.Describe();
    EXPECT_TRUE(result.DialogShown(750)) << result.Describe();
    std::optional<TraceBox> exit = result.FindBox("Do you want to exit Setup?");
    ASSERT_TRUE(exit) << result.Describe();
    EXPECT_EQ(exit->answer, "Yes");
    EXPECT_TRUE(result.LogContains("Exit button was pressed.")) << result.Describe();
    EXPECT_TRUE(result.LogContains("  Answer is YES.")) << result.Describe();
    EXPECT_TRUE(result.FindBox(kNotComplete)) << result.Describe();
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// a new version string must keep to that or be converted in the lambda.
INSTANTIATE_TEST_SUITE_P(Versions, SupportedWindowsVersion,
                         ::testing::Values("win31", "win95", "nt351", "nt40", "winxp"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(SetupLog, StartsWithTitleVersionsAndTheMainScriptLine) {
    SampleServer server = SampleServer::LayOut();
    // Set before the run starts, since the title has to come back in the second and fifth log
    // lines; a title of its own shows that those lines follow the setting and not a fixed text.
    server.Setting("Setup", "Title", "Log Test Setup");
    RunResult result = server.Setup().Answers(AnswerFile().ExitFromOptionsDialog()).Run();
    ASSERT_ENDED_NORMALLY(result);

    std::vector<std::string> lines = result.LogLines();
    ASSERT_GE(lines.size(), 5u) << result.Describe();
    // Taken from the DLL on the server, so the expected line follows a new build of it; the
    // version of STNSETUP.MST is a literal below and must be changed by hand.
    std::string dllVersion = FileVersion(server.Path("STNSETUP\\STNSETUP.DLL"));
    // The run's own first line comes before them.
    EXPECT_EQ(lines[0].rfind("Setup started ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Log Test Setup");
    EXPECT_EQ(lines[2], "Versions: STNSETUP.MST 4.5.0.01.  STNSETUP.DLL " + dllVersion + ".");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Starting Main Log Test Setup Script.");
}

// The run's first line says when it started, which program and how it was
// started; its last line when it ended, how and with which exit code: in the
// log copy and in the /LOG= file alike.
struct RunLinesCase {
    const char* name;
    // Placed before the /LOG= switch on the command line; may be empty.
    const char* switches;
    // True answers the whole installation; false leaves through the options dialog, which makes
    // the run a cancel.
    bool wholeRun;
    const char* outcome;  // the last line's end
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const RunLinesCase& runLines, std::ostream* out) { *out << runLines.name; }

class RunLines : public ::testing::TestWithParam<RunLinesCase> {};

// "Setup started 2026-12-21 21:09:52, version " and the rest.
bool IsDatedLine(const std::string& line, const std::string& start) {
    // Requires the prefix and room for a 19-character stamp after it. "Setup started " has 14
    // characters, so a line under 33 is refused before substr could return a short stamp and let
    // the loop pass on fewer characters.
    if (line.rfind(start, 0) != 0 || line.size() < start.size() + 19) return false;
    const std::string stamp = line.substr(start.size(), 19);
    // A d stands for any digit and the other characters for themselves. Just the shape is tested:
    // a month 99 would pass. The pattern must stay as long as the stamp cut out above.
    const char pattern[] = "dddd-dd-dd dd:dd:dd";
    for (size_t i = 0; i < stamp.size(); ++i) {
        // The cast matters because isdigit is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (pattern[i] == 'd' ? !isdigit(static_cast<unsigned char>(stamp[i])) : stamp[i] != pattern[i]) return false;
    }
    return true;
}

TEST_P(RunLines, FrameTheLogWithTheStartAndTheEnd) {
    SampleServer server = SampleServer::LayOut();
    const RunLinesCase& c = GetParam();
    std::string logSwitch = "C:\\e2e\\lines.log";
    // A file left by an earlier case would otherwise satisfy the check of the copy even if this
    // run wrote none.
    RemoveFile(logSwitch);
    RunResult result = server.Setup()
                           .Answers(c.wholeRun ? AnswerFile::WholeInstallation() : AnswerFile().ExitFromOptionsDialog())
                           .Arguments(std::string(c.switches) + " /LOG=" + logSwitch)
                           .TimeoutSeconds(120)
                           .Run();
    // Asks just that the run finished, since one of the cases is meant to exit with 1602.
    ASSERT_TRUE(result.finished) << result.Describe();
    ASSERT_EQ(ToLower(result.logPath), ToLower(WindowsDirectory() + "stnsetup.log")) << result.Describe();
    std::optional<std::string> copy = ReadTextFile(logSwitch);
    ASSERT_TRUE(copy);
    // The same checks run over the log in the Windows directory and over the /LOG= copy, so a
    // frame line missing from either one fails.
    for (const std::string& text : {result.log, *copy}) {
        std::vector<std::string> lines = SplitLines(text);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        // The first line, "Closing log file." and the last line make three; the count also keeps
        // the index size() - 2 below in range.
        ASSERT_GE(lines.size(), 3u) << text;
        EXPECT_TRUE(IsDatedLine(lines.front(), "Setup started ")) << lines.front();
        std::string version = FileVersion(server.SetupProgram());
        // Version and command line are searched as one joined piece, which also fixes their order
        // and the punctuation between them.
        EXPECT_NE(lines.front().find(", version " + version + ", command line: " + result.commandLine),
                  std::string::npos)
            << lines.front() << "\n" << result.commandLine;
        EXPECT_TRUE(IsDatedLine(lines.back(), "Setup ended ")) << lines.back();
        // Compares the tail of the line, so nothing may follow the outcome: ": Cancel, exit code
        // 0." must match the last 22 characters.
        EXPECT_EQ(lines.back().substr(lines.back().size() - std::string(c.outcome).size()), c.outcome) << lines.back();
        // The specified last line stays just before the run's own.
        EXPECT_EQ(lines[lines.size() - 2], "Closing log file.") << text;
    }
}

// The two cancels differ only in /EXITCODES: without it an interactive cancel still exits with 0,
// with it the code is 1602, while the word "Cancel" in the log stays the same.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunLines,
    ::testing::Values(RunLinesCase{"SilentSuccess", "/SILENT", true, ": Success, exit code 0."},
                      RunLinesCase{"InteractiveCancel", "", false, ": Cancel, exit code 0."},
                      RunLinesCase{"CancelWithExitCodes", "/EXITCODES", false, ": Cancel, exit code 1602."}),
    [](const ::testing::TestParamInfo<RunLinesCase>& info) { return std::string(info.param.name); });

// A missing INF ends the run at start-up; the log is kept all the same and
// names the file that was missing.
TEST(SetupLog, AStartUpFailureLeavesALogThatNamesTheMissingInf) {
    SampleServer server = SampleServer::LayOut();
    // Must come after LayOut(), which provides the server's files, and before the run that looks
    // for the INF.
    server.RemoveFile("STNSETUP\\STNFILES.INF");
    RunResult result = server.Setup().Arguments("/SILENT /LOG=C:\\e2e\\noinf.log").TimeoutSeconds(60).Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 1603u) << result.Describe();
    ASSERT_EQ(ToLower(result.logPath), ToLower(WindowsDirectory() + "stnsetup.log")) << result.Describe();
    // Just the beginning of the message; StartUpFailure below compares the full sentence.
    std::string missing = "The setup INF " + server.Path("STNSETUP\\STNFILES.INF") + " was not found";
    EXPECT_TRUE(result.LogContains(missing)) << result.Describe();
    EXPECT_NE(FileText("C:\\e2e\\noinf.log").find(missing), std::string::npos) << FileText("C:\\e2e\\noinf.log");
    std::vector<std::string> lines = result.LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Setup started ", 0), 0u) << lines.front();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(": Error, exit code 1603."), std::string::npos) << lines.back();
}

// A failure at start-up names what was missing in the system error's box,
// below the box's own first line, and in the log.
struct MissingCase {
    const char* name;
    const char* arguments;       // after "/SILENT /LOG=C:\e2e\missing.log"
    const char* infToRemove;     // inside the server ("" for none)
    // A function and not a string, because the message can hold a path on the server, which is
    // known only once the test has laid the server out.
    std::string (*missing)(const SampleServer& server);
};

void PrintTo(const MissingCase& missingCase, std::ostream* out) { *out << missingCase.name; }

class StartUpFailure : public ::testing::TestWithParam<MissingCase> {};

TEST_P(StartUpFailure, TheBoxAndTheLogNameWhatWasMissing) {
    SampleServer server = SampleServer::LayOut();
    const MissingCase& c = GetParam();
    // An empty string has the terminator as its first character, so a case without a file to
    // remove leaves the server whole.
    if (c.infToRemove[0]) server.RemoveFile(c.infToRemove);
    RunResult result =
        server.Setup().Arguments(std::string("/SILENT /LOG=C:\\e2e\\missing.log ") + c.arguments).TimeoutSeconds(60).Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 1603u) << result.Describe();
    std::string missing = c.missing(server);
    std::optional<TraceBox> box = result.FindBox("Setup system error.  Setup is not complete!\n\n");
    ASSERT_TRUE(box) << result.Describe();
    // Equality with the full text, so the box must hold its fixed first line, a blank line and the
    // reason, with nothing after it.
    EXPECT_EQ(box->text, "Setup system error.  Setup is not complete!\n\n" + missing);
    EXPECT_EQ(box->caption, "Setup Error");
    EXPECT_TRUE(result.LogContains("Error:  " + missing)) << result.Describe();
    EXPECT_NE(FileText("C:\\e2e\\missing.log").find(missing), std::string::npos) << FileText("C:\\e2e\\missing.log");
}

// The first case lacks the file in a directory that exists; the second points /INF= at a directory
// that does not, and the message then names the directory, with its closing backslash, instead of
// the file.
INSTANTIATE_TEST_SUITE_P(
    Missing, StartUpFailure,
    ::testing::Values(MissingCase{"TheInf", "", "STNSETUP\\STNFILES.INF",
                                  [](const SampleServer& server) {
                                      return "The setup INF " + server.Path("STNSETUP\\STNFILES.INF") +
                                             " was not found; Setup cannot start without it.";
                                  }},
                      MissingCase{"TheInfsDirectory", "/INF=C:\\nowhere\\STNFILES.INF", "",
                                  [](const SampleServer&) {
                                      // The explicit std::string fixes the lambda's return type;
                                      // returning the bare literal would make it const char*, and
                                      // the lambda would no longer convert to the function
                                      // pointer.
                                      return std::string("The setup directory C:\\nowhere\\ was not found; Setup "
                                                         "cannot start without it.");
                                  }}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// Administrator mode records how the run ended instead of showing the box
// that setup is not complete.
struct AdminCase {
    const char* name;
    const char* version;
    // Neither case scripts an answer for the box that setup is not complete, as administrator mode
    // should not show it.
    AnswerFile answers;
};

void PrintTo(const AdminCase& adminCase, std::ostream* out) { *out << adminCase.name; }

class AdministratorMode : public ::testing::TestWithParam<AdminCase> {};

TEST_P(AdministratorMode, ACancelledRunWritesStatusCancelInsteadOfTheBox) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Admin().WindowsVersion(GetParam().version).Answers(GetParam().answers).Run();
    ASSERT_ENDED_NORMALLY(result);

    // Expected for the refused Windows version as well: although that run shows an error box, it
    // counts as a cancel and leaves Error empty.
    EXPECT_EQ(AdminStatus("Status"), "Cancel") << result.Describe();
    EXPECT_EQ(AdminStatus("Error"), "");
    EXPECT_FALSE(result.FindBox(kNotComplete)) << result.Describe();
    EXPECT_TRUE(result.LogContains("Setup was NOT completed.")) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AdministratorMode,
    ::testing::Values(AdminCase{"ExitFromOptionsDialog", "",
                                AnswerFile().Dialog(750, "click 2").Box("Do you want to exit Setup?", "Yes")},
                      AdminCase{"VersionRefused", "win30", AnswerFile().Box(kVersionError, "OK")}),
    [](const ::testing::TestParamInfo<AdminCase>& info) { return std::string(info.param.name); });

// A system error in administrator mode still shows its box, and records
// Status "Error" with the error text in double quotes.
TEST(AdministratorModeError, AMissingInfWritesStatusErrorAndStillShowsTheBox) {
    SampleServer server = SampleServer::LayOut();
    server.RemoveFile("STNSETUP\\STNFILES.INF");
    // One pattern covers whatever reason follows the first sentence, so the answer does not depend
    // on the path of the missing INF.
    RunResult result = server.Setup().Admin().Answers(AnswerFile().Box("Setup system error.*", "OK")).Run();
    ASSERT_ENDED_NORMALLY(result);

    std::optional<TraceBox> error = result.FindBox("Setup system error.  Setup is not complete!");
    ASSERT_TRUE(error) << result.Describe();
    EXPECT_EQ(error->caption, "Setup Error");
    EXPECT_EQ(error->flags, 16u);
    EXPECT_EQ(AdminStatus("Status"), "Error") << result.Describe();
    // Read as raw text because the quotes themselves are tested; the Windows INI functions strip a
    // pair of enclosing quotes from a value.
    std::optional<std::string> status = ReadTextFile(WindowsDirectory() + "rvssetup.ini");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Error=\"Setup system error\""), std::string::npos) << *status;
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();
}

// A whole administrator-mode run to its end: the completion records Status
// "Success" and asks no question (the sample server has a readme).
TEST(AdministratorModeSuccess, ACompletedRunWritesStatusSuccessAndNeverAsksForTheReadme) {
    SampleServer server = SampleServer::LayOut();
    // Button 1 of the options dialog and of the custom dialog carry the run through; no answer is
    // given for a readme question, since none should come.
    RunResult result = server.Setup().Admin().Answers(AnswerFile().Dialog(750, "click 1").Dialog(300, "click 1")).Run();
    ASSERT_ENDED_NORMALLY(result);

    EXPECT_EQ(AdminStatus("Status"), "Success") << result.Describe();
    EXPECT_EQ(AdminStatus("Error"), "");
    EXPECT_FALSE(result.FindBox("Setup is complete")) << result.Describe();
    std::vector<std::string> lines = result.LogLines();
    // Looks for a line equal to the sentence, where LogContains would also accept it inside a
    // longer line. Together with the check above: the completion is logged but not shown in a box.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Setup is complete."), lines.end()) << result.Describe();
    EXPECT_FALSE(result.LogContains("Setup was NOT completed.")) << result.Describe();
}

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

std::string AdminStatus(const char* key) { return IniValue(WindowsDirectory() + "rvssetup.ini", "stnsetup", key); }

}  // namespace

TEST(WindowsVersion, OlderThan31IsRefusedAndTheRunEndsNotCompleted) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup()
                           .WindowsVersion("win30")
                           .Answers(AnswerFile().Box(kVersionError, "OK").Box(std::string(kNotComplete) + "*", "OK"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);

    std::optional<TraceBox> error = result.FindBox(kVersionError);
    ASSERT_TRUE(error) << result.Describe();
    EXPECT_EQ(error->caption, "Setup Error");
    EXPECT_EQ(error->flags, 16u);
    std::optional<TraceBox> notComplete = result.FindBox(kNotComplete);
    ASSERT_TRUE(notComplete) << result.Describe();
    EXPECT_EQ(notComplete->caption, kSampleTitle);
    EXPECT_EQ(notComplete->flags, 48u);
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();

    // The log is kept in the Windows directory; the temporary one is gone.
    EXPECT_EQ(ToLower(result.logPath), ToLower(WindowsDirectory() + "stnsetup.log")) << result.Describe();
    EXPECT_TRUE(result.LogContains(std::string("Error:  ") + kVersionError)) << result.Describe();
    EXPECT_TRUE(result.LogContains("Setup was NOT completed.")) << result.Describe();
    EXPECT_FALSE(FileExists(TempDirectory() + "stnsetup.log"));
    // Nothing was copied, so there is no install record.
    EXPECT_FALSE(FileExists(WindowsDirectory() + "Ravelin\\rvwunins.tal"));
}

class SupportedWindowsVersion : public ::testing::TestWithParam<const char*> {};

TEST_P(SupportedWindowsVersion, PassesTheVersionTestAndReachesTheOptionsDialog) {
    SampleServer server = SampleServer::LayOut();
    RunResult result =
        server.Setup().WindowsVersion(GetParam()).Answers(AnswerFile().ExitFromOptionsDialog()).Run();
    ASSERT_ENDED_NORMALLY(result);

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

INSTANTIATE_TEST_SUITE_P(Versions, SupportedWindowsVersion,
                         ::testing::Values("win31", "win95", "nt351", "nt40", "winxp"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(SetupLog, StartsWithTitleVersionsAndTheMainScriptLine) {
    SampleServer server = SampleServer::LayOut();
    server.Setting("Setup", "Title", "Log Test Setup");
    RunResult result = server.Setup().Answers(AnswerFile().ExitFromOptionsDialog()).Run();
    ASSERT_ENDED_NORMALLY(result);

    std::vector<std::string> lines = result.LogLines();
    ASSERT_GE(lines.size(), 4u) << result.Describe();
    std::string dllVersion = FileVersion(server.Path("STNSETUP\\STNSETUP.DLL"));
    EXPECT_EQ(lines[0], "Log Test Setup");
    EXPECT_EQ(lines[1], "Versions: STNSETUP.MST 4.5.0.01.  STNSETUP.DLL " + dllVersion + ".");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "Starting Main Log Test Setup Script.");
}

// Administrator mode records how the run ended instead of showing the box
// that setup is not complete.
struct AdminCase {
    const char* name;
    const char* version;
    AnswerFile answers;
};

void PrintTo(const AdminCase& adminCase, std::ostream* out) { *out << adminCase.name; }

class AdministratorMode : public ::testing::TestWithParam<AdminCase> {};

TEST_P(AdministratorMode, ACancelledRunWritesStatusCancelInsteadOfTheBox) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Admin().WindowsVersion(GetParam().version).Answers(GetParam().answers).Run();
    ASSERT_ENDED_NORMALLY(result);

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
    RunResult result = server.Setup().Admin().Answers(AnswerFile().Box("Setup system error.*", "OK")).Run();
    ASSERT_ENDED_NORMALLY(result);

    std::optional<TraceBox> error = result.FindBox("Setup system error.  Setup is not complete!");
    ASSERT_TRUE(error) << result.Describe();
    EXPECT_EQ(error->caption, "Setup Error");
    EXPECT_EQ(error->flags, 16u);
    EXPECT_EQ(AdminStatus("Status"), "Error") << result.Describe();
    std::optional<std::string> status = ReadTextFile(WindowsDirectory() + "rvssetup.ini");
    ASSERT_TRUE(status);
    EXPECT_NE(status->find("Error=\"Setup system error\""), std::string::npos) << *status;
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();
}

// A whole administrator-mode run to its end: the completion records Status
// "Success" and asks no question (the sample server has a readme).
TEST(AdministratorModeSuccess, ACompletedRunWritesStatusSuccessAndNeverAsksForTheReadme) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Admin().Answers(AnswerFile().Dialog(750, "click 1").Dialog(300, "click 1")).Run();
    ASSERT_ENDED_NORMALLY(result);

    EXPECT_EQ(AdminStatus("Status"), "Success") << result.Describe();
    EXPECT_EQ(AdminStatus("Error"), "");
    EXPECT_FALSE(result.FindBox("Setup is complete")) << result.Describe();
    std::vector<std::string> lines = result.LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Setup is complete."), lines.end()) << result.Describe();
    EXPECT_FALSE(result.LogContains("Setup was NOT completed.")) << result.Describe();
}

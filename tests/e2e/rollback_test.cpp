// An installation either completes or leaves the workstation as it was: a
// run cancelled, failed or killed at one of its phases is undone (at its end,
// or by the next start of setup.exe), files with their sizes and times and
// the registry as before, but for the log copy; an installation after it
// then ends as a clean one does.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

std::string ProductDirectory() { return WindowsDirectory() + "Ravelin\\"; }
std::string RecordPath() { return ProductDirectory() + "rvwunins.tal"; }

// What a run can change: drive C (but the harness's and the temporary
// directories) and the registry's software keys.
struct Workstation {
    FileSnapshot files;
    SoftwareRegistry registry;

    static Workstation Take() { return {DriveCFiles(), SoftwareRegistry()}; }

    // What differs in later, but for the log copy, which a run always leaves,
    // Wine's own keys (its font cache, its temporary system parameters) and
    // the empty parent keys the sample's self-registering stand-ins leave
    // when they unregister.
    std::vector<std::string> ChangesTo(const Workstation& later) const {
        std::vector<std::string> changes;
        for (const std::string& line : files.ChangesTo(later.files)) {
            if (line.find("stnsetup.log") == std::string::npos) changes.push_back(line);
        }
        for (const std::string& line : registry.ChangesTo(later.registry)) {
            if (line.compare(0, 5, "HKCU ") == 0 &&
                (line.compare(7, 5, "Wine\\") == 0 || line == "HKCU + Ravelin\\ = key" ||
                 line == "HKCU + Ravelin\\Standins\\ = key")) {
                continue;
            }
            changes.push_back(line);
        }
        return changes;
    }
};

// An earlier installation's old libraries, which the backup moves aside, and
// an AUTOEXEC.BAT the run changes: the things a rollback must put back.
void PrepareWorkstation() {
    WriteTextFile(JoinPath(SystemDirectory(), "rvxlat32.dll"), "old translation library\r\n");
    WriteTextFile(JoinPath(SystemDirectory(), "wbtrv32.dll"), "old record manager\r\n");
    WriteTextFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\DOS\r\n");
}

// After the undone run, an installation reaches the clean-installation state:
// complete, with every shared file counted once.
void ExpectCleanInstallation(SampleServer& server) {
    RunResult again = server.Setup().Answers(AnswerFile::WholeInstallation()).Run();
    ASSERT_ENDED_NORMALLY(again);
    EXPECT_TRUE(FileExists(RecordPath())) << again.Describe();
    EXPECT_FALSE(FileExists(ProductDirectory() + "rvwsetup.jnl"));
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, JoinPath(SystemDirectory(), "rvxlat32.dll")),
              std::optional<DWORD>(2))
        << "listed by two sections, raised once per listing";
}

std::string ReadOnlyHelpFile() { return ProductDirectory() + "rvwerr.hlp"; }

void NoChange(SampleServer&) {}
// The readme key is read, checked, only at the very end.
void BreakTheReadmeKey(SampleServer& server) { server.InfReplace("Readme = ", "ReadmeFile = "); }
void MendTheReadmeKey(SampleServer& server) { server.InfReplace("ReadmeFile = ", "Readme = "); }
// A read-only file where the copy puts a help file: it cannot be replaced.
void PlaceAReadOnlyTarget(SampleServer&) {
    CreateDirectoryA(ProductDirectory().c_str(), nullptr);
    WriteTextFile(ReadOnlyHelpFile(), "a read-only help file\r\n");
    SetFileAttributesA(ReadOnlyHelpFile().c_str(), FILE_ATTRIBUTE_READONLY);
}
void RemoveTheReadOnlyTarget(SampleServer&) {
    SetFileAttributesA(ReadOnlyHelpFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(ReadOnlyHelpFile().c_str());
}

struct EndCase {
    const char* name;
    AnswerFile answers;
    const char* logText;  // what the run's log shows it reached
    void (*prepare)(SampleServer& server);  // before the snapshot
    void (*mend)(SampleServer& server);     // before the installation after it
};

void PrintTo(const EndCase& endCase, std::ostream* out) { *out << endCase.name; }

const EndCase kEnds[] = {
    {"CancelledAtTheGauge",
     AnswerFile()
         .Dialog(750, "click 1")
         .Dialog(300, "click 1")
         .Dialog(1000, "click 2")
         .Box("Do you want to stop copying files?*", "Yes")
         .Box("You have chosen to terminate Setup prematurely.*", "OK"),
     "Renaming file:", NoChange, NoChange},
    {"AbortedAtAReadOnlyTarget", AnswerFile::WholeInstallation().Box("Setup cannot copy the file *", "Abort"),
     "Renaming file:", PlaceAReadOnlyTarget, RemoveTheReadOnlyTarget},
    {"FailedAtTheEnd", AnswerFile::WholeInstallation().Box("Setup was not completed*", "OK"),
     "File installation is complete.", BreakTheReadmeKey, MendTheReadmeKey},
};

class RunEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEnd, UndoesEveryChangeOfTheRun) {
    SampleServer server = SampleServer::LayOut();
    PrepareWorkstation();
    GetParam().prepare(server);
    Workstation before = Workstation::Take();
    RunResult result = server.Setup().Answers(GetParam().answers).Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.LogContains(GetParam().logText)) << result.Describe();
    EXPECT_TRUE(result.LogContains("were undone")) << result.Describe();
    std::vector<std::string> changes = before.ChangesTo(Workstation::Take());
    EXPECT_TRUE(changes.empty()) << Joined(changes) << result.Describe();
    EXPECT_FALSE(FileExists(RecordPath()));
    GetParam().mend(server);
    ExpectCleanInstallation(server);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEnd, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

struct KillCase {
    const char* name;
    const char* logText;  // the run is killed once its log shows this
};

void PrintTo(const KillCase& killCase, std::ostream* out) { *out << killCase.name; }

class KilledRun : public ::testing::TestWithParam<KillCase> {};

// The next start finds the killed run's journal and undoes it before it
// changes anything itself; an uninstall start does so as well as an install.
TEST_P(KilledRun, IsUndoneByTheNextStart) {
    SampleServer server = SampleServer::LayOut();
    PrepareWorkstation();
    Workstation before = Workstation::Take();
    RunResult killed =
        server.Setup().Answers(AnswerFile::WholeInstallation()).KillWhenLogShows(GetParam().logText).Run();
    ASSERT_TRUE(killed.killed) << killed.Describe();
    ASSERT_TRUE(FileExists(ProductDirectory() + "rvwsetup.jnl"));

    // A start that only asks for a record that is not there: it ends at
    // once, after the start-up's rollback.
    RunResult next = server.Setup().Uninstall(RecordPath()).Answers(AnswerFile().Box("*", "OK")).Run();
    EXPECT_TRUE(next.finished) << next.Describe();
    // The uninstall start leaves its own report: its log and the status.
    std::vector<std::string> changes = WithoutTheUninstallReport(before.ChangesTo(Workstation::Take()));
    EXPECT_TRUE(changes.empty()) << Joined(changes) << next.Describe();
    EXPECT_EQ(ReadTextFile("C:\\AUTOEXEC.BAT").value_or(""), "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\DOS\r\n");
    ExpectCleanInstallation(server);
}

INSTANTIATE_TEST_SUITE_P(Phases, KilledRun,
                         ::testing::Values(KillCase{"DuringTheCopy", "Renaming file:"},
                                           KillCase{"AfterTheCopy", "File installation is complete."},
                                           KillCase{"AtTheProgramGroup", "Starting creation of Program Manager"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace

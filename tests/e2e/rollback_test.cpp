// An installation either completes or leaves the workstation as it was: a
// run cancelled, failed or killed at one of its phases is undone (at its end,
// or by the next start of setup.exe), files with their sizes and times and
// the registry as before, but for the log copy; an installation after it
// then ends as a clean one does. The runs are Windows 95 runs, where the
// AUTOEXEC.BAT step changes a file as well; every phase is reached: the
// start-up, each dialog, the backup, the copy, each system-file change, each
// registration, the group and the record.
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

    // What differs in later, but for the log copy and the result section,
    // which a run always leaves,
    // the server's own files (which a test may take away in the middle),
    // Wine's own keys (its font cache, its temporary system parameters) and
    // the empty parent keys the sample's self-registering stand-ins leave
    // when they unregister.
    std::vector<std::string> ChangesTo(const Workstation& later) const {
        std::vector<std::string> changes;
        for (const std::string& line : files.ChangesTo(later.files)) {
            if (line.find("stnsetup.log") == std::string::npos && line.find("rvssetup.ini") == std::string::npos &&
                line.compare(2, 11, "c:\\ravelin\\") != 0) {
                changes.push_back(line);
            }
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
const char kOldTranslation[] = "old translation library\r\n";
const char kOldRecordManager[] = "old record manager\r\n";
const char kAutoexec[] = "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\DOS\r\n";
const char kWindowsVersion[] = "win95";

void PrepareWorkstation() {
    WriteTextFile(JoinPath(SystemDirectory(), "rvxlat32.dll"), kOldTranslation);
    WriteTextFile(JoinPath(SystemDirectory(), "wbtrv32.dll"), kOldRecordManager);
    WriteTextFile("C:\\AUTOEXEC.BAT", kAutoexec);
}

// Sizes and times say a file was put back; these say it was put back whole.
void ExpectThePreparedFilesAsBefore() {
    EXPECT_EQ(ReadTextFile(JoinPath(SystemDirectory(), "rvxlat32.dll")).value_or(""), kOldTranslation);
    EXPECT_EQ(ReadTextFile(JoinPath(SystemDirectory(), "wbtrv32.dll")).value_or(""), kOldRecordManager);
    EXPECT_EQ(ReadTextFile("C:\\AUTOEXEC.BAT").value_or(""), kAutoexec);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// After the undone run, an installation reaches the clean-installation state:
// complete, with every shared file counted once. The undone run's
// AUTOEXEC.BAT change is gone, so this run makes it again and says that a
// restart is needed; the older installation's libraries are the ones it
// moves aside, and no copy folder of the undone run is left.
void ExpectCleanInstallation(SampleServer& server) {
    RunResult again =
        server.Setup().WindowsVersion(kWindowsVersion).Arguments("/EXITCODES").Answers(AnswerFile::WholeInstallation()).Run();
    ASSERT_TRUE(again.finished) << again.Describe();
    EXPECT_EQ(again.exitCode, 3010u) << again.Describe();
    EXPECT_TRUE(FileExists(RecordPath())) << again.Describe();
    EXPECT_FALSE(FileExists(ProductDirectory() + "rvwsetup.jnl"));
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, JoinPath(SystemDirectory(), "rvxlat32.dll")),
              std::optional<DWORD>(2))
        << "listed by two sections, raised once per listing";
    EXPECT_EQ(ReadTextFile(ProductDirectory() + "rvxlat32.old").value_or(""), kOldTranslation);
    EXPECT_EQ(ReadTextFile(ProductDirectory() + "wbtrv32.old").value_or(""), kOldRecordManager);
    EXPECT_EQ(Occurrences(ReadTextFile("C:\\AUTOEXEC.BAT").value_or(""), "share /L:500 /F:5100"), 1u);
    FileSnapshot files = DriveCFiles();
    for (const auto& entry : files.Entries()) {
        EXPECT_EQ(entry.first.find("~stncopy.tmp"), std::string::npos) << entry.first;
    }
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

// The files of the last sections the copy reaches (help, charts, the SQL
// driver), which a server that goes away in the middle of the copy no
// longer has.
const char* const kLateServerFiles[] = {"rvwerr.hlp", "rvwtips.hlp", "rvchrt32.dll", "rvsql32.dll", "rvsqls32.dll"};
void TakeTheLateFilesAway(SampleServer& server) {
    for (const char* name : kLateServerFiles) {
        std::string path = server.Path(std::string("STNSETUP\\") + name);
        MoveFileA(path.c_str(), (path + ".gone").c_str());
    }
}
void BringTheLateFilesBack(SampleServer& server) {
    for (const char* name : kLateServerFiles) {
        std::string path = server.Path(std::string("STNSETUP\\") + name);
        MoveFileA((path + ".gone").c_str(), path.c_str());
    }
}

// The self-registering stand-ins fail, registering and unregistering alike,
// while their ".fail" marker lies beside them.
const char* const kFailingLibraries[] = {"ravlin32.fail", "dao3032.fail"};
void MarkTheLibrariesFailing(SampleServer&) {
    for (const char* marker : kFailingLibraries) WriteTextFile(JoinPath(SystemDirectory(), marker), "");
}
void RemoveTheFailureMarkers(SampleServer&) {
    for (const char* marker : kFailingLibraries) RemoveFile(JoinPath(SystemDirectory(), marker));
}

// A folder where the record goes: the finished record cannot be moved into
// place, the very last change of the run.
void BlockTheRecord(SampleServer&) { MakeDirectories(RecordPath()); }
void UnblockTheRecord(SampleServer&) { RemoveDirectoryA(RecordPath().c_str()); }

// Exit at a dialog: its Exit button, Yes to leave, OK to the notice.
AnswerFile ExitAt(int dialog) {
    AnswerFile answers;
    for (int earlier : {750, 300, 375, 400}) {
        if (earlier == dialog) break;
        answers.Dialog(earlier, "click 1");
    }
    return answers.Dialog(dialog, "click 2")
        .Box("Do you want to exit Setup?", "Yes")
        .Box("You have chosen to terminate Setup prematurely.*", "OK");
}

struct EndCase {
    const char* name;
    AnswerFile answers;
    const char* logText;  // what the run's log shows it reached
    void (*prepare)(SampleServer& server);  // before the snapshot
    void (*mend)(SampleServer& server);     // before the installation after it
    const char* actAt = nullptr;            // with act: the log text that starts it
    void (*act)(SampleServer& server) = nullptr;  // from outside, while the run goes on
};

void PrintTo(const EndCase& endCase, std::ostream* out) { *out << endCase.name; }

const EndCase kEnds[] = {
    // Each dialog of a whole installation left with Exit.
    {"ExitAtTheOptions", ExitAt(750), "Starting Work Station Setup Options dialog.", NoChange, NoChange},
    {"ExitAtTheCustomOptions", ExitAt(300), "Continue button was pressed.", NoChange, NoChange},
    {"ExitAtTheEngineLocation", ExitAt(375), "Starting BDE Location Dialog.", NoChange, NoChange},
    {"ExitAtTheAutoexecChange", ExitAt(400), "Starting Change File Dialog", NoChange, NoChange},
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
    {"AbortedWhenTheServerFilesWentAway", AnswerFile::WholeInstallation().Box("Setup cannot find the file *", "Abort"),
     "Renaming file:", NoChange, BringTheLateFilesBack, "Backing up old Ravelin Zozuver files", TakeTheLateFilesAway},
    // Registrations that fail are logged and the run goes on; left at the
    // next dialog, the run is undone with them.
    {"FailedRegistrationsThenExit", ExitAt(400), "Cannot register", MarkTheLibrariesFailing, RemoveTheFailureMarkers},
    {"FailedAtTheEnd", AnswerFile::WholeInstallation().Box("Setup was not completed*", "OK"),
     "File installation is complete.", BreakTheReadmeKey, MendTheReadmeKey},
    {"FailedAtTheRecord", AnswerFile::WholeInstallation(), "Closing log file.", BlockTheRecord, UnblockTheRecord},
};

class RunEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEnd, UndoesEveryChangeOfTheRun) {
    SampleServer server = SampleServer::LayOut();
    PrepareWorkstation();
    GetParam().prepare(server);
    Workstation before = Workstation::Take();
    SetupRun run = server.Setup().WindowsVersion(kWindowsVersion).Arguments("/EXITCODES").Answers(GetParam().answers);
    if (GetParam().act) run.WhenLogShows(GetParam().actAt, [&server] { GetParam().act(server); });
    RunResult result = run.Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    // Cancelled or failed, never a success; and with its changes undone,
    // an AUTOEXEC.BAT change among them, no restart is needed.
    EXPECT_TRUE(result.exitCode == 1602 || result.exitCode == 1603) << result.Describe();
    EXPECT_EQ(IniValue(WindowsDirectory() + "rvssetup.ini", "Unattended", "RestartNeeded"), "0");
    EXPECT_TRUE(result.LogContains(GetParam().logText)) << result.Describe();
    EXPECT_TRUE(result.LogContains("were undone")) << result.Describe();
    // The log's last line tells the run's real end, also when the failure
    // came after the log was closed.
    std::string log = result.log;
    while (!log.empty() && (log.back() == '\r' || log.back() == '\n')) log.pop_back();
    std::string last = log.substr(log.find_last_of('\n') + 1);
    EXPECT_NE(last.find(", exit code " + std::to_string(result.exitCode) + "."), std::string::npos)
        << last << result.Describe();
    std::vector<std::string> changes = before.ChangesTo(Workstation::Take());
    EXPECT_TRUE(changes.empty()) << Joined(changes) << result.Describe();
    ExpectThePreparedFilesAsBefore();
    EXPECT_FALSE(FileExists(RecordPath()) && !DirectoryExists(RecordPath()));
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
    RunResult killed = server.Setup()
                           .WindowsVersion(kWindowsVersion)
                           .Answers(AnswerFile::WholeInstallation())
                           .KillWhenLogShows(GetParam().logText)
                           .Run();
    ASSERT_TRUE(killed.killed) << killed.Describe();
    ASSERT_TRUE(FileExists(ProductDirectory() + "rvwsetup.jnl"));

    // A start that only asks for a record that is not there: it ends at
    // once, after the start-up's rollback.
    RunResult next = server.Setup().Uninstall(RecordPath()).Answers(AnswerFile().Box("*", "OK")).Run();
    EXPECT_TRUE(next.finished) << next.Describe();
    // The uninstall start leaves its own report: its log and the status.
    std::vector<std::string> changes = WithoutTheUninstallReport(before.ChangesTo(Workstation::Take()));
    EXPECT_TRUE(changes.empty()) << Joined(changes) << next.Describe();
    ExpectThePreparedFilesAsBefore();
    ExpectCleanInstallation(server);
}

// One log line of each phase: the kill comes as soon as the log shows it.
INSTANTIATE_TEST_SUITE_P(
    Phases, KilledRun,
    ::testing::Values(KillCase{"AtTheStart", "Setup started"},
                      KillCase{"ReadingTheInf", "Opening and reading the INF file."},
                      KillCase{"AtTheOptions", "Starting Work Station Setup Options dialog."},
                      KillCase{"AtTheEngineLocation", "Starting BDE Location Dialog."},
                      KillCase{"AtTheBackup", "Backing up old Ravelin Zozuver files"},
                      KillCase{"DuringTheCopy", "Renaming file:"},
                      KillCase{"AtTheBillboards", "Starting billboard list."},
                      KillCase{"AtThePrintEngineJoin", "Please Wait. Completing install..."},
                      KillCase{"AfterTheCopy", "File installation is complete."},
                      KillCase{"AtTheControlRegistration", "Registering C:\\windows\\system32\\ravlin32.ocx."},
                      KillCase{"AtTheDataAccessRegistration", "dao3032.dll registered successfully."},
                      KillCase{"AtTheDeveloperTools", "msxb3032.dll registered successfully."},
                      KillCase{"AtTheDocumentTypesAndEngineConfig", "Starting INI file updating."},
                      KillCase{"AtTheOdbcFiles", "Updating ODBC INI files."},
                      KillCase{"AtTheAutoexec", "Starting updating of autoexec.bat."},
                      KillCase{"AfterTheAutoexecChange", "  New contents:"},
                      KillCase{"AtTheFonts", "Adding Bar Code Fonts to Windows."},
                      KillCase{"AtTheProgramGroup", "Starting creation of Program Manager"},
                      KillCase{"AtTheGroupItems", "  Answer is YES."},
                      KillCase{"AtTheOdbcNotice", "ODBC was installed."}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace

// End-to-end: the uninstall mode (/U and an install record).
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kStandins[] = "Software\\Ravelin\\Standins";
const char kQuestion[] = "Are you sure you want to uninstall Ravelin Zozuver?";

// A workstation as an installation from the sample server leaves it: the
// install record, a product file outside the Windows directory, a shared
// library with its usage count, a registered data-access library, a
// document type and the uninstall entry.
struct InstalledWorkstation {
    std::string record;
    std::string productFile;
    std::string sharedLibrary;

    // Writes by hand what an installation would leave, so no setup has to run first. The server
    // must be laid out already, because both libraries are copied from its STNSETUP directory and
    // its paths go into the record and the uninstall command.
    explicit InstalledWorkstation(const SampleServer& server) {
        std::string productDir = WindowsDirectory() + "Ravelin";
        record = productDir + "\\rvwunins.tal";
        productFile = "C:\\Ravelin Work\\report.rpt";
        sharedLibrary = SystemDirectory() + "\\rvxlat32.dll";
        std::string dataAccess = SystemDirectory() + "\\dao3032.dll";

        WriteTextFile(productFile, "a report\r\n");
        CopyFileA(server.Path("STNSETUP\\rvxlat32.dll").c_str(), sharedLibrary.c_str(), FALSE);
        CopyFileA(server.Path("STNSETUP\\dao3032.dll").c_str(), dataAccess.c_str(), FALSE);
        // The numbered lists start at 0, so a test that adds a product file continues with 2 under
        // [Files]. Entry 1 there names the setup log, which this constructor does not create; the
        // test that does create it expects it to survive the uninstall. The record itself lies in
        // the first of the two listed directories.
        WriteTextFile(record,
                      "[Info]\r\n"
                      "TargetDir=" + server.NetworkDirectory() + "\r\n"
                      "NetworkInstall=0\r\n"
                      "SrcDir=" + server.SetupDirectory() + "\\\r\n"
                      "IDAPIDir=C:\\IDAPI\r\n"
                      "IDAPIConfigDir=C:\\IDAPI\r\n"
                      "[SectionInstalled]\r\n"
                      "BCFONTS=0\r\nBDE=1\r\nBtrieve=1\r\nRVW=1\r\nRVWHELP=1\r\nOCX=1\r\nODBC=1\r\n"
                      "OLE2=1\r\nPGEditor=1\r\nPrograms=1\r\nTruegrid=0\r\nSTNSETUP=0\r\n"
                      "[UsageCount]\r\n"
                      "0=" + sharedLibrary + "\r\n"
                      "Last=0\r\n"
                      "[Files]\r\n"
                      "0=" + productFile + "\r\n"
                      "1=" + WindowsDirectory() + "stnsetup.log\r\n"
                      "[Dirs]\r\n"
                      "0=" + productDir + "\r\n"
                      "1=C:\\Ravelin Work\r\n");
        // One counted use and one listing under [UsageCount] make this product the library's last
        // user: 1 - 1 = 0, so a confirmed uninstall has to ask whether the file may be deleted.
        WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, sharedLibrary, 1);
        // dao3032.dll appears in neither [UsageCount] nor [Files], so this key is the trace of its
        // registration that a test can look for after the uninstall.
        WriteRegistryString(HKEY_CURRENT_USER, std::string(kStandins) + "\\dao3032.dll", "Path", dataAccess);
        WriteRegistryString(HKEY_CLASSES_ROOT, ".rpt", "", "RavelinZozuver");
        WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\RavelinZozuver", "DisplayName",
                            "Ravelin Zozuver Workstation");
        WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\RavelinZozuver", "UninstallString",
                            server.NetworkDirectory() + "\\ZADERID.EXE " + record);
    }
};

// The member initialisers take the snapshots, so constructing an object is what reads the
// registry. Construct one before the run and hand a fresh one to ChangesTo afterwards; a first
// state built after the run would hide every change.
struct RegistryState {
    RegistrySnapshot uninstall = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kUninstallKey);
    RegistrySnapshot shared = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kSharedDlls);
    RegistrySnapshot standins = RegistrySnapshot::Take(HKEY_CURRENT_USER, kStandins);
    RegistrySnapshot documents = RegistrySnapshot::Take(HKEY_CLASSES_ROOT, ".rpt");

    std::vector<std::string> ChangesTo(const RegistryState& later) const {
        std::vector<std::string> changes;
        // make_tuple decays the names to const char*, so the four tuples have one type although
        // the literals differ in length; the braced list would not compile otherwise. The pointers
        // avoid copying the snapshots.
        for (auto [before, after, name] : {std::make_tuple(&uninstall, &later.uninstall, "Uninstall"),
                                           std::make_tuple(&shared, &later.shared, "SharedDLLs"),
                                           std::make_tuple(&standins, &later.standins, "Standins"),
                                           std::make_tuple(&documents, &later.documents, ".rpt")}) {
            // The name in front tells which of the four subtrees a change belongs to when a
            // failing test prints the joined list.
            for (const std::string& change : before->ChangesTo(*after)) changes.push_back(std::string(name) + " " + change);
        }
        return changes;
    }
};


}  // namespace

TEST(Uninstall, AnsweringNoToTheQuestionChangesNothing) {
    SampleServer server = SampleServer::LayOut();
    InstalledWorkstation workstation(server);
    // Taken only after the workstation is laid out, so that the files and keys the test itself
    // creates do not count as changes.
    FileSnapshot filesBefore = DriveCFiles();
    std::optional<std::string> ctl3dBefore = ReadTextFile(SystemDirectory() + "\\ctl3d32.dll");
    RegistryState registryBefore;

    RunResult result =
        server.Setup().Uninstall(workstation.record).Answers(AnswerFile().Box(kQuestion, "No")).Run();
    ASSERT_ENDED_NORMALLY(result);

    std::optional<TraceBox> question = result.FindBox(kQuestion);
    ASSERT_TRUE(question) << result.Describe();
    EXPECT_EQ(question->caption, "Ravelin Zozuver Uninstaller");
    // 4 is MB_YESNO alone, without icon or default button bits.
    EXPECT_EQ(question->flags, 4u);
    EXPECT_EQ(question->answer, "No");
    // The question must be the only box: after a No there is neither a closing message nor a
    // report about the record.
    EXPECT_EQ(result.Boxes().size(), 1u) << result.Describe();

    // Start-up copies the 3-D control library into the system directory in
    // either mode; the very same file already there is left alone.
    std::vector<std::string> fileChanges = WithoutTheUninstallReport(filesBefore.ChangesTo(DriveCFiles()));
    EXPECT_TRUE(fileChanges.empty()) << Joined(fileChanges);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of a binary
    // library. Two empty optionals compare equal too.
    EXPECT_TRUE(ReadTextFile(SystemDirectory() + "\\ctl3d32.dll") == ctl3dBefore);
    std::vector<std::string> registryChanges = registryBefore.ChangesTo(RegistryState());
    EXPECT_TRUE(registryChanges.empty()) << Joined(registryChanges);
    EXPECT_TRUE(FileExists(workstation.record));
    EXPECT_TRUE(FileExists(workstation.productFile));
    // Uninstall mode writes no setup log.
    EXPECT_TRUE(result.log.empty()) << result.Describe();
}

// A record that is missing, or is not an install record, is reported and
// nothing is removed; the uninstaller never says the product is removed.
class UnusableRecord : public ::testing::TestWithParam<const char*> {};

// The bad record gets a name of its own beside the good one, which stays in place. In the
// "missing" case the path is simply never written.
TEST_P(UnusableRecord, IsReportedAndNothingChanges) {
    SampleServer server = SampleServer::LayOut();
    InstalledWorkstation workstation(server);
    std::string record = WindowsDirectory() + "Ravelin\\other.tal";
    // The section names the product file on purpose: an uninstall that went ahead without [Info]
    // would delete report.rpt, and the last check of this test would notice. It is written before
    // the snapshot so that it is no change itself.
    if (std::string(GetParam()) == "without Info") WriteTextFile(record, "[Files]\r\n0=C:\\Ravelin Work\\report.rpt\r\n");
    FileSnapshot filesBefore = DriveCFiles();
    RegistryState registryBefore;

    // The question is answered Yes, so nothing but the state of the record can stop the removal.
    // The pattern ending in an asterisk matches by prefix; the full text is checked below.
    RunResult result = server.Setup()
                           .Uninstall(record)
                           .Answers(AnswerFile().Box(kQuestion, "Yes").Box("The install record*", "OK"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);

    // The message has to name the very path that was passed in, and the two spaces after
    // "damaged." are part of its text.
    std::optional<TraceBox> report = result.FindBox("The install record " + record + " was not found or is damaged.  Nothing was removed.");
    ASSERT_TRUE(report) << result.Describe();
    EXPECT_EQ(report->caption, "Ravelin Zozuver Uninstaller");
    EXPECT_FALSE(result.FindBox("Ravelin Zozuver is removed from your system")) << result.Describe();
    std::vector<std::string> fileChanges = WithoutTheUninstallReport(filesBefore.ChangesTo(DriveCFiles()));
    EXPECT_TRUE(fileChanges.empty()) << Joined(fileChanges);
    std::vector<std::string> registryChanges = registryBefore.ChangesTo(RegistryState());
    EXPECT_TRUE(registryChanges.empty()) << Joined(registryChanges);
    EXPECT_TRUE(FileExists(workstation.productFile));
}

// Test names may not contain spaces, so "without Info" needs a mapped name. The mapping calls
// everything but "missing" WithoutInfo; a third value would clash with it until it gets its own
// name.
INSTANTIATE_TEST_SUITE_P(Records, UnusableRecord, ::testing::Values("missing", "without Info"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "missing" ? std::string("Missing") : std::string("WithoutInfo");
                         });

namespace {

// A missing value gives an empty string, and the group path built from it would then start at the
// root of the current drive.
std::string ProgramsFolder() {
    return ReadRegistryString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                              "Programs")
        .value_or("");
}

struct PlatformCase {
    const char* name;
    const char* version;
    bool groupFolderRemoved;  // the Windows 95 family removes the whole folder
};

class UninstallEntry : public ::testing::TestWithParam<PlatformCase> {};

}  // namespace

// The uninstall entry as Add/Remove Programs runs it: its command starts the
// server's ZADERID.EXE, which starts setup.exe in uninstall mode with the
// record. The boxes and dialog 900 are answered by clicks on the windows.
TEST_P(UninstallEntry, RemovesTheInstallationThroughTheStarter) {
    const PlatformCase& c = GetParam();
    SampleServer server = SampleServer::LayOut();
    InstalledWorkstation workstation(server);
    // The record lists this file as entry 1 under [Files], yet the test expects it to remain with
    // its text unchanged.
    std::string logCopy = WindowsDirectory() + "stnsetup.log";
    WriteTextFile(logCopy, "the log of the installation\r\n");
    std::string help = "C:\\Ravelin Work\\Designer.HLP";
    // Only the help file is added to the record. The index beside it is unlisted and must still
    // go, or the work directory would not become empty.
    std::string helpIndex = "C:\\Ravelin Work\\Designer.GID";
    WriteTextFile(help, "help");
    WriteTextFile(helpIndex, "index");
    std::string group = ProgramsFolder() + "\\Ravelin Zozuver";
    // CreateDirectoryA fails when the folder already exists, so this also stops the test if an
    // earlier run left the group behind.
    ASSERT_TRUE(CreateDirectoryA(group.c_str(), nullptr));
    WriteTextFile(group + "\\Designer.lnk", "a shortcut");
    // Not named in the record, so its fate shows whether the whole folder was removed or just the
    // listed shortcut.
    WriteTextFile(group + "\\Notes.txt", "put there by the user");
    WritePrivateProfileStringA("Files", "2", help.c_str(), workstation.record.c_str());
    WritePrivateProfileStringA("Progman Groups", "0", "Ravelin Zozuver", workstation.record.c_str());
    WritePrivateProfileStringA("Progman Items", "0", "Ravelin Zozuver,Designer", workstation.record.c_str());
    // A call with all three names null flushes the profile cache, so that the uninstaller, another
    // process, reads the entries added above from the file.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, workstation.record.c_str());
    // Another product uses the database engine too.
    WriteRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Borland\\Database Engine", "UseCount", "2");

    std::optional<std::string> command = ReadRegistryString(
        HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\RavelinZozuver", "UninstallString");
    ASSERT_TRUE(command);
    WindowAnswerer answers;
    answers.Box(kQuestion, IDYES).Dialog(8273, IDYES).Box("Ravelin Zozuver is removed from your system", IDOK);
    ProcessOutcome outcome = answers.Run(*command, 120, c.version);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(0u, outcome.exitCode);

    std::string seen = Joined(answers.Seen());
    EXPECT_EQ(1, answers.Count("box|Ravelin Zozuver Uninstaller|" + std::string(kQuestion) + "|6")) << seen;
    EXPECT_EQ(1, answers.Count("dialog|8273|Do you want to delete '" + workstation.sharedLibrary + "'?|6")) << seen;
    EXPECT_EQ(1, answers.Count("box|Ravelin Zozuver Uninstaller|Ravelin Zozuver is removed from your system|1")) << seen;
    EXPECT_EQ(0, answers.Count("box|Ravelin Zozuver Uninstaller|The install record")) << seen;
    // Question, one shared library, closing message: three windows, so no unforeseen one was
    // shown.
    EXPECT_EQ(3u, answers.Seen().size()) << seen;

    EXPECT_FALSE(FileExists(workstation.productFile));
    EXPECT_FALSE(FileExists(help));
    EXPECT_FALSE(FileExists(helpIndex));
    EXPECT_FALSE(DirectoryExists("C:\\Ravelin Work")) << "the created directory is removed once empty";
    EXPECT_FALSE(FileExists(workstation.sharedLibrary));
    // The optional is tested for being empty, so a value left behind with the count 0 would fail
    // as well.
    EXPECT_FALSE(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, workstation.sharedLibrary));
    EXPECT_FALSE(FileExists(workstation.record));
    // The record lies in this directory, so the directory can be empty only once the record is
    // deleted.
    EXPECT_FALSE(DirectoryExists(WindowsDirectory() + "Ravelin")) << "the record's directory goes with it";
    EXPECT_EQ(ReadTextFile(logCopy), std::optional<std::string>("the log of the installation\r\n"));
    EXPECT_FALSE(FileExists(group + "\\Designer.lnk"));
    // For win95 the flag is true and the note must be gone with the folder; for nt40 it is false
    // and the note must still be there.
    EXPECT_EQ(!c.groupFolderRemoved, FileExists(group + "\\Notes.txt"));
    // The registrations went first, while their files were still there.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, std::string(kStandins) + "\\dao3032.dll"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".rpt"));
    // The count was 2 before the run; giving up this product's use leaves 1 for the other product.
    EXPECT_EQ(std::optional<std::string>("1"),
              ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Borland\\Database Engine", "UseCount"));
}

INSTANTIATE_TEST_SUITE_P(Platforms, UninstallEntry,
                         ::testing::Values(PlatformCase{"Windows95", "win95", true},
                                           PlatformCase{"WindowsNT4", "nt40", false}),
                         [](const ::testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.name); });

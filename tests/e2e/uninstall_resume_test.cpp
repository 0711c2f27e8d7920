// An uninstall killed half-way and started again with the same record
// completes the work: the workstation ends as an uninstall that was never
// killed leaves it, every other product's usage count as it was (none is
// lowered twice), and no shared file is asked about twice.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char* const kSharedDlls = kSharedDllsKey;
const char kOdbcCore[] = "Software\\ODBC\\ODBCINST.INI\\ODBC Core";
const char kEngine[] = "SOFTWARE\\Borland\\Database Engine";
const char kQuestion[] = "Are you sure you want to uninstall Ravelin Zozuver?";
const char kDone[] = "Ravelin Zozuver is removed from your system";

std::string RecordPath() { return WindowsDirectory() + "Ravelin\\rvwunins.tal"; }
std::string ProgressPath() { return WindowsDirectory() + "Ravelin\\rvwunins.jnl"; }
// The uninstall's log lines go to the file the harness watches for a kill.
std::string WatchedLog() { return JoinPath(TempDirectory(), "stnsetup.log"); }

// The shared files the record names, in its order.
std::vector<std::string> RecordedSharedFiles() {
    std::vector<std::string> files;
    for (int number = 0;; ++number) {
        std::string file = IniValue(RecordPath(), "UsageCount", std::to_string(number));
        if (file.empty()) break;
        files.push_back(file);
    }
    return files;
}

// The lines of a registry subtree: root, the change mark (a pattern), then
// the path (a key ending in a backslash, or key|value) and anything below.
std::string Tree(const std::string& root, const std::string& mark, const std::string& path) {
    return root + " " + mark + " " + Escaped(path) + ".*";
}

// How many more product files, directories and shortcuts the record lists
// than the sample installs: each step then takes long enough for a kill
// to land inside it.
const int kExtraEntries = 1500;
const char kWorkDirectory[] = "C:\\Ravelin Work";

std::string Numbered(const char* stem, int number) {
    char name[32];
    wsprintfA(name, "%s%04d", stem, number);
    return name;
}

// The installed workstation's record gets the extra product files (made
// here), empty directories and shortcuts, as a larger installation has them.
void AddExtraEntries() {
    std::string record = RecordPath();
    std::string text = ReadTextFile(record).value_or("");
    int firstFile = 0;
    while (!IniValue(record, "Files", std::to_string(firstFile)).empty()) ++firstFile;
    int firstDir = 0;
    while (!IniValue(record, "Dirs", std::to_string(firstDir)).empty()) ++firstDir;
    int firstItem = 0;
    while (!IniValue(record, "Progman Items", std::to_string(firstItem)).empty()) ++firstItem;
    MakeDirectories(kWorkDirectory);
    std::string filesSection;
    std::string dirsSection;
    std::string itemsSection;
    for (int i = 0; i < kExtraEntries; ++i) {
        std::string file = JoinPath(kWorkDirectory, Numbered("file", i) + ".rpt");
        WriteTextFile(file, "a report\r\n");
        filesSection += std::to_string(firstFile + i) + "=" + file + "\r\n";
        std::string directory = JoinPath(kWorkDirectory, Numbered("dir", i));
        CreateDirectoryA(directory.c_str(), nullptr);
        dirsSection += std::to_string(firstDir + i) + "=" + directory + "\r\n";
        itemsSection += std::to_string(firstItem + i) + "=Ravelin Zozuver," + Numbered("Report ", i) + "\r\n";
    }
    dirsSection += std::to_string(firstDir + kExtraEntries) + "=" + kWorkDirectory + "\r\n";
    // Each section's new lines go at its end (the profile calls would take
    // a minute for so many).
    auto insert = [&text](const std::string& section, const std::string& lines) {
        size_t header = text.find("[" + section + "]");
        size_t next = text.find("\r\n[", header);
        text.insert(next == std::string::npos ? text.size() : next + 2, lines);
    };
    insert("Files", filesSection);
    insert("Dirs", dirsSection);
    insert("Progman Items", itemsSection);
    WriteTextFile(record, text);
}

// Another product's uses of what the product shares: a shared library, the
// ODBC core and the database engine, each counted once by it.
void CountOtherProducts(const SampleServer& server) {
    std::string library = SystemDirectory() + "\\rvxlat32.dll";
    CopyFileA(server.Path("STNSETUP\\rvxlat32.dll").c_str(), library.c_str(), FALSE);
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, library, 1);
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kOdbcCore, "UsageCount", 1);
    WriteRegistryString(HKEY_LOCAL_MACHINE, kOdbcCore, "Setup", "C:\\Other\\odbccore.dll");
    WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "UseCount", "1");
    WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "DLLPath", "C:\\Other\\IDAPI");
}

// How many shared files the uninstall asks about: those whose count reaches
// its last user through the record's listings.
int LastUsers() {
    std::map<std::string, int> listings;
    for (const std::string& file : RecordedSharedFiles()) ++listings[file];
    int asked = 0;
    for (const auto& [file, times] : listings) {
        std::optional<DWORD> count = ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, file);
        if (count && static_cast<int>(*count) <= times) ++asked;
    }
    return asked;
}

int TraceCount(const RunResult& run, const std::string& line) {
    return static_cast<int>(std::count(run.trace.begin(), run.trace.end(), line));
}

// The changes an install and its uninstall leave (as the round trip test
// holds them): the log copy, the uninstall's report, the backups, the old
// libraries moved aside, ODBC's INI entries, the font resource files; and in
// the registry the entries the uninstall leaves on purpose.
std::vector<std::string> LeftByARoundTrip(const std::vector<std::string>& fileChanges,
                                          const std::vector<std::string>& registryChanges) {
    std::string w = Escaped(WindowsDirectory());
    std::vector<std::string> files = {
        "\\+ " + w + "stnsetup\\.log",
        "[+~] " + w + "stnunins\\.log",
        "[+~] " + w + "rvssetup\\.ini",
        "\\+ " + w + "ODBC\\.B~1",
        "\\+ " + w + "ODBCINST\\.B~1",
        "[+~] " + w + "(win|system|odbc|odbcinst)\\.ini",
        "\\+ " + w + "Ravelin\\\\",
        "\\+ " + w + "Ravelin\\\\.*\\.ol.",
        "- " + w + "system32\\\\(rvxlat32|dxrvdb32|wbtrv32)\\.dll",
        "\\+ " + w + "fonts\\\\.*\\.fot",
        "~ " + w + "system32\\\\ctl3d32\\.dll",
        "\\+ C:\\\\AUTOEXEC\\.B~.",
        "~ C:\\\\AUTOEXEC\\.BAT",
    };
    std::vector<std::string> keys = {
        Tree("HKCU", "[+~]", "Microsoft\\Developer"),
        Tree("HKLM", "\\+", "Microsoft\\Exchange"),
        Tree("HKCU", "\\+", "Ravelin Software"),
        // The database engine's keys, which stay for the other product.
        Tree("HKLM", "\\+", "Borland\\BLW32"),
        Tree("HKLM", "\\+", "Borland\\Database Engine|CONFIGFILE01"),
        Tree("HKLM", "\\+", "Classes\\Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}"),
        Tree("HKLM", "\\+", "ODBC\\ODBC.INI"),
        Tree("HKLM", "\\+", "ODBC\\ODBCINST.INI\\ODBC Drivers\\"),
        Tree("HKLM", "\\+", "Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\"),
        Tree("HKCU", "\\+", "Microsoft\\Windows NT\\CurrentVersion\\Extensions"),
        Tree("HKCU", "\\+", "Ravelin\\"),
        Tree("HKCU", "\\+", "Ravelin\\Standins\\"),
        Tree("HKCU", ".", "Wine"),
        Tree("HKLM", ".", "Wine"),
    };
    std::vector<std::string> left = Unexpected(fileChanges, files);
    for (const std::string& line : Unexpected(registryChanges, keys)) left.push_back(line);
    return left;
}

struct KillCase {
    const char* name;
    const char* logText;        // the uninstall is killed once its log shows this
    const char* unfinished;     // a progress line the kill must come before ("": none)
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

// Yes to every shared file; the sixth question waits, so that a kill after
// the fifth answer finds the pass in the middle.
AnswerFile UninstallAnswers() {
    AnswerFile answers = AnswerFile().Box(kQuestion, "Yes").Box(kDone, "OK");
    for (int i = 1; i <= 5; ++i) answers.Dialog(900, "click 6");
    answers.Dialog(900, "wait 8000; click 6");
    for (int i = 7; i <= 40; ++i) answers.Dialog(900, "click 6");
    return answers;
}

RunResult Uninstall(SampleServer& server, const AnswerFile& answers, const char* killText) {
    RemoveFile(WatchedLog());
    SetupRun run = server.Setup();
    run.WindowsVersion("win95")
        .Uninstall(RecordPath())
        .Answers(answers)
        .Arguments("/LOG=\"" + WatchedLog() + "\"")
        .TimeoutSeconds(240);
    if (killText) run.KillWhenLogShows(killText);
    RunResult result = run.Run();
    result.log = ReadTextFile(WatchedLog()).value_or("");
    return result;
}

class KilledUninstall : public ::testing::TestWithParam<KillCase> {};

}  // namespace

TEST_P(KilledUninstall, IsCompletedByTheNextOne) {
    const KillCase& c = GetParam();
    SampleServer server = SampleServer::LayOut();
    WriteTextFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n");
    CopyTree(BuildDirectory() + "\\sample-server\\WORKSTATION\\system", SystemDirectory());
    WriteTextFile(WindowsDirectory() + "odbc.ini", "[ODBC 32 bit Data Sources]\r\n");
    WriteTextFile(WindowsDirectory() + "odbcinst.ini", "[ODBC 32 bit Drivers]\r\n");
    CountOtherProducts(server);
    std::map<std::string, std::string> countsBefore = UsageCounts();
    SoftwareRegistry registryBefore;
    FileSnapshot filesBefore = DriveCFiles();

    RunResult install = server.Setup().WindowsVersion("win95").Answers(AnswerFile::WholeInstallation()).Run();
    ASSERT_ENDED_NORMALLY(install);
    ASSERT_TRUE(FileExists(RecordPath())) << install.Describe();
    AddExtraEntries();
    int questions = LastUsers();

    RunResult killed = Uninstall(server, UninstallAnswers(), c.logText);
    ASSERT_TRUE(killed.killed) << killed.Describe();
    std::string progress = ReadTextFile(ProgressPath()).value_or("");
    ASSERT_NE(progress, "") << "no progress left\n" << killed.Describe();
    ASSERT_TRUE(FileExists(RecordPath())) << "killed too late:\n" << progress;
    if (*c.unfinished) {
        ASSERT_EQ(progress.find(c.unfinished), std::string::npos) << "killed too late:\n" << progress;
    }

    RunResult resumed = Uninstall(server, UninstallAnswers(), nullptr);
    ASSERT_ENDED_NORMALLY(resumed);
    EXPECT_TRUE(resumed.LogContains("Resuming the interrupted uninstall")) << resumed.Describe();
    EXPECT_TRUE(resumed.FindBox(kDone)) << resumed.Describe();
    // Every shared file was asked about once, by one of the two runs.
    EXPECT_EQ(TraceCount(killed, "dialog|900|closed") + TraceCount(resumed, "dialog|900|shown"), questions)
        << killed.Describe() << resumed.Describe();

    EXPECT_FALSE(FileExists(RecordPath()));
    EXPECT_FALSE(FileExists(ProgressPath()));
    EXPECT_FALSE(DirectoryExists(kWorkDirectory));
    std::map<std::string, std::string> countsAfter = UsageCounts();
    EXPECT_EQ(countsBefore, countsAfter) << "before:\n"
                                         << DescribedCounts(countsBefore) << "after:\n"
                                         << DescribedCounts(countsAfter);
    std::vector<std::string> left =
        LeftByARoundTrip(filesBefore.ChangesTo(DriveCFiles()), registryBefore.ChangesTo(SoftwareRegistry()));
    EXPECT_TRUE(left.empty()) << Joined(left);
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, KilledUninstall,
    ::testing::Values(KillCase{"DuringTheRegistrations", "Removing the registrations.", "S|registrations"},
                      KillCase{"InTheFilePass", "Removed C:\\Ravelin Work\\file0100.rpt.", "S|files"},
                      KillCase{"InTheSharedFilePass", "Removed C:\\windows\\system32\\dao3032.dll and", "S|shared"},
                      KillCase{"AtTheGroup", "Removing the uninstall entry, the engine's data", "S|group"},
                      KillCase{"AtTheDirectories", "C:\\Ravelin Work\\dir0100", ""}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// An answer file that answers dialog 900 file by file, and a kill while the
// fourth question waits: the next uninstall with the same answer file asks
// only about the files not yet decided, and each of them still gets its own
// entry (the entries of the decided files are passed over, not given to the
// next files).
TEST(KilledUninstallWithAnswers, AsksNoDecidedFileAgain) {
    SampleServer server = SampleServer::LayOut();
    CountOtherProducts(server);
    std::map<std::string, std::string> countsBefore = UsageCounts();
    RunResult install = server.Setup().WindowsVersion("win95").Answers(AnswerFile::WholeInstallation()).Run();
    ASSERT_ENDED_NORMALLY(install);
    std::vector<std::string> shared = RecordedSharedFiles();
    ASSERT_LT(7u, shared.size());
    int questions = LastUsers();

    // Yes, Yes, No; the fourth waits (the kill comes then); then Yes, Yes,
    // No, and Yes for the rest.
    AnswerFile answers = AnswerFile().Box(kQuestion, "Yes").Box(kDone, "OK");
    answers.Dialog(900, "click 6").Dialog(900, "click 6").Dialog(900, "click 7");
    answers.Dialog(900, "wait 6000; click 6").Dialog(900, "click 6").Dialog(900, "click 6").Dialog(900, "click 7");
    for (int i = 8; i <= 40; ++i) answers.Dialog(900, "click 6");

    RunResult killed = Uninstall(server, answers, ("Kept " + shared[2] + " with the usage count 0").c_str());
    ASSERT_TRUE(killed.killed) << killed.Describe();
    ASSERT_EQ(3, TraceCount(killed, "dialog|900|closed")) << killed.Describe();

    RunResult resumed = Uninstall(server, answers, nullptr);
    ASSERT_ENDED_NORMALLY(resumed);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(resumed.LogContains(shared[i] + " was decided over before the interruption")) << resumed.Describe();
    }
    EXPECT_EQ(questions - 3, TraceCount(resumed, "dialog|900|shown")) << resumed.Describe();

    // The first run's No stands; the seventh file got the seventh entry.
    for (size_t i : {2u, 6u}) {
        EXPECT_TRUE(FileExists(shared[i])) << shared[i];
        EXPECT_EQ(std::optional<DWORD>(0), ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, shared[i])) << shared[i];
    }
    for (size_t i : {0u, 1u, 3u, 4u, 5u}) {
        EXPECT_FALSE(FileExists(shared[i])) << shared[i];
        EXPECT_FALSE(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, shared[i])) << shared[i];
    }
    EXPECT_FALSE(FileExists(RecordPath()));
    EXPECT_FALSE(FileExists(ProgressPath()));
    std::map<std::string, std::string> countsAfter = UsageCounts();
    for (const auto& [entry, data] : countsBefore) {
        EXPECT_EQ(countsAfter[entry], data) << entry << "\nafter:\n" << DescribedCounts(countsAfter);
    }
}

// End-to-end: a whole installation run to its end, as a user makes it: the
// copy with its gauge and billboards, the old files moved aside, the print
// engine joined, the program group, the uninstall entry and the install
// record; and the runs that end early (Cancel in the gauge, a failure after
// the copy).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kSharedDlls[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char kUninstallEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RavelinZozuver";
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kCreateGroup[] = "Would you like to create a new Ravelin Zozuver program group?*";
const char kAddToGroup[] = "Would you like to add Ravelin Zozuver items to your existing Ravelin Zozuver group?*";
const char kComplete[] = "Setup is complete.*";
const char kTerminated[] = "You have chosen to terminate Setup prematurely.*";
const char kStopCopy[] = "Do you want to stop copying files?*";
const int kGauge = 1000;

std::string RecordPath() { return WindowsDirectory() + "Ravelin\\rvwunins.tal"; }
std::string LogCopyPath() { return WindowsDirectory() + "stnsetup.log"; }

// Continue through the dialogs, then the group question and the end.
AnswerFile FullRunAnswers(const std::string& groupAnswer = "Yes") {
    return AnswerFile()
        .Dialog(750, "click 1")
        .Dialog(300, "click 1")
        .Dialog(375, "click 1")
        .Box(kCreateGroup, groupAnswer)
        .Box(kAddToGroup, groupAnswer)
        .Box("ODBC was installed.*", "OK")
        .Box(kComplete, "No");
}

// The section names of an INI file in the order they stand.
std::vector<std::string> SectionOrder(const std::string& path) {
    std::vector<std::string> sections;
    for (const std::string& line : SplitLines(ReadTextFile(path).value_or(""))) {
        if (line.size() > 2 && line[0] == '[' && line.back() == ']') sections.push_back(line.substr(1, line.size() - 2));
    }
    return sections;
}

// The numbered entries of a record section, from 0 to the first empty one.
std::vector<std::string> Entries(const std::string& record, const std::string& section) {
    std::vector<std::string> entries;
    for (int number = 0;; ++number) {
        std::string value = IniValue(record, section, std::to_string(number));
        if (value.empty()) return entries;
        entries.push_back(value);
    }
}

std::string ProgramsFolder() { return ReadRegistryString(HKEY_CURRENT_USER, kShellFolders, "Programs").value_or(""); }

std::string ShortPath(const std::string& path) {
    char buffer[MAX_PATH];
    DWORD got = GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
    return got > 0 && got < sizeof buffer ? std::string(buffer) : path;
}

FILETIME WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// The first box whose text matches an answer pattern (a trailing '*' is a
// prefix match there).
std::optional<TraceBox> FindBox(const RunResult& result, std::string pattern) {
    if (!pattern.empty() && pattern.back() == '*') pattern.pop_back();
    return result.FindBox(pattern);
}

size_t Count(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.compare(0, prefix.size(), prefix) == 0; });
}

class FullInstallation : public ::testing::TestWithParam<std::string> {};

TEST_P(FullInstallation, ReachesItsEndWithGroupUninstallEntryAndCompleteRecord) {
    const bool windows95 = GetParam() == "win95";
    SampleServer server = SampleServer::LayOut("C:\\Ravelin Server");
    RunResult result = server.Setup().WindowsVersion(GetParam()).Answers(FullRunAnswers()).Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.LogContains("File installation is complete.")) << result.Describe();

    // The gauge, the billboard of "0 " for the whole required size, and the
    // wait dialog before and after the copy.
    EXPECT_TRUE(result.DialogShown(kGauge)) << result.Describe();
    EXPECT_EQ(Count(result.trace, "billboard|801|shown|"), 1u) << result.Describe();
    EXPECT_EQ(Count(result.trace, "dialog|700|shown"), 2u) << result.Describe();
    EXPECT_TRUE(result.LogContains("Backing up old Ravelin Zozuver files")) << result.Describe();
    EXPECT_TRUE(result.LogContains("Please Wait. Completing install...")) << result.Describe();

    // The print engine: joined, loadable, with the first piece's time; the
    // pieces are gone.
    std::string engine = JoinPath(SystemDirectory(), "rvpe32.dll");
    ASSERT_TRUE(FileExists(engine)) << result.Describe();
    EXPECT_EQ(FileVersion(engine), "4.5.0.1");
    HMODULE module = LoadLibraryA(engine.c_str());
    EXPECT_NE(module, nullptr);
    if (module) FreeLibrary(module);
    FILETIME joined = WriteTime(engine);
    FILETIME first = WriteTime(server.Path("STNSETUP\\rvpedll.00"));
    EXPECT_EQ(CompareFileTime(&joined, &first), 0);
    for (const char* piece : {"rvpedll.00", "rvpedll.01", "rvpedll.02"}) {
        EXPECT_FALSE(FileExists(JoinPath(SystemDirectory(), piece))) << piece;
    }

    // The record: the engine's sections first, then Info, SectionInstalled,
    // RaisedCounts and UsageCount.
    std::string record = RecordPath();
    ASSERT_TRUE(FileExists(record)) << result.Describe();
    EXPECT_EQ(SectionOrder(record),
              (std::vector<std::string>{"Files", "Dirs", "Progman Groups", "Progman Items", "Info", "SectionInstalled",
                                        "RaisedCounts", "UsageCount"}));
    EXPECT_EQ(IniValue(record, "Info", "TargetDir"), "C:\\Ravelin Server");
    EXPECT_EQ(IniValue(record, "Info", "NetworkInstall"), "0");
    EXPECT_EQ(IniValue(record, "Info", "SrcDir"), "C:\\Ravelin Server\\STNSETUP\\");
    EXPECT_EQ(IniValue(record, "SectionInstalled", "RVW"), "1");
    EXPECT_EQ(IniValue(record, "SectionInstalled", "Truegrid"), "0");
    EXPECT_EQ(IniValue(record, "RaisedCounts", "ODBC"), "1");
    EXPECT_EQ(IniValue(record, "RaisedCounts", "BDE"), "1");

    // Files: every entry is there, none twice, the log copy last.
    std::vector<std::string> files = Entries(record, "Files");
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back(), LogCopyPath());
    EXPECT_TRUE(FileExists(LogCopyPath()));
    std::set<std::string> distinct;
    for (const std::string& file : files) {
        EXPECT_TRUE(FileExists(file)) << file;
        EXPECT_TRUE(distinct.insert(ToLower(file)).second) << file;
    }
    EXPECT_TRUE(distinct.count(ToLower(JoinPath(SystemDirectory(), "rvxlat32.dll"))));
    EXPECT_TRUE(distinct.count(ToLower(WindowsDirectory() + "Ravelin\\dxlrv32.dll")));
    EXPECT_FALSE(distinct.count(ToLower(JoinPath(SystemDirectory(), "rvpedll.00"))));
    EXPECT_FALSE(FileExists(JoinPath(SystemDirectory(), "server.txt")));  // never copied
    EXPECT_FALSE(FileExists(JoinPath(SystemDirectory(), "tgrid32.ocx")));  // not for a workstation
    EXPECT_EQ(Entries(record, "Dirs").front(), WindowsDirectory() + "Ravelin");

    // UsageCount: numbered without gaps, Last names the last one, and each
    // SharedDLLs count is raised once per listing (rvxlat32.dll is listed by
    // two sections); rvpedll.00 stands for the joined library.
    std::vector<std::string> shared = Entries(record, "UsageCount");
    ASSERT_FALSE(shared.empty());
    EXPECT_EQ(IniValue(record, "UsageCount", "Last"), std::to_string(shared.size() - 1));
    std::map<std::string, DWORD> listings;
    for (const std::string& file : shared) {
        ++listings[file];
        EXPECT_EQ(file.find("rvpedll"), std::string::npos) << file;
    }
    EXPECT_EQ(listings[JoinPath(SystemDirectory(), "rvxlat32.dll")], 2u);
    for (const auto& [file, times] : listings) {
        EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, file).value_or(0), times) << file;
    }
    EXPECT_NE(std::find(shared.begin(), shared.end(), engine), shared.end());

    // The group, its links and the uninstall entry (the uninstaller's item
    // only on Windows NT).
    std::string group = JoinPath(ProgramsFolder(), "Ravelin Zozuver");
    EXPECT_EQ(Entries(record, "Progman Groups"), std::vector<std::string>{"Ravelin Zozuver"});
    EXPECT_TRUE(FileExists(JoinPath(group, "32-bit Ravelin Zozuver.lnk")));
    EXPECT_TRUE(FileExists(JoinPath(group, "32-bit Ravelin Query Designer.lnk")));
    EXPECT_TRUE(FileExists(JoinPath(group, "Ravelin Zozuver Readme.lnk")));
    EXPECT_TRUE(FileExists(JoinPath(group, "Ravelin Zozuver Help.lnk")));
    EXPECT_EQ(FileExists(JoinPath(group, "Ravelin Zozuver Uninstaller.lnk")), !windows95);
    std::vector<std::string> items = Entries(record, "Progman Items");
    EXPECT_NE(std::find(items.begin(), items.end(), "Ravelin Zozuver,32-bit Ravelin Zozuver"), items.end());
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallEntry, "DisplayName").value_or(""),
              "Ravelin Zozuver Workstation");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString").value_or(""),
              JoinPath(ShortPath("C:\\Ravelin Server"), "ZADERID.EXE") + " " + record);
    EXPECT_EQ(ShortPath("C:\\Ravelin Server").find(' '), std::string::npos);

    // A second run raises every count by one more and adds to the group.
    RunResult again = server.Setup().WindowsVersion(GetParam()).Answers(FullRunAnswers()).Run();
    ASSERT_ENDED_NORMALLY(again);
    EXPECT_TRUE(FindBox(again, "Would you like to add Ravelin Zozuver items*")) << again.Describe();
    for (const auto& [file, times] : listings) {
        EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, file).value_or(0), 2 * times) << file;
    }
    std::vector<std::string> sharedAgain = Entries(record, "UsageCount");
    EXPECT_EQ(sharedAgain.size(), 2 * shared.size());
    EXPECT_EQ(IniValue(record, "UsageCount", "Last"), std::to_string(sharedAgain.size() - 1));
    EXPECT_EQ(Entries(record, "Files").back(), LogCopyPath());
    EXPECT_EQ(Entries(record, "Progman Groups"), std::vector<std::string>{"Ravelin Zozuver"});
}

INSTANTIATE_TEST_SUITE_P(Versions, FullInstallation, ::testing::Values("win95", "nt40"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The uninstall entry beside its two first values: what Add/Remove Programs
// shows (maker, version, icon, place, size) and what a deployment tool runs
// (the quiet command), which then removes the whole entry.
TEST(UninstallEntry, DescribesTheInstallationAndItsQuietCommandRemovesIt) {
    SampleServer server = SampleServer::LayOut("C:\\Ravelin Server");
    RunResult result = server.Setup().WindowsVersion("nt40").Answers(FullRunAnswers()).Run();
    ASSERT_ENDED_NORMALLY(result);
    auto text = [](const char* name) {
        return ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallEntry, name).value_or("(none)");
    };
    auto number = [](const char* name) { return ReadRegistryDword(HKEY_LOCAL_MACHINE, kUninstallEntry, name); };

    // setup.exe's version resource: CompanyName "Ravelin", ProductVersion as
    // its file version.
    EXPECT_EQ(text("Publisher"), "Ravelin");
    ASSERT_FALSE(FileVersion(server.SetupProgram()).empty());
    EXPECT_EQ(text("DisplayVersion"), FileVersion(server.SetupProgram()));
    EXPECT_EQ(lstrcmpiA(text("DisplayIcon").c_str(), (server.SetupProgram() + ",0").c_str()), 0) << text("DisplayIcon");
    EXPECT_EQ(lstrcmpiA(text("InstallLocation").c_str(), "C:\\Ravelin Server"), 0) << text("InstallLocation");
    EXPECT_EQ(number("NoModify"), std::optional<DWORD>(1));
    EXPECT_EQ(number("NoRepair"), std::optional<DWORD>(1));
    std::string command = text("UninstallString");
    EXPECT_EQ(text("QuietUninstallString"), command + " /SILENT");

    // What this run copied, in kilobytes rounded up: the recorded files but
    // the log copy, which comes after the entry.
    ULONGLONG bytes = 0;
    for (const std::string& file : Entries(RecordPath(), "Files")) {
        if (lstrcmpiA(file.c_str(), LogCopyPath().c_str()) == 0) continue;
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ASSERT_TRUE(GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data)) << file;
        bytes += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    ASSERT_GT(bytes, 0u);
    EXPECT_EQ(number("EstimatedSize"), std::optional<DWORD>(static_cast<DWORD>((bytes + 1023) / 1024)));

    // The quiet command runs the uninstaller through ZADERID.EXE with no
    // question left to a person: the record and the whole entry are gone.
    size_t blank = command.find(' ');
    ASSERT_NE(blank, std::string::npos) << command;
    ProcessOutcome removed =
        RunProcess(command.substr(0, blank), text("QuietUninstallString").substr(blank + 1), "C:\\", 120);
    ASSERT_TRUE(removed.finished);
    EXPECT_EQ(removed.exitCode, 0u);
    EXPECT_FALSE(FileExists(RecordPath()));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
}

TEST(ProgramGroup, NoPutsTheDesignerAloneIntoApplications) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().WindowsVersion("nt40").Answers(FullRunAnswers("No")).Run();
    ASSERT_ENDED_NORMALLY(result);
    std::optional<TraceBox> question = FindBox(result, kCreateGroup);
    ASSERT_TRUE(question) << result.Describe();
    EXPECT_EQ(question->answer, "No");
    EXPECT_EQ(question->flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(result.LogContains("  Answer is NO.")) << result.Describe();

    std::string applications = JoinPath(ProgramsFolder(), "Applications");
    EXPECT_TRUE(FileExists(JoinPath(applications, "32-bit Ravelin Zozuver.lnk")));
    EXPECT_FALSE(FileExists(JoinPath(applications, "32-bit Ravelin Query Designer.lnk")));
    EXPECT_FALSE(DirectoryExists(JoinPath(ProgramsFolder(), "Ravelin Zozuver")));
    EXPECT_EQ(Entries(RecordPath(), "Progman Groups"), std::vector<std::string>{"Applications"});
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kUninstallEntry));
}

TEST(ProgramGroup, AGroupThatExistedBeforeIsAskedAboutAndNotRecorded) {
    SampleServer server = SampleServer::LayOut();
    MakeDirectories(JoinPath(ProgramsFolder(), "Ravelin Zozuver"));
    WriteTextFile(JoinPath(ProgramsFolder(), "Ravelin Zozuver\\other.txt"), "someone else's\r\n");
    RunResult result = server.Setup().Answers(FullRunAnswers()).Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(FindBox(result, kAddToGroup)) << result.Describe();
    EXPECT_TRUE(Entries(RecordPath(), "Progman Groups").empty());
    EXPECT_FALSE(Entries(RecordPath(), "Progman Items").empty());
}

// Cancel in the gauge asks first; No goes on to the end, Yes stops the copy:
// message 345, no record, but the log copy.
struct CancelCase {
    const char* name;
    const char* answer;
    bool stops;
};

void PrintTo(const CancelCase& cancelCase, std::ostream* out) { *out << cancelCase.name; }

class GaugeCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(GaugeCancel, AsksBeforeItStops) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup()
                           .Answers(AnswerFile()
                                        .Dialog(750, "click 1")
                                        .Dialog(300, "click 1")
                                        .Dialog(kGauge, "click 2")
                                        .Box(kStopCopy, GetParam().answer)
                                        .Box(kTerminated, "OK")
                                        .Box(kCreateGroup, "Yes")
                                        .Box("ODBC was installed.*", "OK")
                                        .Box(kComplete, "No"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);
    std::optional<TraceBox> question = FindBox(result, kStopCopy);
    ASSERT_TRUE(question) << result.Describe();
    EXPECT_EQ(question->flags, static_cast<unsigned>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(FileExists(LogCopyPath()));
    if (GetParam().stops) {
        EXPECT_TRUE(FindBox(result, kTerminated)) << result.Describe();
        EXPECT_FALSE(FileExists(RecordPath())) << result.Describe();
        EXPECT_FALSE(result.LogContains("File installation is complete.")) << result.Describe();
        EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kSharedDlls) &&
                     ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, JoinPath(SystemDirectory(), "rvxlat32.dll")));
    } else {
        EXPECT_FALSE(FindBox(result, kTerminated)) << result.Describe();
        EXPECT_TRUE(FileExists(RecordPath())) << result.Describe();
        EXPECT_EQ(Entries(RecordPath(), "Files").back(), LogCopyPath());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, GaugeCancel,
                         ::testing::Values(CancelCase{"YesStops", "Yes", true}, CancelCase{"NoGoesOn", "No", false}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// A run that fails after the copy is undone: no record is left to point at
// files the rollback removed again, and the log says what was undone.
TEST(FailureAfterTheCopy, IsRolledBackAndLeavesNoRecord) {
    SampleServer server = SampleServer::LayOut();
    // The readme key is read, checked, only at the very end.
    server.InfReplace("Readme = ", "ReadmeFile = ");
    RunResult result = server.Setup().Answers(FullRunAnswers().Box("Setup was not completed*", "OK")).Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.LogContains("File installation is complete.")) << result.Describe();
    EXPECT_TRUE(result.LogContains("changes to the workstation were undone")) << result.Describe();
    EXPECT_FALSE(FileExists(RecordPath())) << result.Describe();
    EXPECT_FALSE(FileExists(JoinPath(SystemDirectory(), "rvxlat32.dll")));
    EXPECT_TRUE(FileExists(LogCopyPath()));
}

// Old product libraries in the system directory are moved aside into the
// product Windows directory before the copy; a foreign library that matches
// a pattern but that nothing replaces stays where it is.
TEST(OldFiles, AreMovedAsideAndForeignOnesStay) {
    SampleServer server = SampleServer::LayOut();
    std::string system = SystemDirectory();
    std::string product = WindowsDirectory() + "Ravelin\\";
    WriteTextFile(JoinPath(system, "rvxlat32.dll"), "old translation library\r\n");
    WriteTextFile(JoinPath(system, "dxrvdb32.dll"), "old database library\r\n");
    WriteTextFile(JoinPath(system, "dxforeign.dll"), "another product's library\r\n");
    WriteTextFile(product + "rvxlat32.old", "an even older one\r\n");
    WriteTextFile(product + "dxlrv32.dll", "old language library\r\n");
    RunResult result = server.Setup().Answers(FullRunAnswers()).Run();
    ASSERT_ENDED_NORMALLY(result);

    EXPECT_EQ(ReadTextFile(product + "rvxlat32.ol1").value_or(""), "old translation library\r\n");
    EXPECT_EQ(ReadTextFile(product + "rvxlat32.old").value_or(""), "an even older one\r\n");
    EXPECT_EQ(ReadTextFile(product + "dxrvdb32.old").value_or(""), "old database library\r\n");
    EXPECT_EQ(ReadTextFile(product + "dxlrv32.old").value_or(""), "old language library\r\n");
    EXPECT_EQ(ReadTextFile(JoinPath(system, "dxforeign.dll")).value_or(""), "another product's library\r\n");
    EXPECT_FALSE(FileExists(product + "dxforeign.old"));
    EXPECT_FALSE(FileExists(product + "dxgi.old"));  // Wine's own
    EXPECT_EQ(FileVersion(JoinPath(system, "rvxlat32.dll")), "4.5.0.1");
    EXPECT_TRUE(result.LogContains("Renaming file: '" + JoinPath(system, "rvxlat32.dll") + "',  to: '" + product +
                                   "rvxlat32.ol1'"))
        << result.Describe();
}

}  // namespace

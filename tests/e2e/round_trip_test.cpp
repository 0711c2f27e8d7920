// End-to-end: an installation from the sample server and its uninstall, run
// as a user meets it (the uninstall through the uninstall entry's command),
// leave the workstation as it was, except for what is meant to stay.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kUninstallEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RavelinZozuver";
const char* const kSharedDlls = kSharedDllsKey;
const char kQuestion[] = "Are you sure you want to uninstall Ravelin Zozuver?";
const char kDone[] = "Ravelin Zozuver is removed from your system";

AnswerFile InstallEverything() { return AnswerFile::WholeInstallation(); }

// The lines of a registry subtree: root, the change mark (a pattern), then
// the path (a key ending in a backslash, or key|value) and anything below.
std::string Tree(const std::string& root, const std::string& mark, const std::string& path) {
    return root + " " + mark + " " + Escaped(path) + ".*";
}

// Runs the uninstall entry's command, answering as a user would: Yes, then
// the given button in dialog 900 whenever it asks, then OK.
WindowAnswerer UninstallThroughTheEntry(const std::string& version, int sharedFileAnswer, int questions) {
    std::optional<std::string> command = ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallEntry, "UninstallString");
    WindowAnswerer answers;
    if (!command) {
        ADD_FAILURE() << "no uninstall entry";
        return answers;
    }
    answers.Box(kQuestion, IDYES);
    for (int i = 0; i < questions; ++i) answers.Dialog(8273, sharedFileAnswer);
    answers.Box(kDone, IDOK);
    ProcessOutcome outcome = answers.Run(*command, 180, version);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(0u, outcome.exitCode);
    return answers;
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

}  // namespace

// What an installation leaves behind after its uninstall: exactly the
// things the uninstall does not take back.
TEST_P(RoundTrip, LeavesOnlyWhatIsMeantToStay) {
    const std::string version = GetParam();
    SampleServer server = SampleServer::LayOut();
    WriteTextFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\WINDOWS\\COMMAND\r\n");
    // An older installation's libraries, ODBC's INI files and Developer
    // Studio, as a workstation has them.
    CopyTree(BuildDirectory() + "\\sample-server\\WORKSTATION\\system", SystemDirectory());
    WriteTextFile(WindowsDirectory() + "odbc.ini", "[ODBC 32 bit Data Sources]\r\n");
    WriteTextFile(WindowsDirectory() + "odbcinst.ini", "[ODBC 32 bit Drivers]\r\n");
    WriteRegistryDword(HKEY_CURRENT_USER, "Software\\Microsoft\\Developer\\Tools", "NumTools", 0);
    WriteRegistryString(HKEY_CURRENT_USER,
                        "Software\\Microsoft\\Developer\\Build System\\Components\\Platforms\\Win32 (x86)\\Directories",
                        "Library Dirs", "C:\\MSDEV\\LIB");
    SoftwareRegistry registryBefore;
    FileSnapshot filesBefore = DriveCFiles();

    RunResult install = server.Setup().WindowsVersion(version).Answers(InstallEverything()).Run();
    ASSERT_ENDED_NORMALLY(install);
    ASSERT_TRUE(install.FindBox("Setup is complete")) << install.Describe();
    std::string record = WindowsDirectory() + "Ravelin\\rvwunins.tal";
    ASSERT_TRUE(FileExists(record)) << install.Describe();
    SoftwareRegistry registryInstalled;
    std::vector<std::string> installed = filesBefore.ChangesTo(DriveCFiles());

    WindowAnswerer answers = UninstallThroughTheEntry(version, 9472, 1);
    EXPECT_EQ(1, answers.Count("box|Ravelin Zozuver Uninstaller|" + std::string(kQuestion))) << Joined(answers.Seen());
    EXPECT_EQ(1, answers.Count("box|Ravelin Zozuver Uninstaller|" + std::string(kDone))) << Joined(answers.Seen());
    EXPECT_EQ(0, answers.Count("dialog|?")) << Joined(answers.Seen());

    std::vector<std::string> fileChanges = filesBefore.ChangesTo(DriveCFiles());
    std::vector<std::string> registryChanges = registryBefore.ChangesTo(SoftwareRegistry());
    std::string w = Escaped(WindowsDirectory());

    // Meant to stay: the log copy, the backups of the files setup changed,
    // AUTOEXEC.BAT's SHARE line (Windows 95 family), odbcinst.ini's entries,
    // the old DLLs moved aside before the copy, and the font resource files
    // made in the fonts folder (the file pass never deletes below Windows).
    std::vector<std::string> stayingFiles = {
        "\\+ " + w + "stnsetup\\.log",
        "\\+ " + w + "stnunins\\.log",  // the uninstall's own log
        "[+~] " + w + "rvssetup\\.ini",   // and its administrator status
        "\\+ " + w + "ODBC\\.B~1",
        "\\+ " + w + "ODBCINST\\.B~1",
        "~ " + w + "odbcinst\\.ini",
        "\\+ " + w + "Ravelin\\\\",
        "\\+ " + w + "Ravelin\\\\rvxlat32\\.old",
        "- " + w + "system32\\\\rvxlat32\\.dll",
        "\\+ " + w + "fonts\\\\rvbar39\\.fot",
    };
    if (version == "win95") {
        stayingFiles.push_back("\\+ C:\\\\AUTOEXEC\\.B~2");
        stayingFiles.push_back("~ C:\\\\AUTOEXEC\\.BAT");
    }
    std::vector<std::string> optionalFiles = {
        "[+~] " + w + "(win|system|odbc)\\.ini",  // emptied sections, odbc.ini's sources
        "\\+ " + w + "Ravelin\\\\.*\\.ol.",        // the other old DLLs moved aside
        "- " + w + "system32\\\\(dxrvdb32|wbtrv32)\\.dll",
        "\\+ " + w + "fonts\\\\.*\\.fot",
        "~ " + w + "system32\\\\ctl3d32\\.dll",  // start-up's copy, not the product's
    };
    std::vector<std::string> allowedFiles = stayingFiles;
    allowedFiles.insert(allowedFiles.end(), optionalFiles.begin(), optionalFiles.end());
    std::vector<std::string> leftFiles = Unexpected(fileChanges, allowedFiles);
    EXPECT_TRUE(leftFiles.empty()) << "installed:\n" << Joined(installed) << "left:\n" << Joined(leftFiles);
    std::vector<std::string> missingFiles = Unmet(fileChanges, stayingFiles);
    EXPECT_TRUE(missingFiles.empty()) << Joined(missingFiles) << "changes:\n" << Joined(fileChanges);

    // Registry: the Developer Studio tool entry and library path, the mail
    // extension, DebugMode and the type library's help directories.
    std::vector<std::string> stayingKeys = {
        Tree("HKCU", "\\+", "Microsoft\\Developer\\Tools|MenuName#0 = sz:Report Designer"),
        Tree("HKCU", "~", "Microsoft\\Developer\\Tools|NumTools"),
        Tree("HKCU", "~", "Microsoft\\Developer\\Build System\\Components\\Platforms\\Win32 (x86)\\Directories|Library Dirs"),
        Tree("HKLM", "\\+", "Microsoft\\Exchange\\Client\\Extensions|Ravelin Zozuver Extensions"),
        Tree("HKCU", "\\+", "Ravelin Software\\Ravelin Zozuver\\DatabaseOptions|DebugMode"),
        Tree("HKLM", "\\+", "Classes\\Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\\1.3\\HELPDIR|"),
        Tree("HKLM", "\\+", "Classes\\Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\\4.6\\HELPDIR|"),
    };
    std::vector<std::string> optionalKeys = {
        Tree("HKCU", "[+~]", "Microsoft\\Developer"),
        Tree("HKLM", "\\+", "Microsoft\\Exchange"),
        Tree("HKCU", "\\+", "Ravelin Software"),
        Tree("HKLM", "\\+", "Classes\\Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}"),
        Tree("HKLM", "\\+", "ODBC\\ODBC.INI"),
        Tree("HKLM", "\\+", "ODBC\\ODBCINST.INI\\ODBC Drivers\\"),
        Tree("HKLM", "\\+", "ODBC\\"),
        Tree("HKLM", "\\+", "ODBC\\ODBCINST.INI\\"),
        Tree("HKLM", "\\+", "Microsoft\\Windows\\CurrentVersion\\SharedDLLs\\"),  // the empty key
        Tree("HKCU", "\\+", "Microsoft\\Windows NT\\CurrentVersion\\Extensions"),  // Wine's WIN.INI mapping
        // Wine's own key below the database engine's, which goes with the
        // engine's tree at its last use.
        Tree("HKLM", "-", "Borland\\Database Engine"),
        Tree("HKCU", "\\+", "Ravelin\\"),  // the stand-ins' parent keys, left empty
        Tree("HKCU", "\\+", "Ravelin\\Standins\\"),
        Tree("HKCU", ".", "Wine"),
        Tree("HKLM", ".", "Wine"),
    };
    std::vector<std::string> allowedKeys = stayingKeys;
    allowedKeys.insert(allowedKeys.end(), optionalKeys.begin(), optionalKeys.end());
    std::vector<std::string> leftKeys = Unexpected(registryChanges, allowedKeys);
    EXPECT_TRUE(leftKeys.empty()) << "installed:\n"
                                  << Joined(registryBefore.ChangesTo(registryInstalled)) << "left:\n"
                                  << Joined(leftKeys);
    std::vector<std::string> missingKeys = Unmet(registryChanges, stayingKeys);
    EXPECT_TRUE(missingKeys.empty()) << Joined(missingKeys) << "changes:\n" << Joined(registryChanges);
}

INSTANTIATE_TEST_SUITE_P(Platforms, RoundTrip, ::testing::Values("win95", "nt40"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "win95" ? std::string("Windows95")
                                                                       : std::string("WindowsNT4");
                         });

// Marks every file below the directory read-only, as a CD or a server
// directory that the workstations may only read shows them.
void MarkTreeReadOnly(const std::string& directory) {
    FileSnapshot tree = FileSnapshot::Take(directory);
    for (const auto& [path, entry] : tree.Entries()) {
        if (path.back() == '\\') continue;  // a directory
        SetFileAttributesA(path.c_str(), GetFileAttributesA(path.c_str()) | FILE_ATTRIBUTE_READONLY);
    }
}

// From a server whose files are all read-only, the installed files are
// not, and the uninstall removes every file the record lists except the
// log copy, which stays.
TEST(RoundTripFromReadOnlyServer, RemovesEveryInstalledFile) {
    SampleServer server = SampleServer::LayOut();
    MarkTreeReadOnly(server.NetworkDirectory());
    RunResult install = server.Setup().WindowsVersion("win95").Answers(InstallEverything()).Run();
    ASSERT_ENDED_NORMALLY(install);
    std::string record = WindowsDirectory() + "Ravelin\\rvwunins.tal";
    std::vector<std::string> files;
    for (int number = 0;; ++number) {
        std::string file = IniValue(record, "Files", std::to_string(number));
        if (file.empty()) break;
        files.push_back(file);
    }
    ASSERT_LT(10u, files.size()) << install.Describe();
    for (const std::string& file : files) {
        DWORD attributes = GetFileAttributesA(file.c_str());
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, attributes) << file;
        EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY) << file << " is read-only";
    }

    WindowAnswerer answers = UninstallThroughTheEntry("win95", 9472, 1);
    std::string logCopy = WindowsDirectory() + "stnsetup.log";
    for (const std::string& file : files) {
        if (lstrcmpiA(file.c_str(), logCopy.c_str()) == 0) {
            EXPECT_TRUE(FileExists(file)) << "the log copy stays";
        } else {
            EXPECT_FALSE(FileExists(file)) << file << " is left\n" << Joined(answers.Seen());
        }
    }
    EXPECT_FALSE(FileExists(record));
}

// Two installations, each followed by its uninstall: every count returns to
// where it started, and a shared file that another product counts stays.
TEST(RoundTripTwice, CountsReturnToWhereTheyStarted) {
    SampleServer server = SampleServer::LayOut();
    std::string other = SystemDirectory() + "\\rvxlat32.dll";
    ASSERT_TRUE(CopyFileA(server.Path("STNSETUP\\rvxlat32.dll").c_str(), other.c_str(), FALSE));
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, other, 1);  // another product's use
    std::map<std::string, std::string> before = UsageCounts();

    for (int run = 1; run <= 2; ++run) {
        RunResult install = server.Setup().WindowsVersion("win95").Answers(InstallEverything()).Run();
        ASSERT_ENDED_NORMALLY(install);
        std::map<std::string, std::string> installed = UsageCounts();
        ASSERT_NE(before, installed) << "run " << run;
        // Two sections list it: counted once per section.
        EXPECT_LT(1u, ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, other).value_or(0)) << "run " << run;

        WindowAnswerer answers = UninstallThroughTheEntry("win95", 9472, 1);
        std::map<std::string, std::string> after = UsageCounts();
        EXPECT_EQ(before, after) << "run " << run << "\nbefore:\n"
                                 << DescribedCounts(before) << "installed:\n"
                                 << DescribedCounts(installed) << "after:\n"
                                 << DescribedCounts(after) << Joined(answers.Seen());
        EXPECT_TRUE(FileExists(other)) << "run " << run;
        EXPECT_EQ(std::optional<DWORD>(1), ReadRegistryDword(HKEY_LOCAL_MACHINE, kSharedDlls, other)) << "run " << run;
    }
}

// Another product counts the ODBC core once with values of its own, and
// takes .qry over after our installation: our install and uninstall leave
// its core key, count and values as they were, and .qry with it.
TEST(RoundTripBesideAnotherProduct, KeepsItsOdbcCoreAndItsQueryType) {
    const char core[] = "Software\\ODBC\\ODBCINST.INI\\ODBC Core";
    SampleServer server = SampleServer::LayOut();
    WriteRegistryDword(HKEY_LOCAL_MACHINE, core, "UsageCount", 1);
    WriteRegistryString(HKEY_LOCAL_MACHINE, core, "Setup", "C:\\Other\\odbccore.dll");
    WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(core) + "\\Other", "Version", "3.0");
    RegistrySnapshot coreBefore = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, core);

    RunResult install = server.Setup().WindowsVersion("win95").Answers(InstallEverything()).Run();
    ASSERT_ENDED_NORMALLY(install);
    ASSERT_EQ(std::optional<std::string>("RavelinQuery"), ReadRegistryString(HKEY_CLASSES_ROOT, ".qry", ""))
        << install.Describe();
    EXPECT_EQ(std::optional<DWORD>(2), ReadRegistryDword(HKEY_LOCAL_MACHINE, core, "UsageCount"));

    // The other program takes .qry over.
    WriteRegistryString(HKEY_CLASSES_ROOT, ".qry", "", "OtherQuery");
    WriteRegistryString(HKEY_CLASSES_ROOT, "OtherQuery\\shell\\open\\command", "", "C:\\Other\\query.exe %1");
    WriteProfileStringA("Extensions", "qry", "C:\\Other\\query.exe ^.qry");
    RegistrySnapshot queryBefore = RegistrySnapshot::Take(HKEY_CLASSES_ROOT, ".qry");

    WindowAnswerer answers = UninstallThroughTheEntry("win95", 9472, 1);

    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, core)) << Joined(answers.Seen());
    std::vector<std::string> coreChanges = coreBefore.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, core));
    EXPECT_TRUE(coreChanges.empty()) << Joined(coreChanges);
    std::vector<std::string> queryChanges = queryBefore.ChangesTo(RegistrySnapshot::Take(HKEY_CLASSES_ROOT, ".qry"));
    EXPECT_TRUE(queryChanges.empty()) << Joined(queryChanges);
    EXPECT_EQ(std::optional<std::string>("OtherQuery"), ReadRegistryString(HKEY_CLASSES_ROOT, ".qry", ""));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, "OtherQuery"));
    char entry[64];
    GetProfileStringA("Extensions", "qry", "", entry, sizeof entry);
    EXPECT_STREQ("C:\\Other\\query.exe ^.qry", entry);
    // Ours of the same set is gone.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "RavelinQuery"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".rpt"));
}

// Another product counts a shared file of ours as the text "7": the install
// neither reads it as a number nor rewrites it, and the uninstall does not
// release it, so the file stays, counted as that product left it.
TEST(RoundTripWithAForeignCount, LeavesTheTextCountAndItsFile) {
    SampleServer server = SampleServer::LayOut();
    std::string other = SystemDirectory() + "\\rvxlat32.dll";
    ASSERT_TRUE(CopyFileA(server.Path("STNSETUP\\rvxlat32.dll").c_str(), other.c_str(), FALSE));
    WriteRegistryString(HKEY_LOCAL_MACHINE, kSharedDlls, other, "7");
    // The value's type and data as the snapshot tells them ("" when gone).
    auto stored = [&other]() {
        RegistrySnapshot shared = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kSharedDlls);
        for (const auto& [entry, data] : shared.Entries()) {
            if (lstrcmpiA(entry.c_str(), ("|" + other).c_str()) == 0) return data;
        }
        return std::string();
    };
    const std::string before = stored();
    ASSERT_NE(before, "");

    RunResult install = server.Setup().WindowsVersion("win95").Answers(InstallEverything()).Run();
    ASSERT_ENDED_NORMALLY(install);
    EXPECT_EQ(before, stored());
    auto lower = [](std::string text) {
        CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
        return text;
    };
    EXPECT_NE(lower(install.log).find(lower(other)), std::string::npos) << install.log;

    WindowAnswerer answers = UninstallThroughTheEntry("win95", 9472, 1);
    EXPECT_TRUE(FileExists(other)) << Joined(answers.Seen());
    EXPECT_EQ(std::optional<std::string>("7"), ReadRegistryString(HKEY_LOCAL_MACHINE, kSharedDlls, other));
    EXPECT_EQ(before, stored());
}

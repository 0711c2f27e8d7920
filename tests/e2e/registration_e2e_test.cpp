// End-to-end: the registrations of a whole installation run from the sample
// server, read back from the registry and the INI files as tables.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kDrivers[] = "SOFTWARE\\ODBC\\ODBCINST.INI";
const char kStandins[] = "Software\\Ravelin\\Standins";
const char kConfigRecord[] = "Software\\Ravelin\\Standins\\ConfigDSN\\rvtxts32.dll";
const char kTools[] = "Software\\Microsoft\\Developer\\Tools";
const char kDirectories[] =
    "Software\\Microsoft\\Developer\\Build System\\Components\\Platforms\\Win32 (x86)\\Directories";
// Two versions under one type library id. A successful registration of the control is expected to
// set both, a failed one neither.
const char kHelpDir13[] = "Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\\1.3\\HELPDIR";
const char kHelpDir46[] = "Typelib\\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\\4.6\\HELPDIR";
// The old type library id differs from the one in the HELPDIR paths, so removing these old keys
// leaves the new help directories alone.
const char kOldControlClass[] = "CLSID\\{7E5B4411-31C6-11D0-B1F2-0060973A4C15}";
const char kOldTypeLibrary[] = "TypeLib\\{7E5B4410-31C6-11D0-B1F2-0060973A4C15}";
// Kept in the order the log shows, dao3032.dll first and msxb3032.dll last. The log check in the
// first test counts on there being six: a seventh library moves its fixed offset by two lines.
const char* const kDataAccess[] = {"dao3032.dll",  "msrd2x32.dll", "msxl3032.dll",
                                   "mspx3032.dll", "mstx3032.dll", "msxb3032.dll"};

// Every dialog continued, the group accepted, the readme declined.
AnswerFile ContinueEverywhere() {
    // The test with the unticked control repeats this script with another answer for dialog 300,
    // so a new dialog or box has to be added in both places.
    return AnswerFile()
        .Dialog(750, "click 1")
        .Dialog(300, "click 1")
        .Box("Would you like to create a new*", "Yes")
        .Box("Would you like to add *", "Yes")
        .Box("ODBC was installed.*", "OK")
        .Box("Setup is complete.*", "No");
}

// Matches whole lines exactly, not parts of them. Passing an earlier result as from also proves
// order, since a line that stands before that point is not found.
size_t IndexOf(const std::vector<std::string>& lines, const std::string& line, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i] == line) return i;
    }
    // The largest size_t value, so adding an offset to it wraps round to the start of the log.
    // Callers assert that the line was found before they index from it.
    return std::string::npos;
}

// The workstation before the run: a second installation's SQL driver, the
// Access driver served by the setup stand-in (Windows loads Setup, Wine 8
// Driver), Developer Studio for this user, and the control's old keys.
void PrepareWorkstation(const SampleServer& server) {
    // A count above zero shows whether the run raises the existing value, 2 to 3, or overwrites it
    // with 1.
    WriteRegistryDword(HKEY_LOCAL_MACHINE, std::string(kDrivers) + "\\Ravelin SQL Driver", "UsageCount", 2);
    for (const char* value : {"Setup", "Driver"}) {
        // The value names are the ones ODBC reads to find a driver's libraries. The key's last
        // part must stay the exact driver name, since the sample data source is later expected to
        // name it.
        WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kDrivers) + "\\Microsoft Access Driver (*.mdb)", value,
                            server.Path("STNSETUP\\rvtxts32.dll"));
    }
    // The count is also the next free index: with 0 here the run's entry becomes MenuName#0 and
    // the count 1.
    WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 0);
    WriteRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs", "C:\\VC\\lib");
    // Written as a subkey, so the later check holds only if the class key goes together with what
    // lies below it. RegDeleteKey on Windows NT refuses a key that still has subkeys.
    WriteRegistryString(HKEY_CLASSES_ROOT, std::string(kOldControlClass) + "\\InprocServer32", "", "old.ocx");
    WriteRegistryString(HKEY_CLASSES_ROOT, kOldTypeLibrary, "", "old");
}

// One run feeds all the checks. They are mostly EXPECTs, so a single run reports every mismatch;
// ASSERT is kept for results that later lines depend on.
TEST(Registration, AWholeRunRegistersEverythingTheServerHolds) {
    SampleServer server = SampleServer::LayOut();
    PrepareWorkstation(server);
    RunResult result = server.Setup().Answers(ContinueEverywhere()).Run();
    ASSERT_ENDED_NORMALLY(result);
    // Two roots for the expected paths: programs, help and sample data stay in the network
    // directory, while drivers and self-registering libraries are expected in the system
    // directory.
    std::string network = server.NetworkDirectory();
    std::string system = SystemDirectory();

    // ODBC drivers: a new key starts at 1, an existing count of 2 becomes 3.
    struct DriverRow {
        const char* description;
        // The value expected after the run, not the amount added.
        DWORD count;
        const char* setup;
        const char* driver;
    };
    // The first row has no key before the run, the second has the prepared count of 2. The type is
    // spelled out in each element because a range-for cannot deduce it from bare braces.
    for (const DriverRow& row : {DriverRow{"Ravelin Text Driver", 1, "rvtxts32.dll", "rvtxt32.dll"},
                                 DriverRow{"Ravelin SQL Driver", 3, "rvsqls32.dll", "rvsql32.dll"}}) {
        SCOPED_TRACE(row.description);
        std::string key = std::string(kDrivers) + "\\" + row.description;
        // Compared as an optional, so a missing value fails instead of passing for some default
        // number.
        EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount"), std::optional<DWORD>(row.count));
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, "Setup"), std::optional<std::string>(JoinPath(system, row.setup)));
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, "Driver"), std::optional<std::string>(JoinPath(system, row.driver)));
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kDrivers) + "\\ODBC Drivers", row.description),
                  std::optional<std::string>("Installed"));
        // The INI side names the same driver with a suffix: "Ravelin Text Driver" becomes the
        // section "Ravelin Text Driver (32 bit)", and that full name is also the entry in the list
        // of drivers.
        std::string section = std::string(row.description) + " (32 bit)";
        EXPECT_EQ(OdbcInst(section, "Setup"), JoinPath(system, row.setup));
        EXPECT_EQ(OdbcInst(section, "32Bit"), "1");
        EXPECT_EQ(OdbcInst("ODBC 32 bit Drivers", section), "Installed");
    }
    // Data sources: the list's, except "*"; the sample through the Access
    // driver's setup library, with the network directory current.
    EXPECT_EQ(DataSourceDriver("RVSS"), std::optional<std::string>("Ravelin SQL Driver"));
    EXPECT_EQ(DataSourceDriver("RVTEXT"), std::optional<std::string>("Ravelin Text Driver"));
    EXPECT_FALSE(DataSourceDriver("RVDB2"));
    EXPECT_EQ(DataSourceDriver("Fennick sample data"), std::optional<std::string>("Microsoft Access Driver (*.mdb)"));
    // ConfigDSN takes its attributes as a list of null-terminated pairs. In the record each pair
    // ends with a bar, the last one included.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "Attributes"),
              std::optional<std::string>("DSN=Fennick sample data|DBQ=" + network + "\\fennick.mdb|"));
    // Windows paths ignore case, so both sides are lowered. A missing value becomes an empty
    // string and fails the comparison instead of throwing or being read while empty.
    EXPECT_EQ(ToLower(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "CurrentDirectory").value_or("")),
              ToLower(network));

    // Self-registration: the control and the six libraries, from the system
    // directory; the control's old keys gone, its help directory set.
    EXPECT_EQ(ToLower(ReadRegistryString(HKEY_CURRENT_USER, std::string(kStandins) + "\\ravlin32.ocx", "Path").value_or("")),
              ToLower(JoinPath(system, "ravlin32.ocx")));
    for (const char* library : kDataAccess) {
        EXPECT_EQ(ToLower(ReadRegistryString(HKEY_CURRENT_USER, std::string(kStandins) + "\\" + library, "Path").value_or("")),
                  ToLower(JoinPath(system, library)))
            << library;
    }
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kOldControlClass));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kOldTypeLibrary));
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kHelpDir13, ""), std::optional<std::string>(network));
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kHelpDir46, ""), std::optional<std::string>(network));

    // Document types and the chart server.
    struct TypeRow {
        // Without the dot, which the loop adds: "rpt" is looked up as ".rpt".
        const char* extension;
        const char* type;
        const char* program;
    };
    for (const TypeRow& row : {TypeRow{"rpt", "RavelinZozuver", "rvw32.exe"}, TypeRow{"rpc", "RavelinZozuver", "rvw32.exe"},
                               TypeRow{"rpl", "RavelinZozuver", "rvw32.exe"}, TypeRow{"qry", "RavelinQuery", "rvq32.exe"},
                               TypeRow{"dc5", "RavelinDictionaries", "rvd32.exe"},
                               TypeRow{"3df", "Ravelin.Chart", "rvchart.exe"}}) {
        SCOPED_TRACE(row.extension);
        // Follows the two steps the shell takes: the extension's default value names a type, and
        // that type's open command names the program. Three extensions share RavelinZozuver and so
        // must agree on rvw32.exe.
        EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, std::string(".") + row.extension, ""),
                  std::optional<std::string>(row.type));
        // The quotes round both the program and %1 are part of the expected value; without them a
        // path with blanks would fall apart into several arguments.
        EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, std::string(row.type) + "\\shell\\open\\command", ""),
                  std::optional<std::string>("\"" + JoinPath(network, row.program) + "\" \"%1\""));
    }
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, "RavelinZozuver", ""), std::optional<std::string>("Ravelin Zozuver"));
    EXPECT_EQ(IniValue(WindowsDirectory() + "RVChart.INI", "Win3d", "DATA_PATH"), network);

    // Mail client, Developer Studio, the product's own settings.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Exchange\\Client\\Extensions",
                                 "Ravelin Zozuver Extensions"),
              std::optional<std::string>("4.0;" + WindowsDirectory() + "Ravelin\\rvext32.dll;;01000000000100;1100010"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kTools, "MenuName#0"), std::optional<std::string>("Report Designer"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kTools, "PathName#0"),
              std::optional<std::string>(JoinPath(network, "rvw32.exe")));
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools"), std::optional<DWORD>(1));
    // The network directory goes in front of the existing entry, so it is searched first and the
    // old path is kept.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs"),
              std::optional<std::string>(network + ";C:\\VC\\lib"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Ravelin Software\\Access Extensions", "Extensions"),
              std::optional<std::string>("mdb"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Ravelin Software\\Ravelin Zozuver\\DatabaseOptions",
                                 "DebugMode"),
              std::optional<std::string>("Yes"));

    // The log: the two phases in order, each registration with its lines.
    std::vector<std::string> lines = result.LogLines();
    size_t config = IndexOf(lines, "Starting calls of other configuration programs.");
    // Has to stop the test here: the lines below index relative to config.
    ASSERT_NE(config, std::string::npos) << result.Describe();
    EXPECT_EQ(lines[config - 1], "");
    std::string control = JoinPath(system, "ravlin32.ocx");
    EXPECT_EQ(lines[config + 1], "Registering " + control + ".");
    EXPECT_EQ(lines[config + 2], control + " registered successfully.");
    EXPECT_EQ(lines[config + 3], "Registering " + JoinPath(system, "dao3032.dll") + ".");
    size_t ini = IndexOf(lines, "Starting INI file updating.", config);
    ASSERT_NE(ini, std::string::npos) << result.Describe();
    // Each registration logs two lines, so the control takes offsets 1 and 2 and the six libraries
    // 3 to 14; the success line of the last one is therefore at 2 + 6 * 2 = 14.
    EXPECT_EQ(lines[config + 14], JoinPath(system, "msxb3032.dll") + " registered successfully.");
    size_t odbc = IndexOf(lines, "Updating ODBC INI files.", ini);
    EXPECT_NE(odbc, std::string::npos) << result.Describe();
    EXPECT_TRUE(result.FindBox("ODBC was installed.")) << result.Describe();
}

// Tells settings that must not pile up from counts that must. The tool entry and the library
// directory stay single after two runs, while the driver's usage count rises with each
// installation.
TEST(Registration, ASecondRunLeavesOneToolEntryAndTheLibraryPathAsItWas) {
    SampleServer server = SampleServer::LayOut();
    WriteRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools", 0);
    WriteRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs", "C:\\VC\\lib");
    ASSERT_ENDED_NORMALLY(server.Setup().Answers(ContinueEverywhere()).Run());
    RunResult second = server.Setup().Answers(ContinueEverywhere()).Run();
    ASSERT_ENDED_NORMALLY(second);

    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kTools, "NumTools"), std::optional<DWORD>(1));
    // Index 1 is where a duplicate entry would go after the first run's MenuName#0.
    EXPECT_FALSE(ReadRegistryString(HKEY_CURRENT_USER, kTools, "MenuName#1"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs"),
              std::optional<std::string>(server.NetworkDirectory() + ";C:\\VC\\lib"));
    // No count was prepared in this test, so the first run sets 1 and the second makes it 2.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, std::string(kDrivers) + "\\Ravelin Text Driver", "UsageCount"),
              std::optional<DWORD>(2));
}

TEST(Registration, NetworkInstallTakesDriversAndLibrariesFromTheNetworkDirectory) {
    SampleServer server = SampleServer::LayOut();
    // Must come before the run, which reads the setting from the server.
    server.Setting("Setup", "NetworkInstall", "1");
    RunResult result = server.Setup().Answers(ContinueEverywhere()).Run();
    ASSERT_ENDED_NORMALLY(result);
    std::string network = server.NetworkDirectory();

    std::string text = std::string(kDrivers) + "\\Ravelin Text Driver";
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, text, "Setup"), std::optional<std::string>(JoinPath(network, "rvtxts32.dll")));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, text, "Driver"), std::optional<std::string>(JoinPath(network, "rvtxt32.dll")));
    for (const char* library : kDataAccess) {
        EXPECT_EQ(ToLower(ReadRegistryString(HKEY_CURRENT_USER, std::string(kStandins) + "\\" + library, "Path").value_or("")),
                  ToLower(JoinPath(network, library)))
            << library;
    }
    // The control is the exception: even in a network installation it is registered from the
    // system directory.
    EXPECT_EQ(ToLower(ReadRegistryString(HKEY_CURRENT_USER, std::string(kStandins) + "\\ravlin32.ocx", "Path").value_or("")),
              ToLower(JoinPath(SystemDirectory(), "ravlin32.ocx")));
}

TEST(Registration, AFailingControlIsLoggedAndGetsNoHelpDirectory) {
    SampleServer server = SampleServer::LayOut();
    // The stand-in fails when its ".fail" marker lies beside it.
    WriteTextFile(JoinPath(SystemDirectory(), "ravlin32.fail"), "");
    RunResult result = server.Setup().Answers(ContinueEverywhere()).Run();
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.LogContains("  Cannot register " + JoinPath(SystemDirectory(), "ravlin32.ocx") + "."))
        << result.Describe();
    // The help directories depend on the control's successful registration, so neither version may
    // have one here.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kHelpDir13));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kHelpDir46));
    // One failure does not end the phase: the data access libraries, which come after the control,
    // are still registered.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, std::string(kStandins) + "\\dao3032.dll"));
}

TEST(Registration, WithTheControlUntickedItsOldKeysStayAndTheLibrariesAreStillRegistered) {
    SampleServer server = SampleServer::LayOut();
    PrepareWorkstation(server);
    // "Report Control" is the tenth entry of dialog 300's top level.
    RunResult result = server.Setup()
                           .Answers(AnswerFile()
                                        .Dialog(750, "click 1")
                                        .Dialog(300, "uncheck 411; click 1")
                                        .Box("Would you like to create a new*", "Yes")
                                        .Box("Would you like to add *", "Yes")
                                        .Box("ODBC was installed.*", "OK")
                                        .Box("Setup is complete.*", "No"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);
    // Removing the old keys belongs to installing the new control. Without it they must stay, or a
    // control that still works would lose its registration.
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kOldControlClass));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, kOldTypeLibrary));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, std::string(kStandins) + "\\ravlin32.ocx"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kHelpDir13));
    for (const char* library : kDataAccess) {
        EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, std::string(kStandins) + "\\" + library)) << library;
    }
}

TEST(Registration, WithoutTheLinkLibraryTheLibraryPathIsUntouched) {
    SampleServer server = SampleServer::LayOut();
    // Taken from the server before the run. With this file present the same starting value would
    // get the network directory in front of it, as the tests above show.
    server.RemoveFile("rvpe32m.lib");
    WriteRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs", "C:\\VC\\lib");
    ASSERT_ENDED_NORMALLY(server.Setup().Answers(ContinueEverywhere()).Run());
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kDirectories, "Library Dirs"), std::optional<std::string>("C:\\VC\\lib"));
}

// For an unquoted command line Windows tries the path up to each blank in turn, so "C:\Ravelin
// Server\rvw32.exe" would first be tried as C:\Ravelin.exe. The decoy placed there turns a missing
// quote into a wrong program instead of a lucky start.
TEST(Registration, AServerPathWithBlanksOpensDocumentsThroughTheShell) {
    SampleServer server = SampleServer::LayOut("C:\\Ravelin Server");
    // An unquoted command line would start this one instead.
    ASSERT_TRUE(CopyFileA(server.Path("rvq32.exe").c_str(), "C:\\Ravelin.exe", FALSE));
    ASSERT_ENDED_NORMALLY(server.Setup().Answers(ContinueEverywhere()).Run());

    // Blanks in the directory and in the file name test the quotes round %1, separately from those
    // round the program.
    std::string document = "C:\\My Reports\\sales by region.rpt";
    WriteTextFile(document, "a report\r\n");
    std::string startLog = TempDirectory() + "started.txt";
    std::vector<std::string> started;
    // A fatal failure inside a helper only returns from that helper; this wrapper ends the test as
    // well, before the list is used.
    ASSERT_NO_FATAL_FAILURE(OpenThroughTheShell(document, startLog, &started));
    // Exactly one start: a second line would mean that the document was opened twice or split up.
    // It also guards the access to element 0.
    ASSERT_EQ(started.size(), 1u);
    // The program's name is the part before the first bar. Should there be no bar, substr yields
    // the whole line and the comparison fails with that text shown.
    EXPECT_EQ(started[0].substr(0, started[0].find('|')), "rvw32.exe");
    EXPECT_NE(started[0].find("\"" + document + "\""), std::string::npos) << started[0];
}

}  // namespace

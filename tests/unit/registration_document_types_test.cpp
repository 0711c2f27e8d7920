// Document types, the chart server and their removal on the real registry,
// WIN.INI and RVChart.INI of the test's Wine prefix; the registered command
// line opening a document through the shell.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "registration/access_extensions.h"
#include "registration/chart_server.h"
#include "registration/document_types.h"
#include "registration/product_document_types.h"
#include "tests/unit/registration_test_support.h"

using namespace harness;

namespace {

const char kChartClass[] = "CLSID\\{3F28A9C4-5D17-11D0-A3B6-00A0C91E2F58}";
const char kAccessKey[] = "Software\\Ravelin Software\\Access Extensions";

struct TypeRow {
    const char* extension;
    const char* typeName;
    const char* program;
};
const TypeRow kProductTypes[] = {{"rpt", "RavelinZozuver", "rvw32.exe"},
                                 {"rpc", "RavelinZozuver", "rvw32.exe"},
                                 {"rpl", "RavelinZozuver", "rvw32.exe"},
                                 {"qry", "RavelinQuery", "rvq32.exe"},
                                 {"dc5", "RavelinDictionaries", "rvd32.exe"}};

std::optional<std::string> Default(const std::string& key) { return ReadRegistryString(HKEY_CLASSES_ROOT, key, ""); }

std::string WinIni(const char* key) {
    char value[64];
    GetProfileStringA("Extensions", key, "<none>", value, sizeof value);
    return value;
}

class DocumentTypesTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        for (const TypeRow& row : kProductTypes) {
            DeleteRegistryTree(HKEY_CLASSES_ROOT, std::string(".") + row.extension);
            DeleteRegistryTree(HKEY_CLASSES_ROOT, row.typeName);
        }
        DeleteRegistryTree(HKEY_CLASSES_ROOT, ".3df");
        DeleteRegistryTree(HKEY_CLASSES_ROOT, "Ravelin.Chart");
        DeleteRegistryTree(HKEY_CLASSES_ROOT, kChartClass);
        RemoveFile(WinDir() + "RVChart.INI");
        for (const char* program : {"rvw32.exe", "rvq32.exe", "rvd32.exe", "rvchart.exe"}) {
            CopyStandin(program, network_);
        }
        UseApplicationName("Ravelin Zozuver");
    }

    void UseApplicationName(const std::string& name) {
        std::string directory = TempDirectory() + "doctypes_settings\\";
        WriteTextFile(directory + "rvwsetup.ini", "[Setup]\r\nApplicationName=" + name + "\r\n");
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, (directory + "rvwsetup.ini").c_str());
        ReadSettings(directory.c_str());
    }
};

// Which programs are present decides which types are registered.
struct PresenceCase {
    const char* name;
    std::vector<std::string> missing;
    std::vector<std::string> expectedExtensions;
};

class Presence : public DocumentTypesTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(Presence, OnlyTypesOfPresentProgramsAreRegistered) {
    for (const std::string& program : GetParam().missing) RemoveFile(JoinPath(network_, program));
    RegisterProductDocumentTypes(network_.c_str());
    std::vector<std::string> registered;
    for (const char* extension : {"rpt", "rpc", "rpl", "qry", "dc5", "3df"}) {
        if (RegistryKeyExists(HKEY_CLASSES_ROOT, std::string(".") + extension)) registered.push_back(extension);
    }
    EXPECT_EQ(registered, GetParam().expectedExtensions);
    EXPECT_EQ(FileExists(WinDir() + "RVChart.INI"), FileExists(JoinPath(network_, "rvchart.exe")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Presence,
    ::testing::Values(PresenceCase{"All", {}, {"rpt", "rpc", "rpl", "qry", "dc5", "3df"}},
                      PresenceCase{"NoQueryDesigner", {"rvq32.exe"}, {"rpt", "rpc", "rpl", "dc5", "3df"}},
                      PresenceCase{"NoChartServer", {"rvchart.exe"}, {"rpt", "rpc", "rpl", "qry", "dc5"}},
                      PresenceCase{"NoProgramAtAll",
                                   {"rvw32.exe", "rvq32.exe", "rvd32.exe", "rvchart.exe"},
                                   {}}),
    [](const ::testing::TestParamInfo<PresenceCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentTypesTest, KeysOfATypeWithQuotedCommandLines) {
    UseApplicationName("Fennick Reports");
    RegisterProductDocumentTypes(network_.c_str());
    for (const TypeRow& row : kProductTypes) {
        SCOPED_TRACE(row.extension);
        std::string program = JoinPath(network_, row.program);
        std::string type = row.typeName;
        EXPECT_EQ(Default(std::string(".") + row.extension), std::optional<std::string>(type));
        EXPECT_EQ(Default(type + "\\DefaultIcon"), std::optional<std::string>(program + ",0"));
        EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, type + "\\shell\\open"));
        EXPECT_EQ(Default(type + "\\shell\\open\\command"),
                  std::optional<std::string>("\"" + program + "\" \"%1\""));
    }
    EXPECT_EQ(Default("RavelinZozuver"), std::optional<std::string>("Fennick Reports"));
    EXPECT_EQ(Default("RavelinQuery"), std::optional<std::string>("Ravelin Query"));
    EXPECT_EQ(Default("RavelinDictionaries"), std::optional<std::string>("Ravelin Dictionaries"));
}

TEST_F(DocumentTypesTest, ProgramPathWithBlanksOpensTheDocumentThroughTheShell) {
    // Unquoted, "C:\Ravelin Server\rvw32.exe %1" would start C:\Ravelin.exe.
    std::string server = "C:\\Ravelin Server";
    CopyStandin("rvw32.exe", server);
    ASSERT_TRUE(CopyFileA(JoinPath(network_, "rvq32.exe").c_str(), "C:\\Ravelin.exe", FALSE));
    std::string document = "C:\\Ravelin Reports\\sales by region.rpt";
    WriteTextFile(document, "a report\r\n");
    std::string startLog = TempDirectory() + "doctypes_started.txt";
    RemoveFile(startLog);
    SetEnvironmentVariableA("RAVELIN_STANDIN_LOG", startLog.c_str());

    RegisterDocumentType("rpt", "RavelinZozuver", "Ravelin Zozuver", JoinPath(server, "rvw32.exe").c_str());
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = document.c_str();
    info.nShow = SW_HIDE;
    ASSERT_TRUE(ShellExecuteExA(&info));
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    SetEnvironmentVariableA("RAVELIN_STANDIN_LOG", nullptr);

    std::vector<std::string> started = SplitLines(ReadTextFile(startLog).value_or(""));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].substr(0, started[0].find('|')), "rvw32.exe");
    EXPECT_NE(started[0].find("\"" + document + "\""), std::string::npos) << started[0];
    DeleteFileA("C:\\Ravelin.exe");
}

TEST_F(DocumentTypesTest, ChartServerIniKeepsOtherKeysAndTheClassIsRegistered) {
    WriteTextFile(WinDir() + "RVChart.INI",
                  "[Win3d]\r\nDATA_PATH=C:\\old\r\nColours=256\r\n[FrameWindow]\r\nleft=100\r\n"
                  "[Printing]\r\nMargins=10\r\n");
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, "RVChart.INI");
    std::string chart = JoinPath(network_, "rvchart.exe");

    ConfigureChartServer(chart.c_str(), network_.c_str());

    struct IniRow {
        const char* section;
        const char* key;
        std::string value;
    };
    std::string ini = WinDir() + "RVChart.INI";
    for (const IniRow& row : {IniRow{"Win3d", "DATA_PATH", network_}, IniRow{"Win3d", "Colours", "256"},
                              IniRow{"FrameWindow", "WindowState", "MAXIMIZED"}, IniRow{"FrameWindow", "left", "4"},
                              IniRow{"FrameWindow", "top", "4"}, IniRow{"FrameWindow", "right", "640"},
                              IniRow{"FrameWindow", "bottom", "480"}, IniRow{"Printing", "Margins", "10"}}) {
        EXPECT_EQ(IniValue(ini, row.section, row.key), row.value) << row.section << " " << row.key;
    }
    EXPECT_EQ(Default(".3df"), std::optional<std::string>("Ravelin.Chart"));
    EXPECT_EQ(Default("Ravelin.Chart"), std::optional<std::string>("Ravelin Charts"));
    EXPECT_EQ(Default("Ravelin.Chart\\shell\\open\\command"), std::optional<std::string>("\"" + chart + "\" \"%1\""));
    EXPECT_EQ(Default("Ravelin.Chart\\shell\\open\\ddeexec"), std::optional<std::string>("[open(\"%1\")]"));
    EXPECT_EQ(Default("Ravelin.Chart\\CLSID"), std::optional<std::string>("{3F28A9C4-5D17-11D0-A3B6-00A0C91E2F58}"));
    EXPECT_EQ(Default(std::string(kChartClass) + "\\ProgID"), std::optional<std::string>("Ravelin.Chart"));
    EXPECT_EQ(Default(std::string(kChartClass) + "\\InprocHandler32"), std::optional<std::string>("ole32.dll"));
    EXPECT_EQ(Default(std::string(kChartClass) + "\\LocalServer32"), std::optional<std::string>("\"" + chart + "\""));
}

// ---- removal -----------------------------------------------------------------

class Removal : public DocumentTypesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Removal, AllFiveTypesAndTheirWinIniEntriesGoRegisteredOrNot) {
    bool registered = GetParam();
    if (registered) RegisterProductDocumentTypes(network_.c_str());
    for (const TypeRow& row : kProductTypes) {
        // An older installation's entry names the type's program elsewhere.
        WriteProfileStringA("Extensions", row.extension,
                            (std::string("C:\\old\\") + row.program + " ^." + row.extension).c_str());
    }
    WriteProfileStringA("Extensions", "txt", "notepad.exe ^.txt");
    SetAccessExtensions();
    WriteRegistryString(HKEY_CLASSES_ROOT, ".rvkeep", "", "Other.Type");

    RemoveProductDocumentTypes();

    for (const TypeRow& row : kProductTypes) {
        SCOPED_TRACE(row.extension);
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, std::string(".") + row.extension));
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, row.typeName));
        EXPECT_EQ(WinIni(row.extension), "<none>");
    }
    EXPECT_EQ(WinIni("txt"), "notepad.exe ^.txt");
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".rvkeep"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kAccessKey));
    // The chart server is removed only on its own call.
    EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, ".3df"), registered);
    EXPECT_TRUE(LogLines().empty());
    DeleteRegistryTree(HKEY_CLASSES_ROOT, ".rvkeep");
}

INSTANTIATE_TEST_SUITE_P(Cases, Removal, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return std::string(info.param ? "AfterRegistration" : "NeverRegistered");
});

// What another program took over after the installation stays; the rest of
// the type goes.
struct TakeOverCase {
    const char* name;
    const char* key;    // HKCR key whose default value the other program set ("" for none)
    const char* value;
    const char* winIni;  // the WIN.INI [Extensions] qry entry
    bool extensionStays;
    bool typeStays;
};

class TakenOver : public DocumentTypesTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(TakenOver, StaysWithTheOtherProgram) {
    const TakeOverCase& row = GetParam();
    RegisterProductDocumentTypes(network_.c_str());
    WriteProfileStringA("Extensions", "qry", row.winIni);
    if (*row.key) WriteRegistryString(HKEY_CLASSES_ROOT, row.key, "", row.value);
    RegistrySnapshot extension = RegistrySnapshot::Take(HKEY_CLASSES_ROOT, ".qry");

    RemoveProductDocumentTypes();

    EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, ".qry"), row.extensionStays);
    if (row.extensionStays) {
        EXPECT_TRUE(extension.ChangesTo(RegistrySnapshot::Take(HKEY_CLASSES_ROOT, ".qry")).empty());
    }
    EXPECT_EQ(RegistryKeyExists(HKEY_CLASSES_ROOT, "RavelinQuery"), row.typeStays);
    bool winIniIsOurs = Lower(row.winIni).find("rvq32.exe") != std::string::npos;
    EXPECT_EQ(WinIni("qry"), winIniIsOurs ? std::string("<none>") : std::string(row.winIni));
    for (const TypeRow& other : kProductTypes) {
        if (std::string(other.extension) == "qry") continue;
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, std::string(".") + other.extension)) << other.extension;
        EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, other.typeName)) << other.typeName;
    }
    DeleteRegistryTree(HKEY_CLASSES_ROOT, "OtherQuery");
    WriteProfileStringA("Extensions", "qry", nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenOver,
    ::testing::Values(
        TakeOverCase{"NothingTakenOver", "", "", "C:\\RegNet\\rvq32.exe ^.qry", false, false},
        TakeOverCase{"ExtensionNamesAnotherType", ".qry", "OtherQuery", "C:\\RegNet\\RVQ32.EXE ^.qry", true, false},
        TakeOverCase{"TypeOpensAnotherProgram", "RavelinQuery\\shell\\open\\command",
                     "C:\\Program Files\\Other\\query.exe %1", "C:\\RegNet\\rvq32.exe ^.qry", true, true},
        TakeOverCase{"WinIniNamesAnotherProgram", "", "", "C:\\Other\\query.exe ^.qry", false, false}),
    [](const ::testing::TestParamInfo<TakeOverCase>& info) { return std::string(info.param.name); });

TEST(CommandNamesProgram, FindsTheProgramQuotedOrNot) {
    EXPECT_TRUE(CommandNamesProgram("\"C:\\Program Files\\R\\rvq32.exe\" \"%1\"", "rvq32.exe"));
    EXPECT_TRUE(CommandNamesProgram("C:\\Program Files\\R\\RVQ32.EXE %1", "rvq32.exe"));
    EXPECT_TRUE(CommandNamesProgram("N:\\RV\\rvq32.exe,0", "rvq32.exe"));
    EXPECT_TRUE(CommandNamesProgram("rvq32.exe ^.qry", "rvq32.exe"));
    EXPECT_FALSE(CommandNamesProgram("C:\\Other\\xrvq32.exe %1", "rvq32.exe"));
    EXPECT_FALSE(CommandNamesProgram("C:\\rvq32.exe.bak\\other.exe %1", "rvq32.exe"));
    EXPECT_FALSE(CommandNamesProgram("", "rvq32.exe"));
}

TEST_F(DocumentTypesTest, ChartClassServedByAnotherProgramStays) {
    RegisterProductDocumentTypes(network_.c_str());
    std::string server = std::string(kChartClass) + "\\LocalServer32";
    WriteRegistryString(HKEY_CLASSES_ROOT, server, "", "\"C:\\Other\\charts.exe\"");
    RemoveChartServer();
    EXPECT_EQ(Default(server), std::optional<std::string>("\"C:\\Other\\charts.exe\""));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".3df"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Ravelin.Chart"));
}

TEST_F(DocumentTypesTest, ChartServerRemovalTakesTypeClassAndIni) {
    RegisterProductDocumentTypes(network_.c_str());
    WriteProfileStringA("Extensions", "3df", "rvchart.exe ^.3df");
    RemoveChartServer();
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".3df"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, "Ravelin.Chart"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, kChartClass));
    EXPECT_FALSE(FileExists(WinDir() + "RVChart.INI"));
    EXPECT_EQ(WinIni("3df"), "<none>");
    EXPECT_TRUE(RegistryKeyExists(HKEY_CLASSES_ROOT, ".rpt"));
    // A second removal finds nothing and does nothing.
    EXPECT_EQ(-1, EndCodeOf([] { RemoveChartServer(); }));
}

}  // namespace

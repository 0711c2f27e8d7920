// ODBC drivers and data sources on the real registry and odbccp32.dll of the
// test's Wine prefix: installation counts and paths, odbcinst.ini, the data
// sources of the driver list and the sample source, and their removal.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registration/odbc_config.h"
#include "registration/odbc_drivers.h"
#include "registration/odbc_installer.h"
#include "tests/unit/registration_test_support.h"

using namespace harness;

namespace {

const char kDrivers[] = "SOFTWARE\\ODBC\\ODBCINST.INI";
const char kDriverList[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers";
const char kCore[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Core";
const char kText[] = "Ravelin Text Driver";
const char kSql[] = "Ravelin SQL Driver";
const char kConfigRecord[] = "Software\\Ravelin\\Standins\\ConfigDSN\\rvtxts32.dll";

const char kSampleList[] =
    "[ODBC Drivers]\r\n"
    "\"Ravelin Text Driver\"=\r\n"
    "\"Ravelin SQL Driver\"=\r\n"
    "\r\n"
    "[Ravelin Text Driver]\r\n"
    "\"Driver\"=1,rvtxt32.dll,,,,,\r\n"
    "\"Setup\"=1, rvtxts32.dll,,,,,\r\n"
    "\r\n"
    "[Ravelin SQL Driver]\r\n"
    "\"Driver\"=1,rvsql32.dll\r\n"
    "\"Setup\"=1,rvsqls32.dll,,\r\n"
    "\r\n"
    "[ODBC Data Sources]\r\n"
    "RVSS=Ravelin SQL Driver\r\n"
    "RVTEXT=Ravelin Text Driver\r\n"
    "RVDB2=*\r\n";

std::string DriverKey(const std::string& description) { return std::string(kDrivers) + "\\" + description; }

std::string OdbcInst(const std::string& section, const std::string& key) {
    char value[512];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "<none>", value, sizeof value, "odbcinst.ini");
    return value;
}

// The data source as SQLWriteDSNToIni left it, in whichever hive it chose.
std::optional<std::string> DataSourceDriver(const std::string& name) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::optional<std::string> driver =
            ReadRegistryString(root, "Software\\ODBC\\ODBC.INI\\ODBC Data Sources", name);
        if (driver) return driver;
    }
    return std::nullopt;
}

void WriteRawValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const std::string& data) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void CreateKey(HKEY root, const std::string& path) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(root, path.c_str(), &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

class OdbcTest : public RegistrationTest {
protected:
    void SetUp() override {
        RegistrationTest::SetUp();
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) DeleteRegistryTree(root, "Software\\ODBC");
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Ravelin\\Standins\\ConfigDSN");
        for (const char* name : {"odbcinst.ini", "ODBC.INI", "ODBC.B~1", "ODBCINST.B~1"}) {
            RemoveFile(WinDir() + name);
        }
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, "odbcinst.ini");  // forget cached copies
        for (const char* name : {"rvtxt32.dll", "rvtxts32.dll", "rvsql32.dll", "rvsqls32.dll"}) {
            CopyStandin(name, SysDir());
            CopyStandin(name, network_);
        }
        WriteList(kSampleList);
    }

    void WriteList(const std::string& text) {
        WriteTextFile(JoinPath(network_, "rvodbc32.inf"), text);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, JoinPath(network_, "rvodbc32.inf").c_str());
    }
    std::string ListPath() const { return JoinPath(network_, "rvodbc32.inf"); }
};

// ---- installing drivers --------------------------------------------------

struct InstallCase {
    const char* name;
    int networkInstall;
    // The text driver's key before the run: none, a count, or no count.
    enum Before { kNoKey, kCountTwo, kKeyWithoutCount } before;
    DWORD expectedCount;
};

class DriverInstall : public OdbcTest, public ::testing::WithParamInterface<InstallCase> {};

TEST_P(DriverInstall, CountsPathsAndOdbcinstIni) {
    const InstallCase& row = GetParam();
    SetSettingNetworkInstall(row.networkInstall);
    std::string key = DriverKey(kText);
    switch (row.before) {
    case InstallCase::kNoKey: break;
    case InstallCase::kCountTwo: WriteRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount", 2); break;
    case InstallCase::kKeyWithoutCount: WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Other", "x"); break;
    }

    EXPECT_EQ(-1, EndCodeOf([] { InstallODBCDrivers(); })) << "the run ended";

    std::string directory = row.networkInstall ? network_ : SysDir();
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount"), std::optional<DWORD>(row.expectedCount));
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
    struct Expected {
        const char* description;
        const char* setup;
        const char* driver;
    };
    for (const Expected& driver : {Expected{kText, "rvtxts32.dll", "rvtxt32.dll"},
                                   Expected{kSql, "rvsqls32.dll", "rvsql32.dll"}}) {
        SCOPED_TRACE(driver.description);
        std::string setupPath = JoinPath(directory, driver.setup);
        std::string driverPath = JoinPath(directory, driver.driver);
        std::string description = driver.description;
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, DriverKey(description), "Setup"),
                  std::optional<std::string>(setupPath));
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, DriverKey(description), "Driver"),
                  std::optional<std::string>(driverPath));
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, description),
                  std::optional<std::string>("Installed"));
        std::string section = description + " (32 bit)";
        EXPECT_EQ(OdbcInst(section, "Setup"), setupPath);
        EXPECT_EQ(OdbcInst(section, "Driver"), driverPath);
        EXPECT_EQ(OdbcInst(section, "32Bit"), "1");
        EXPECT_EQ(OdbcInst("ODBC 32 bit Drivers", section), "Installed");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverInstall,
    ::testing::Values(InstallCase{"NewKeyStartsAtOne", 0, InstallCase::kNoKey, 1},
                      InstallCase{"CountTwoBecomesThree", 0, InstallCase::kCountTwo, 3},
                      InstallCase{"NetworkInstallTakesTheNetworkDirectory", 1, InstallCase::kCountTwo, 3},
                      InstallCase{"KeyWithoutCountStartsAtOne", 0, InstallCase::kKeyWithoutCount, 1}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

// A usage count stored in a form that is no count: another product's,
// which an install must neither reinterpret nor take over.
struct ForeignCountCase {
    const char* name;
    DWORD type;
    std::string data;
};

class ForeignDriverCount : public OdbcTest, public ::testing::WithParamInterface<ForeignCountCase> {};

TEST_P(ForeignDriverCount, IsLeftAsItIsAndTheDriverIsNotTakenOver) {
    const ForeignCountCase& row = GetParam();
    std::string key = DriverKey(kText);
    WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Driver", "C:\\Other\\other.dll");
    WriteRawValue(HKEY_LOCAL_MACHINE, key, "UsageCount", row.type, row.data);
    RegistrySnapshot before = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, key);

    EXPECT_EQ(-1, EndCodeOf([] { InstallODBCDrivers(); })) << "the run ended";

    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, key)).empty());
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kText));
    EXPECT_EQ(OdbcInst(std::string(kText) + " (32 bit)", "Setup"), "<none>");
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
    std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(kText) != std::string::npos; }))
        << "the log names the driver whose count was left";

    ReleaseODBCDriver(kText);
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, key)).empty()) << "nor released";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignDriverCount,
    ::testing::Values(ForeignCountCase{"Text", REG_SZ, std::string("7", 2)},
                      ForeignCountCase{"ThreeHundredCharacters", REG_SZ, std::string(300, '9') + '\0'},
                      ForeignCountCase{"FourBinaryBytes", REG_BINARY, std::string("\x01\0\0\0", 4)},
                      ForeignCountCase{"EightByteDword", REG_DWORD, std::string("\x01\0\0\0\0\0\0\0", 8)}),
    [](const ::testing::TestParamInfo<ForeignCountCase>& info) { return std::string(info.param.name); });

// Driver-list keys written without quotes name the driver as they stand.
TEST_F(OdbcTest, UnquotedDriverKeyIsInstalledAndReleasedAsWritten) {
    WriteList("[ODBC Drivers]\r\nRavelin SQL Driver=\r\n"
              "[Ravelin SQL Driver]\r\n\"Driver\"=1,rvsql32.dll\r\n\"Setup\"=1,rvsqls32.dll\r\n");
    InstallODBCDrivers();
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kSql), std::optional<std::string>("Installed"));

    RemoveODBCComponents(network_.c_str());
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(kSql)));
}

// Driver-list entries that must not install the driver, each beside a good one.
struct SkipCase {
    const char* name;
    const char* section;  // the bad driver's section of the list
    bool removeSetupLibrary;
};

class DriverSkipped : public OdbcTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(DriverSkipped, NothingIsWrittenForIt) {
    const SkipCase& row = GetParam();
    if (row.removeSetupLibrary) RemoveFile(JoinPath(SysDir(), "rvbads32.dll"));
    else CopyFileA(JoinPath(SysDir(), "rvsqls32.dll").c_str(),
                   JoinPath(SysDir(), "rvbads32.dll").c_str(), FALSE);
    WriteList(std::string("[ODBC Drivers]\r\n\"Bad Driver\"=\r\n\"Ravelin SQL Driver\"=\r\n"
                          "[Ravelin SQL Driver]\r\n\"Driver\"=1,rvsql32.dll\r\n\"Setup\"=1,rvsqls32.dll\r\n"
                          "[Bad Driver]\r\n") + row.section);

    InstallODBCDrivers();

    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey("Bad Driver")));
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, "Bad Driver"));
    EXPECT_EQ(OdbcInst("Bad Driver (32 bit)", "Setup"), "<none>");
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverSkipped,
    ::testing::Values(SkipCase{"NoSetupEntry", "\"Driver\"=1,rvsql32.dll\r\n", false},
                      SkipCase{"SetupWithoutFileNameField", "\"Setup\"=rvbads32.dll\r\n\"Driver\"=1,x.dll\r\n", false},
                      SkipCase{"SetupFieldEmpty", "\"Setup\"=1,,rvbads32.dll\r\n\"Driver\"=1,x.dll\r\n", false},
                      SkipCase{"SetupLibraryMissing", "\"Setup\"=1,rvbads32.dll\r\n\"Driver\"=1,x.dll\r\n", true},
                      SkipCase{"DriverWithoutFileNameField", "\"Setup\"=1,rvbads32.dll\r\n\"Driver\"=x.dll\r\n",
                               false},
                      SkipCase{"SetupPathTooLong",
                               "\"Setup\"=1,aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                               "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                               "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                               "aaaaaaaaaaaaaaaaaaaaaaaaaaa.dll\r\n\"Driver\"=1,x.dll\r\n",
                               false}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST_F(OdbcTest, MissingListOrSectionInstallsNothing) {
    RemoveFile(ListPath());
    InstallODBCDrivers();
    AddODBCDataSources();
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kDriverList));

    WriteList("[Other]\r\nx=1\r\n");
    InstallODBCDrivers();
    AddODBCDataSources();
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kDriverList));
    EXPECT_FALSE(DataSourceDriver("x"));
}

TEST_F(OdbcTest, KeyListLongerThan512CharactersDropsTheCutName) {
    // Keys of 22 characters (20 and the quotes): 22 of them fill 506 of the
    // 512 characters; the 23rd is cut by the buffer to "Rav and must not be
    // taken in part.
    std::string list = "[ODBC Drivers]\r\n";
    std::string sections;
    for (int i = 0; i < 24; ++i) {
        char name[32];
        wsprintfA(name, "Ravelin Driver %05d", i);
        list += std::string("\"") + name + "\"=\r\n";
        sections += std::string("[") + name + "]\r\n\"Setup\"=1,rvsqls32.dll\r\n\"Driver\"=1,rvsql32.dll\r\n";
    }
    // A section for the cut form of the 23rd name, which must stay unused.
    sections += "[Rav]\r\n\"Setup\"=1,rvsqls32.dll\r\n\"Driver\"=1,rvsql32.dll\r\n";
    WriteList(list + sections);

    InstallODBCDrivers();

    int installed = 0;
    for (int i = 0; i < 24; ++i) {
        char name[32];
        wsprintfA(name, "Ravelin Driver %05d", i);
        installed += RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(name)) ? 1 : 0;
    }
    EXPECT_GE(installed, 20);
    EXPECT_LT(installed, 24);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriverList, 0, KEY_READ, &key), ERROR_SUCCESS);
    char value[64];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof value;
        if (RegEnumValueA(key, i, value, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        EXPECT_EQ(std::string(value).size(), 20u) << value;
    }
    RegCloseKey(key);
}

// ---- data sources --------------------------------------------------------

TEST_F(OdbcTest, DataSourcesOfTheListAreRegisteredExceptStar) {
    InstallODBCDrivers();
    AddODBCDataSources();
    EXPECT_EQ(DataSourceDriver("RVSS"), std::optional<std::string>(kSql));
    EXPECT_EQ(DataSourceDriver("RVTEXT"), std::optional<std::string>(kText));
    EXPECT_FALSE(DataSourceDriver("RVDB2"));
}

TEST_F(OdbcTest, SampleSourceReachesTheSetupLibraryInTheNetworkDirectoryAndTheDirectoryComesBack) {
    // The Access driver served by the setup stand-in. Windows' installer
    // loads the library named by Setup, Wine 8's the one named by Driver:
    // both name the stand-in here.
    for (const char* value : {"Setup", "Driver"}) {
        WriteRegistryString(HKEY_LOCAL_MACHINE, DriverKey("Microsoft Access Driver (*.mdb)"), value,
                            JoinPath(SysDir(), "rvtxts32.dll"));
    }
    ASSERT_TRUE(SetCurrentDirectoryA("Z:\\"));

    AddSampleDataSource(network_.c_str());

    EXPECT_EQ(CurrentDirectory(), "Z:\\");
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kConfigRecord, "Request"), std::optional<DWORD>(1));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "Driver"),
              std::optional<std::string>("Microsoft Access Driver (*.mdb)"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "Attributes"),
              std::optional<std::string>("DSN=Fennick sample data|DBQ=" + network_ + "\\fennick.mdb|"));
    EXPECT_EQ(Lower(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "CurrentDirectory").value_or("")),
              Lower(network_));
    EXPECT_EQ(DataSourceDriver("Fennick sample data"),
              std::optional<std::string>("Microsoft Access Driver (*.mdb)"));
}

TEST_F(OdbcTest, SampleSourceWithoutTheAccessDriverChangesNothing) {
    // Wine's installer finds no such driver and returns FALSE.
    AddSampleDataSource(network_.c_str());
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kConfigRecord));
    EXPECT_FALSE(DataSourceDriver("Fennick sample data"));
}

TEST_F(OdbcTest, UpdateOdbcIniIsExportedAndDoesTheWholeStep) {
    using Function = int(WINAPI*)();
    Function exported = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "UpdateODBCIni")));
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported(), 1);
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kText), "UsageCount"), std::optional<DWORD>(1));
    EXPECT_EQ(DataSourceDriver("RVSS"), std::optional<std::string>(kSql));
}

TEST_F(OdbcTest, BackupsAreMadeOnlyOfExistingFilesAndOverwriteOlderOnes) {
    WriteTextFile(WinDir() + "ODBC.INI", "[ODBC Data Sources]\r\nA=B\r\n");
    WriteTextFile(WinDir() + "ODBC.B~1", "old backup\r\n");
    BackUpODBCIniFiles();
    EXPECT_EQ(ReadTextFile(WinDir() + "ODBC.B~1"), ReadTextFile(WinDir() + "ODBC.INI"));
    EXPECT_FALSE(FileExists(WinDir() + "ODBCINST.B~1"));
}

// ---- removal ---------------------------------------------------------------

struct ReleaseCase {
    const char* name;
    enum Count { kNone, kDword, kText, kLongText } kind;
    DWORD before;
    bool keyStays;
    std::optional<DWORD> after;  // UsageCount afterwards, when the key stays
};

class DriverRelease : public OdbcTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(DriverRelease, CountDecidesWhatStays) {
    const ReleaseCase& row = GetParam();
    std::string key = DriverKey(kText);
    WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Setup", "x");
    WriteRegistryString(HKEY_LOCAL_MACHINE, key + "\\Sub", "Deep", "y");
    WriteRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kText, "Installed");
    if (row.kind == ReleaseCase::kDword) WriteRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount", row.before);
    if (row.kind == ReleaseCase::kText) WriteRegistryString(HKEY_LOCAL_MACHINE, key, "UsageCount", "1");
    if (row.kind == ReleaseCase::kLongText) {
        WriteRegistryString(HKEY_LOCAL_MACHINE, key, "UsageCount", std::string(300, '1'));
    }

    EXPECT_EQ(-1, EndCodeOf([] { ReleaseODBCDriver(kText); })) << "the run ended";

    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, key), row.keyStays);
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kText).has_value(), row.keyStays);
    if (row.keyStays && row.kind == ReleaseCase::kDword) {
        EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount"), row.after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverRelease,
    ::testing::Values(ReleaseCase{"ThreeBecomesTwo", ReleaseCase::kDword, 3, true, 2},
                      ReleaseCase{"TwoBecomesOne", ReleaseCase::kDword, 2, true, 1},
                      ReleaseCase{"OneRemovesKeyAndListValue", ReleaseCase::kDword, 1, false, std::nullopt},
                      ReleaseCase{"ZeroChangesNothing", ReleaseCase::kDword, 0, true, 0},
                      ReleaseCase{"MissingCountChangesNothing", ReleaseCase::kNone, 0, true, std::nullopt},
                      ReleaseCase{"TextCountChangesNothing", ReleaseCase::kText, 0, true, std::nullopt},
                      ReleaseCase{"LongTextCountChangesNothing", ReleaseCase::kLongText, 0, true, std::nullopt}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST_F(OdbcTest, ReleaseOfAMissingOrEmptyDescriptionTouchesNothing) {
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kDrivers, "UsageCount", 1);
    WriteRegistryString(HKEY_LOCAL_MACHINE, DriverKey(kSql), "Setup", "x");
    ReleaseODBCDriver("");
    ReleaseODBCDriver("No Such Driver");
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(kSql)));
}

struct CoreCase {
    const char* name;
    std::optional<DWORD> before;
    // What else the key holds: nothing, another product's value, or a subkey.
    enum Holds { kNothingElse, kOtherValue, kOtherSubkey } holds;
    bool keyStays;
    std::optional<DWORD> after;
};

class CoreRelease : public OdbcTest, public ::testing::WithParamInterface<CoreCase> {};

TEST_P(CoreRelease, CountDecidesWhatStays) {
    const CoreCase& row = GetParam();
    CreateKey(HKEY_LOCAL_MACHINE, kCore);
    if (row.holds == CoreCase::kOtherValue) WriteRegistryString(HKEY_LOCAL_MACHINE, kCore, "Other", "x");
    if (row.holds == CoreCase::kOtherSubkey) {
        WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kCore) + "\\Other", "Deep", "y");
    }
    if (row.before) WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", *row.before);
    ReleaseODBCCore();
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, kCore), row.keyStays);
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount"), row.after);
    if (row.holds == CoreCase::kOtherValue) {
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kCore, "Other"), std::optional<std::string>("x"));
    }
    if (row.holds == CoreCase::kOtherSubkey) {
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kCore) + "\\Other", "Deep"),
                  std::optional<std::string>("y"));
    }
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kDrivers));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoreRelease,
    ::testing::Values(CoreCase{"ThreeBecomesTwo", 3, CoreCase::kOtherValue, true, 2},
                      CoreCase{"OneRemovesTheKey", 1, CoreCase::kNothingElse, false, std::nullopt},
                      CoreCase{"OneKeepsAnotherProductsValue", 1, CoreCase::kOtherValue, true, std::nullopt},
                      CoreCase{"OneKeepsAnotherProductsSubkey", 1, CoreCase::kOtherSubkey, true, std::nullopt},
                      CoreCase{"ZeroStays", 0, CoreCase::kOtherValue, true, 0},
                      CoreCase{"MissingCountStays", std::nullopt, CoreCase::kOtherValue, true, std::nullopt}),
    [](const ::testing::TestParamInfo<CoreCase>& info) { return std::string(info.param.name); });

// Wine's driver manager setup counts nothing under ODBC Core: the install
// counts it itself, once, so that the removal takes back only its own use.
struct CoreInstallCase {
    const char* name;
    std::optional<DWORD> before;  // none: no ODBC Core key at all
    std::optional<DWORD> installed;
};

class CoreInstall : public OdbcTest, public ::testing::WithParamInterface<CoreInstallCase> {};

TEST_P(CoreInstall, IsCountedOnceAndTheRemovalRestoresIt) {
    const CoreInstallCase& row = GetParam();
    if (row.before) {
        WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", *row.before);
        WriteRegistryString(HKEY_LOCAL_MACHINE, kCore, "Setup", "C:\\Other\\core.dll");
    }
    RegistrySnapshot before = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore);

    UpdateODBCIni();
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount"), row.installed);

    RemoveODBCComponents(network_.c_str());
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, kCore), row.before.has_value());
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore)).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, CoreInstall,
                         ::testing::Values(CoreInstallCase{"NoCoreYet", std::nullopt, 1},
                                           CoreInstallCase{"AnotherProductCountsItOnce", 1, 2},
                                           CoreInstallCase{"CountedThreeTimes", 3, 4}),
                         [](const ::testing::TestParamInfo<CoreInstallCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OdbcTest, CoreCountThatIsNoCountIsLeftAsItIsAndLogged) {
    WriteRegistryString(HKEY_LOCAL_MACHINE, kCore, "UsageCount", "1");
    RegistrySnapshot before = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore);

    UpdateODBCIni();
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore)).empty());
    std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("ODBC Core") != std::string::npos; }));

    RemoveODBCComponents(network_.c_str());
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore)).empty());
}

TEST_F(OdbcTest, RemovalTakesTheEightSourcesAndReleasesTheListsDriversAndTheCore) {
    const char* removed[] = {"Fennick sample data", "RVDB2", "RVGUP", "RVINF5", "RVINF7", "RVOR7", "RVSS", "RVSYB"};
    InstallODBCDrivers();
    InstallODBCDrivers();  // the SQL driver at 2
    WriteRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kText), "UsageCount", 1);
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", 3);
    for (const char* name : removed) {
        ASSERT_TRUE(OdbcWriteDSNToIni(name, kSql));
    }
    ASSERT_TRUE(OdbcWriteDSNToIni("Foreign Source", kSql));

    EXPECT_EQ(RemoveODBCComponents(network_.c_str()), 1);

    for (const char* name : removed) EXPECT_FALSE(DataSourceDriver(name)) << name;
    EXPECT_TRUE(DataSourceDriver("Foreign Source"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(kText)));
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kText));
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount"), std::optional<DWORD>(2));
    // The odbcinst.ini entries of installation stay.
    EXPECT_NE(OdbcInst(std::string(kText) + " (32 bit)", "Setup"), "<none>");
    // Removal never writes the log.
    EXPECT_TRUE(LogLines().empty());
}

// The list's own data sources go when their driver goes, and only then:
// one whose driver someone still counts keeps working.
TEST_F(OdbcTest, DataSourcesOfTheListGoWithTheirDriver) {
    WriteList(std::string(kSampleList) + "RVSQLX=Ravelin SQL Driver\r\nRVFOREIGN=Other Driver\r\n");
    WriteRegistryDword(HKEY_LOCAL_MACHINE, DriverKey("Other Driver"), "UsageCount", 1);
    InstallODBCDrivers();
    WriteRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount", 2);
    AddODBCDataSources();
    ASSERT_TRUE(DataSourceDriver("RVTEXT"));
    ASSERT_TRUE(DataSourceDriver("RVSQLX"));
    ASSERT_TRUE(DataSourceDriver("RVFOREIGN"));

    EXPECT_EQ(RemoveODBCComponents(network_.c_str()), 1);

    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(kText)));
    EXPECT_FALSE(DataSourceDriver("RVTEXT")) << "its driver is gone";
    EXPECT_EQ(DataSourceDriver("RVSQLX"), std::optional<std::string>(kSql)) << "its driver is still counted";
    EXPECT_EQ(DataSourceDriver("RVFOREIGN"), std::optional<std::string>("Other Driver"));
}

TEST_F(OdbcTest, RemovalWithoutTheListStillRemovesSourcesAndReleasesTheCore) {
    InstallODBCDrivers();
    RemoveFile(ListPath());
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", 1);
    ASSERT_TRUE(OdbcWriteDSNToIni("RVSS", kSql));

    EXPECT_EQ(RemoveODBCComponents(network_.c_str()), 1);

    EXPECT_FALSE(DataSourceDriver("RVSS"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kCore));
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kText), "UsageCount"), std::optional<DWORD>(1));
}

}  // namespace

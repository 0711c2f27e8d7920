// The ODBC step on the real registry and odbccp32.dll of the test's Wine
// prefix: the data sources of the driver list and the sample source, the
// backups, the ODBC core's count and the removal of everything the step
// installed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registration/odbc_config.h"
#include "registration/odbc_drivers.h"
#include "registration/odbc_installer.h"
#include "tests/unit/registration_odbc_support.h"

using namespace harness;
using namespace odbc_test;

namespace {

// ---- data sources --------------------------------------------------------

TEST_F(OdbcTest, DataSourcesOfTheListAreRegisteredExceptStar) {
    // Drivers come first, as in the whole step: the sources registered next refer to them by
    // description.
    InstallODBCDrivers();
    AddODBCDataSources();
    EXPECT_EQ(DataSourceDriver("RVSS"), std::optional<std::string>(kSql));
    EXPECT_EQ(DataSourceDriver("RVTEXT"), std::optional<std::string>(kText));
    // A name the removal deletes too, though this pass over the list makes no source for it.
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
    // A known starting point: the library must run in network_, yet the caller must find itself
    // back here afterwards.
    ASSERT_TRUE(SetCurrentDirectoryA("Z:\\"));

    AddSampleDataSource(network_.c_str());

    EXPECT_EQ(CurrentDirectory(), "Z:\\");
    // The setup library leaves what it was called with under kConfigRecord, which lets the test
    // look at a call made inside the ODBC installer.
    EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, kConfigRecord, "Request"), std::optional<DWORD>(1));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "Driver"),
              std::optional<std::string>("Microsoft Access Driver (*.mdb)"));
    // The record closes each keyword pair with a bar, so the text also shows that exactly two
    // pairs arrived, and in this order.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "Attributes"),
              std::optional<std::string>("DSN=Fennick sample data|DBQ=" + network_ + "\\fennick.mdb|"));
    // Both sides are lowered because Windows may report a directory in other letter case. A
    // missing record becomes an empty string and fails the comparison.
    EXPECT_EQ(Lower(ReadRegistryString(HKEY_CURRENT_USER, kConfigRecord, "CurrentDirectory").value_or("")),
              Lower(network_));
    EXPECT_EQ(DataSourceDriver("Fennick sample data"),
              std::optional<std::string>("Microsoft Access Driver (*.mdb)"));
}

TEST_F(OdbcTest, SampleSourceWithoutTheAccessDriverChangesNothing) {
    // Wine's installer finds no such driver and returns FALSE.
    AddSampleDataSource(network_.c_str());
    // No record means that the setup library was not even called.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kConfigRecord));
    EXPECT_FALSE(DataSourceDriver("Fennick sample data"));
}

TEST_F(OdbcTest, UpdateOdbcIniIsExportedAndDoesTheWholeStep) {
    using Function = int(WINAPI*)();
    // Looked up in the test program itself, under the plain name. A 32-bit WINAPI function
    // exported without an explicit name would carry a decorated one, and the lookup would give
    // null.
    Function exported = reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "UpdateODBCIni")));
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported(), 1);
    // The count comes from the driver installation and the source below from the pass over the
    // data sources, so together they show that both parts ran.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kText), "UsageCount"), std::optional<DWORD>(1));
    EXPECT_EQ(DataSourceDriver("RVSS"), std::optional<std::string>(kSql));
}

TEST_F(OdbcTest, BackupsAreMadeOnlyOfExistingFilesAndOverwriteOlderOnes) {
    WriteTextFile(WinDir() + "ODBC.INI", "[ODBC Data Sources]\r\nA=B\r\n");
    // Different text from ODBC.INI, so that a copy which refuses to replace an existing file is
    // noticed.
    WriteTextFile(WinDir() + "ODBC.B~1", "old backup\r\n");
    BackUpODBCIniFiles();
    EXPECT_EQ(ReadTextFile(WinDir() + "ODBC.B~1"), ReadTextFile(WinDir() + "ODBC.INI"));
    // This test writes no ODBCINST.INI, and a missing source must not leave a backup, not even an
    // empty one.
    EXPECT_FALSE(FileExists(WinDir() + "ODBCINST.B~1"));
}

// One starting state of the ODBC Core key and what the release must leave. An empty before means
// that no count is written although the key exists; an empty after means that no count can be
// read, either because it went alone or because the key went with it.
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
    // Makes the key exist whatever the row writes, so that its absence afterwards can only come
    // from the release.
    CreateKey(HKEY_LOCAL_MACHINE, kCore);
    if (row.holds == CoreCase::kOtherValue) WriteRegistryString(HKEY_LOCAL_MACHINE, kCore, "Other", "x");
    if (row.holds == CoreCase::kOtherSubkey) {
        WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kCore) + "\\Other", "Deep", "y");
    }
    if (row.before) WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", *row.before);
    ReleaseODBCCore();
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, kCore), row.keyStays);
    // Also holds for a key that is gone: reading the count then gives no value, as the row
    // expects.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount"), row.after);
    if (row.holds == CoreCase::kOtherValue) {
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kCore, "Other"), std::optional<std::string>("x"));
    }
    if (row.holds == CoreCase::kOtherSubkey) {
        EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kCore) + "\\Other", "Deep"),
                  std::optional<std::string>("y"));
    }
    // Even the row that deletes the core's key must leave the key of the drivers alone.
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kDrivers));
}

// A count of 3 becomes 2 and nothing else changes. A count of 1 is the last use: the count goes,
// and the key goes with it only if no other value or subkey is left. A count of 0 must not be
// lowered, since an unsigned DWORD would wrap to 4294967295, and a missing count is not taken for
// a last use.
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
    // Without a starting count nothing is written, so the snapshot below records an absent key.
    if (row.before) {
        WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", *row.before);
        WriteRegistryString(HKEY_LOCAL_MACHINE, kCore, "Setup", "C:\\Other\\core.dll");
    }
    RegistrySnapshot before = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore);

    UpdateODBCIni();
    // The list holds more than one driver, yet the count rises by one for the whole run: from 3 to
    // 4, not by one for each driver.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount"), row.installed);

    RemoveODBCComponents(network_.c_str());
    // A key that the install created must go again; one that was there before must stay.
    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, kCore), row.before.has_value());
    // An empty list of changes covers more than the count: the other product's Setup value must be
    // the same as well.
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore)).empty());
}

// Through install and removal the count goes from none to 1 and back to no key, from 1 to 2 to 1,
// and from 3 to 4 to 3.
INSTANTIATE_TEST_SUITE_P(Cases, CoreInstall,
                         ::testing::Values(CoreInstallCase{"NoCoreYet", std::nullopt, 1},
                                           CoreInstallCase{"AnotherProductCountsItOnce", 1, 2},
                                           CoreInstallCase{"CountedThreeTimes", 3, 4}),
                         [](const ::testing::TestParamInfo<CoreInstallCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(OdbcTest, CoreCountThatIsNoCountIsLeftAsItIsAndLogged) {
    // Text, not a DWORD. It reads like a count of one, so code that converted it would raise it on
    // install or delete the key on removal.
    WriteRegistryString(HKEY_LOCAL_MACHINE, kCore, "UsageCount", "1");
    RegistrySnapshot before = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore);

    UpdateODBCIni();
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore)).empty());
    std::vector<std::string> lines = LogLines();
    // Only the mention of the key is checked, so the wording of the log line may change freely.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("ODBC Core") != std::string::npos; }));

    // The install added no use of its own, so the removal has none to take back and must leave the
    // key as it was.
    RemoveODBCComponents(network_.c_str());
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kCore)).empty());
}

TEST_F(OdbcTest, RemovalTakesTheEightSourcesAndReleasesTheListsDriversAndTheCore) {
    const char* removed[] = {"Fennick sample data", "RVDB2", "RVGUP", "RVINF5", "RVINF7", "RVOR7", "RVSS", "RVSYB"};
    InstallODBCDrivers();
    InstallODBCDrivers();  // the SQL driver at 2
    // The two runs above counted this driver twice as well. Set back to 1, it is on its last use
    // and must disappear, while the SQL driver only drops from 2 to 1.
    WriteRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kText), "UsageCount", 1);
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", 3);
    for (const char* name : removed) {
        // All eight name the SQL driver, which outlives the removal, so they must go by their own
        // names and not because their driver went.
        ASSERT_TRUE(OdbcWriteDSNToIni(name, kSql));
    }
    // Same driver, but a name that is neither in the list nor among the eight: the removal must
    // not sweep up every source of a driver.
    ASSERT_TRUE(OdbcWriteDSNToIni("Foreign Source", kSql));

    EXPECT_EQ(RemoveODBCComponents(network_.c_str()), 1);

    for (const char* name : removed) EXPECT_FALSE(DataSourceDriver(name)) << name;
    EXPECT_TRUE(DataSourceDriver("Foreign Source"));
    // The key and the entry in the list of installed drivers must go together, or the ODBC
    // administrator would show a driver that has no key.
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
    // Text added at the end falls into the last section of the sample list. The first new source
    // uses a driver the list installs, the second one it does not.
    WriteList(std::string(kSampleList) + "RVSQLX=Ravelin SQL Driver\r\nRVFOREIGN=Other Driver\r\n");
    WriteRegistryDword(HKEY_LOCAL_MACHINE, DriverKey("Other Driver"), "UsageCount", 1);
    InstallODBCDrivers();
    // Prepares the two outcomes: the text driver stays at 1 from the install and reaches 0, the
    // SQL driver goes from 2 to 1.
    WriteRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount", 2);
    AddODBCDataSources();
    // These three must exist beforehand, or their absence after the removal would prove nothing.
    ASSERT_TRUE(DataSourceDriver("RVTEXT"));
    ASSERT_TRUE(DataSourceDriver("RVSQLX"));
    ASSERT_TRUE(DataSourceDriver("RVFOREIGN"));

    EXPECT_EQ(RemoveODBCComponents(network_.c_str()), 1);

    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(kText)));
    EXPECT_FALSE(DataSourceDriver("RVTEXT")) << "its driver is gone";
    EXPECT_EQ(DataSourceDriver("RVSQLX"), std::optional<std::string>(kSql)) << "its driver is still counted";
    // Its driver is not in the list, so the removal does not release it and has no reason to drop
    // the source.
    EXPECT_EQ(DataSourceDriver("RVFOREIGN"), std::optional<std::string>("Other Driver"));
}

TEST_F(OdbcTest, RemovalWithoutTheListStillRemovesSourcesAndReleasesTheCore) {
    InstallODBCDrivers();
    // The list goes after the install, so the removal can no longer learn which drivers were
    // installed.
    RemoveFile(ListPath());
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kCore, "UsageCount", 1);
    ASSERT_TRUE(OdbcWriteDSNToIni("RVSS", kSql));

    EXPECT_EQ(RemoveODBCComponents(network_.c_str()), 1);

    // Sources with fixed names and the core's count do not depend on the list, so both are still
    // handled; the core goes from 1 to nothing.
    EXPECT_FALSE(DataSourceDriver("RVSS"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kCore));
    // Nothing names this driver any more, so its count stays at 1 and is not guessed at.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kText), "UsageCount"), std::optional<DWORD>(1));
}

}  // namespace

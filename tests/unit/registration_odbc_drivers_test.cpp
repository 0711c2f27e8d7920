// ODBC drivers on the real registry and odbccp32.dll of the test's Wine
// prefix: installation counts and paths, odbcinst.ini, the driver list's
// limits, and the release of a driver by its count.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "registration/odbc_config.h"
#include "registration/odbc_drivers.h"
#include "tests/unit/registration_odbc_support.h"

using namespace harness;
using namespace odbc_test;

namespace {

// ---- installing drivers --------------------------------------------------

struct InstallCase {
    const char* name;
    // Nonzero expects the paths in the network directory, zero in the system directory.
    int networkInstall;
    // The text driver's key before the run: none, a count, or no count.
    enum Before { kNoKey, kCountTwo, kKeyWithoutCount } before;
    // Concerns the text driver alone; the SQL driver starts without a key in each row and must end
    // at 1.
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
    // The key exists but nobody has counted it, which must be treated like a new driver and not
    // like an error.
    case InstallCase::kKeyWithoutCount: WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Other", "x"); break;
    }

    // The message belongs to the failure: -1 means that the call came back, another value that it
    // ended the run.
    EXPECT_EQ(-1, EndCodeOf([] { InstallODBCDrivers(); })) << "the run ended";

    // Must agree with the setting made above, since both files of a driver are expected in the
    // same directory.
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
        // The registry uses the bare description, odbcinst.ini the one with this suffix, both as a
        // section name and as a key in its list of 32-bit drivers.
        std::string section = description + " (32 bit)";
        EXPECT_EQ(OdbcInst(section, "Setup"), setupPath);
        EXPECT_EQ(OdbcInst(section, "Driver"), driverPath);
        EXPECT_EQ(OdbcInst(section, "32Bit"), "1");
        EXPECT_EQ(OdbcInst("ODBC 32 bit Drivers", section), "Installed");
    }
}

// The third row differs from the second only in the network setting, so a failure there alone
// points to the choice of directory and not to the counting.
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
    // Type and bytes are written raw, so a row can pair a type with data that does not suit it.
    DWORD type;
    std::string data;
};

class ForeignDriverCount : public OdbcTest, public ::testing::WithParamInterface<ForeignCountCase> {};

TEST_P(ForeignDriverCount, IsLeftAsItIsAndTheDriverIsNotTakenOver) {
    const ForeignCountCase& row = GetParam();
    std::string key = DriverKey(kText);
    // The other product's path; an install that took the driver over would replace it and show up
    // in the snapshot comparison.
    WriteRegistryString(HKEY_LOCAL_MACHINE, key, "Driver", "C:\\Other\\other.dll");
    WriteRawValue(HKEY_LOCAL_MACHINE, key, "UsageCount", row.type, row.data);
    // Taken after the foreign values are written and used twice, once after the install and once
    // after the release.
    RegistrySnapshot before = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, key);

    EXPECT_EQ(-1, EndCodeOf([] { InstallODBCDrivers(); })) << "the run ended";

    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, key)).empty());
    // Refusing the driver must be complete: no entry among the installed drivers and no section in
    // odbcinst.ini, not just an untouched key.
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kText));
    EXPECT_EQ(OdbcInst(std::string(kText) + " (32 bit)", "Setup"), "<none>");
    // The refusal concerns one driver only; the other one in the list is still installed.
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
    std::vector<std::string> lines = LogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(kText) != std::string::npos; }))
        << "the log names the driver whose count was left";

    // Since the install counted nothing, a release must not lower or delete anything either.
    ReleaseODBCDriver(kText);
    EXPECT_TRUE(before.ChangesTo(RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, key)).empty()) << "nor released";
}

// Lengths are given explicitly because the data holds null characters, at which a plain literal
// would stop; "7" with length 2 includes its ending null. The binary row has the size of a DWORD
// but the wrong type, the last row the right type but twice the size, so checking only one of the
// two is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignDriverCount,
    ::testing::Values(ForeignCountCase{"Text", REG_SZ, std::string("7", 2)},
                      ForeignCountCase{"ThreeHundredCharacters", REG_SZ, std::string(300, '9') + '\0'},
                      ForeignCountCase{"FourBinaryBytes", REG_BINARY, std::string("\x01\0\0\0", 4)},
                      ForeignCountCase{"EightByteDword", REG_DWORD, std::string("\x01\0\0\0\0\0\0\0", 8)}),
    [](const ::testing::TestParamInfo<ForeignCountCase>& info) { return std::string(info.param.name); });

// Driver-list keys written without quotes name the driver as they stand.
TEST_F(OdbcTest, UnquotedDriverKeyIsInstalledAndReleasedAsWritten) {
    // Only the driver's name lacks quotes here, while the keys of its section keep theirs, so the
    // two forms can be mixed in one list.
    WriteList("[ODBC Drivers]\r\nRavelin SQL Driver=\r\n"
              "[Ravelin SQL Driver]\r\n\"Driver\"=1,rvsql32.dll\r\n\"Setup\"=1,rvsqls32.dll\r\n");
    InstallODBCDrivers();
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kSql), std::optional<std::string>("Installed"));

    // The removal reads the name from the list again. If it treated quotes differently from the
    // install, it would look for another key and leave this one behind.
    RemoveODBCComponents(network_.c_str());
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(kSql)));
}

// Driver-list entries that must not install the driver, each beside a good one.
struct SkipCase {
    const char* name;
    const char* section;  // the bad driver's section of the list
    // True leaves no setup library on disk; false puts one there, so that the list section alone
    // is to blame for the skip.
    bool removeSetupLibrary;
};

class DriverSkipped : public OdbcTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(DriverSkipped, NothingIsWrittenForIt) {
    const SkipCase& row = GetParam();
    // Deletes a copy that an earlier row may have left, which would otherwise hide the missing
    // library.
    if (row.removeSetupLibrary) RemoveFile(JoinPath(SysDir(), "rvbads32.dll"));
    else CopyFileA(JoinPath(SysDir(), "rvsqls32.dll").c_str(),
                   JoinPath(SysDir(), "rvbads32.dll").c_str(), FALSE);
    // The bad driver comes first, so the good one is reached only if the install goes on after
    // skipping an entry.
    WriteList(std::string("[ODBC Drivers]\r\n\"Bad Driver\"=\r\n\"Ravelin SQL Driver\"=\r\n"
                          "[Ravelin SQL Driver]\r\n\"Driver\"=1,rvsql32.dll\r\n\"Setup\"=1,rvsqls32.dll\r\n"
                          "[Bad Driver]\r\n") + row.section);

    InstallODBCDrivers();

    // The key must not exist even without values, so an entry has to be checked in full before the
    // first write.
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey("Bad Driver")));
    EXPECT_FALSE(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, "Bad Driver"));
    EXPECT_EQ(OdbcInst("Bad Driver (32 bit)", "Setup"), "<none>");
    EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, DriverKey(kSql), "UsageCount"), std::optional<DWORD>(1));
}

// The file name is the second field between commas. In 1,rvbads32.dll it is rvbads32.dll; a value
// without a comma has no such field, and in 1,,rvbads32.dll it is empty although a name follows.
// The driver entry must pass the same check as the setup entry. The last row uses a name of more
// than two hundred letters, too long once its directory is put in front.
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
    // Not even an empty list key may be created when there is nothing to install.
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kDriverList));

    // Now the file exists but has neither of the expected sections, and the entry x of a foreign
    // section must not become a data source.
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
    // Kept apart from the key list so that all names stand together in one section, followed by
    // the sections they refer to.
    std::string sections;
    for (int i = 0; i < 24; ++i) {
        char name[32];
        // The padding to five digits keeps each name at 20 characters, on which both the buffer
        // arithmetic and the length check below rely.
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
    // With 23 places for each name and its ending null, 22 names take 506. The remaining 6 hold
    // "Rav and two closing nulls. The range leaves room for a cut one name earlier or later, but
    // 24 would mean that nothing was cut.
    EXPECT_GE(installed, 20);
    EXPECT_LT(installed, 24);
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriverList, 0, KEY_READ, &key), ERROR_SUCCESS);
    char value[64];
    for (DWORD i = 0;; ++i) {
        // RegEnumValueA replaces the size with the length of the name it found, so it must be set
        // anew in each round or a longer name would no longer fit.
        DWORD size = sizeof value;
        if (RegEnumValueA(key, i, value, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // Catches a name taken in part, whatever its form: Rav, for one, would have 3 characters.
        EXPECT_EQ(std::string(value).size(), 20u) << value;
    }
    RegCloseKey(key);
}

// ---- removal ---------------------------------------------------------------

struct ReleaseCase {
    const char* name;
    // Only kDword uses the number in before. Inside this struct kText hides the driver description
    // of the same name; the tests write ReleaseCase::kText for the kind and plain kText for the
    // driver.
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
    // A subkey matters because RegDeleteKey refuses a key that still has one; the last release
    // must remove the whole tree.
    WriteRegistryString(HKEY_LOCAL_MACHINE, key + "\\Sub", "Deep", "y");
    WriteRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kText, "Installed");
    if (row.kind == ReleaseCase::kDword) WriteRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount", row.before);
    // Text that reads like the last use: a release that converted it would delete the driver.
    if (row.kind == ReleaseCase::kText) WriteRegistryString(HKEY_LOCAL_MACHINE, key, "UsageCount", "1");
    if (row.kind == ReleaseCase::kLongText) {
        // The same with far more text than a DWORD has room for, so the size reported by the
        // registry must be respected.
        WriteRegistryString(HKEY_LOCAL_MACHINE, key, "UsageCount", std::string(300, '1'));
    }

    EXPECT_EQ(-1, EndCodeOf([] { ReleaseODBCDriver(kText); })) << "the run ended";

    EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, key), row.keyStays);
    // Key and list entry share one fate: both go with the last use, otherwise both stay.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kDriverList, kText).has_value(), row.keyStays);
    // For the other kinds there is no number to compare; that the key stays is what counts.
    if (row.keyStays && row.kind == ReleaseCase::kDword) {
        EXPECT_EQ(ReadRegistryDword(HKEY_LOCAL_MACHINE, key, "UsageCount"), row.after);
    }
}

// From 3 to 2 and from 2 to 1 only the count changes; from 1 the key, its subkey and the list
// entry go. Zero stays zero and is not lowered past it. A missing count or one stored as text
// gives no ground for a deletion, so these rows keep everything.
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
    // A count of 1 on the parent of all drivers is the trap: an empty description joined to that
    // path leads to the parent itself, and a release that accepted it would see a last use and
    // delete each driver below.
    WriteRegistryDword(HKEY_LOCAL_MACHINE, kDrivers, "UsageCount", 1);
    WriteRegistryString(HKEY_LOCAL_MACHINE, DriverKey(kSql), "Setup", "x");
    ReleaseODBCDriver("");
    // A description without a key must be passed over quietly, with the drivers that do exist left
    // in place.
    ReleaseODBCDriver("No Such Driver");
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, DriverKey(kSql)));
}

}  // namespace

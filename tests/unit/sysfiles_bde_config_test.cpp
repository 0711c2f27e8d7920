// The database engine's registry configuration and its shared use count,
// against the real registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "sysfiles/bde_config.h"
#include "tests/unit/sysfiles_bde_support.h"

using namespace selection_test;
using namespace bde_test;
using harness::ReadRegistryString;

namespace {

// --- the registry configuration ------------------------------------------------

struct WriteCase {
    const char* name;
    const char* dllPathBefore;  // null: absent
    const char* program;
    // Goes into BDECONFDIR. It reaches the configuration file's path as written, while the program
    // directory is put in upper case.
    const char* config;
    const char* dllPathAfter;
    const char* blapiPath;
    const char* localeLib1;
    const char* localeLib5;
    const char* configFile;
};

class WriteEngineKeys : public EngineTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteEngineKeys, WritesTheValuesTheEngineReads) {
    const WriteCase& c = GetParam();
    // The arguments are the starting DLLPath, configuration file and use count; null leaves a
    // value absent. The count starts absent in each case here, which is why it ends at 1.
    ResetEngineKeys(c.dllPathBefore, nullptr, nullptr);
    // Both symbols have to be set before WriteBDEIni, which takes its directories from them.
    FSetSymbolValue("BDEPROGDIR", c.program);
    FSetSymbolValue("BDECONFDIR", c.config);
    WriteBDEIni();
    EXPECT_EQ(EngineValue("DLLPath").value_or("<absent>"), c.dllPathAfter);
    EXPECT_EQ(LanguageValue("BLAPIPATH").value_or("<absent>"), c.blapiPath);
    EXPECT_EQ(LanguageValue("LOCALE_LIB1").value_or("<absent>"), c.localeLib1);
    EXPECT_EQ(LanguageValue("LOCALE_LIB5").value_or("<absent>"), c.localeLib5);
    EXPECT_EQ(EngineValue("CONFIGFILE01").value_or("<absent>"), c.configFile);
    EXPECT_EQ(EngineValue("UseCount").value_or("<absent>"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteEngineKeys,
    ::testing::Values(
        WriteCase{"DllPathHoldingTheDirectoryStays", "C:\\IDAPI;C:\\X", "c:\\idapi", "c:\\idapi", "C:\\IDAPI;C:\\X",
                  "C:\\IDAPI", "C:\\IDAPI\\usa.bll", "C:\\IDAPI\\ceeurope.bll", "c:\\idapi\\idapi32.cfg"},
        WriteCase{"OtherDllPathReplaced", "E:\\OTHER", "c:\\idapi", "C:\\CFG", "C:\\IDAPI", "C:\\IDAPI",
                  "C:\\IDAPI\\usa.bll", "C:\\IDAPI\\ceeurope.bll", "C:\\CFG\\idapi32.cfg"},
        WriteCase{"NoEngineBefore", nullptr, "d:\\bde\\", "D:\\BDE", "D:\\BDE\\", "D:\\BDE", "D:\\BDE\\usa.bll",
                  "D:\\BDE\\ceeurope.bll", "D:\\BDE\\idapi32.cfg"},
        // A drive root keeps its backslash; the configuration path always
        // gets one more.
        WriteCase{"DriveRoots", nullptr, "C:\\", "C:\\", "C:\\", "C:\\", "C:\\usa.bll", "C:\\ceeurope.bll",
                  "C:\\\\idapi32.cfg"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, WithoutTheEngineSelectedNothingIsWritten) {
    // Loads the setup again with the engine not selected. The directories are still set below, so
    // the missing selection is the only thing that can hold back the writing.
    setup_.Load(Settings(), Inf(false));
    ResetEngineKeys(nullptr, nullptr, nullptr);
    FSetSymbolValue("BDEPROGDIR", "C:\\IDAPI");
    FSetSymbolValue("BDECONFDIR", "C:\\IDAPI");
    WriteBDEIni();
    EXPECT_FALSE(EngineValue("DLLPath"));
    EXPECT_FALSE(EngineValue("UseCount"));
    // The language key itself must be missing, not merely empty.
    EXPECT_FALSE(harness::RegistryKeyExists(HKEY_LOCAL_MACHINE, kLanguage));
}

// --- the use count -----------------------------------------------------------

struct CountCase {
    const char* name;
    const char* before;  // null: absent
    // True counts one more use, as an install does; false releases one.
    bool add;
    const char* after;   // null: absent
    bool keysRemain;     // DLLPath and BLAPIPATH are still there
};

class UseCount : public EngineTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(UseCount, RisesOnInstallAndReleasesOnRemoval) {
    const CountCase& c = GetParam();
    ResetEngineKeys("C:\\IDAPI", "C:\\IDAPI\\idapi32.cfg", c.before);
    harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kLanguage, "BLAPIPATH", "C:\\IDAPI");
    // A value in a subkey, to show whether a release takes the engine's key with everything below
    // it or leaves it whole.
    harness::WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kEngine) + "\\Settings", "Kept", "x");
    UpdateBDEUseCount(c.add);
    std::optional<std::string> after = EngineValue("UseCount");
    if (c.after) {
        EXPECT_EQ(after.value_or("<absent>"), c.after);
    } else {
        // The value is printed only when the expectation fails, and then it is present, so reading
        // it here is valid.
        EXPECT_FALSE(after) << *after;
    }
    // The three probes lie in the engine key, the language key and the engine's subkey; they must
    // stay or go together.
    EXPECT_EQ(EngineValue("DLLPath").has_value(), c.keysRemain);
    EXPECT_EQ(LanguageValue("BLAPIPATH").has_value(), c.keysRemain);
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kEngine) + "\\Settings", "Kept").has_value(),
              c.keysRemain);
}

// Releasing "1" reaches zero, so the count and the keys go. "  +2 uses" is read as 2: leading
// blanks and the sign are accepted, the trailing words are ignored, and the release writes back a
// plain "1". A count that is absent, zero or negative has no use to release, so nothing is changed
// and the keys stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, UseCount,
    ::testing::Values(CountCase{"AbsentAdds", nullptr, true, "1", true},
                      CountCase{"AbsentReleasesNothing", nullptr, false, nullptr, true},
                      CountCase{"OneAdds", "1", true, "2", true},
                      CountCase{"OneReleasesTheLastUse", "1", false, nullptr, false},
                      CountCase{"ThreeAdds", "3", true, "4", true},
                      CountCase{"ThreeReleases", "3", false, "2", true},
                      CountCase{"BlanksSignAndTrailingText", "  +2 uses", false, "1", true},
                      CountCase{"ZeroReleasesNothing", "0", false, "0", true},
                      CountCase{"NegativeReleasesNothing", "-4", false, "-4", true}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AnInstallOnACleanMachineThenItsReleaseRemovesBothKeys) {
    ResetEngineKeys(nullptr, nullptr, nullptr);
    FSetSymbolValue("BDEPROGDIR", "C:\\IDAPI");
    FSetSymbolValue("BDECONFDIR", "C:\\IDAPI");
    WriteBDEIni();
    // Asserted because the release below is the last one only when the count stands at exactly 1.
    ASSERT_EQ(EngineValue("UseCount").value_or(""), "1");
    UpdateBDEUseCount(false);
    EXPECT_FALSE(EngineValue("DLLPath"));
    // The last release also removes the values WriteBDEIni wrote, not just the count.
    EXPECT_FALSE(EngineValue("CONFIGFILE01"));
    EXPECT_FALSE(harness::RegistryKeyExists(HKEY_LOCAL_MACHINE, kLanguage));
}

// A use count that another product keeps as a number (not the text the
// engine's keys hold) is neither raised nor released: it stays as it is, and
// the engine counts as used by someone else, so its keys stay.
class ForeignUseCount : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ForeignUseCount, StaysAsItIsAndKeepsTheKeys) {
    ResetEngineKeys("C:\\IDAPI", "C:\\IDAPI\\idapi32.cfg", nullptr);
    // The number is 1 on purpose: as text, "1" would make the release below the last use and
    // remove the keys.
    harness::WriteRegistryDword(HKEY_LOCAL_MACHINE, kEngine, "UseCount", 1);
    harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kLanguage, "BLAPIPATH", "C:\\IDAPI");
    UpdateBDEUseCount(GetParam());
    // Reading it as a number shows that the type was kept as well as the value; a rewrite as text
    // would fail here.
    EXPECT_EQ(harness::ReadRegistryDword(HKEY_LOCAL_MACHINE, kEngine, "UseCount"), std::optional<DWORD>(1));
    EXPECT_EQ(EngineValue("DLLPath").value_or("<absent>"), "C:\\IDAPI");
    EXPECT_EQ(LanguageValue("BLAPIPATH").value_or("<absent>"), "C:\\IDAPI");
}

// Runs both directions, since an install must not raise the number any more than a removal may
// lower it.
INSTANTIATE_TEST_SUITE_P(Runs, ForeignUseCount, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Install" : "Uninstall");
                         });

}  // namespace

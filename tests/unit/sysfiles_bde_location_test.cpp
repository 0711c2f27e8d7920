// The database engine: the proposed location, dialog 375, the registry
// configuration and the shared use count, against the real registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"
#include "resources/resource.h"
#include "sysfiles/bde_config.h"
#include "sysfiles/bde_location.h"
#include "tests/harness/registry_probe.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;
using harness::ReadRegistryString;

namespace {

const char kEngine[] = "SOFTWARE\\Borland\\Database Engine";
const char kLanguage[] = "SOFTWARE\\Borland\\BLW32";

std::string Settings() {
    return "[Setup]\r\nTitle=Engine Test Setup\r\nApplicationName=Test Designer\r\n"
           "[Special Section]\r\nBDE=Database Engine\r\nRVW=Designer\r\n";
}

std::string Inf(bool withEngine) {
    std::string inf = "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 4096);
    if (withEngine) inf += "[Database Engine\\@IDAPI]\r\n" + FileLine("idapi32.dll", 8192);
    return inf;
}

std::optional<std::string> EngineValue(const char* name) { return ReadRegistryString(HKEY_LOCAL_MACHINE, kEngine, name); }
std::optional<std::string> LanguageValue(const char* name) {
    return ReadRegistryString(HKEY_LOCAL_MACHINE, kLanguage, name);
}

// Both trees gone, then the given engine values written (null: absent).
void ResetEngineKeys(const char* dllPath, const char* config, const char* useCount) {
    harness::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kEngine);
    harness::DeleteRegistryTree(HKEY_LOCAL_MACHINE, kLanguage);
    if (dllPath) harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "DLLPath", dllPath);
    if (config) harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "CONFIGFILE01", config);
    if (useCount) harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kEngine, "UseCount", useCount);
}

class EngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(LoadRegistryLibrary());
        EnsureFrame();
    }
    void SetUp() override {
        setup_.Load(Settings(), Inf(true));
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override {
        BoxAnswerer::Instance().Remove();
        FKillNDialogs(100);
    }
    ScratchSetup setup_;
};

// --- the proposed location ---------------------------------------------------

struct DefaultCase {
    const char* name;
    const char* systemDirectory;
    const char* dllPath;  // null: absent
    const char* config;   // null: absent
    const char* program;
    const char* configDirectory;
};

class DefaultLocation : public EngineTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultLocation, ComesFromTheEarlierEngineOrTheSystemDrive) {
    const DefaultCase& c = GetParam();
    ResetEngineKeys(c.dllPath, c.config, nullptr);
    ProposeBDELocation(c.systemDirectory);
    EXPECT_EQ(Symbol("BDEPROGDIR"), c.program);
    EXPECT_EQ(Symbol("BDECONFDIR"), c.configDirectory);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultLocation,
    ::testing::Values(
        DefaultCase{"NoEngineSystemOnC", "C:\\windows\\system32", nullptr, nullptr, "C:\\IDAPI", "C:\\IDAPI"},
        // D: is a drive of this prefix (a Wine drive mapping of the test).
        DefaultCase{"NoEngineSystemOnD", "D:\\WINDOWS\\SYSTEM", nullptr, nullptr, "D:\\IDAPI", "D:\\IDAPI"},
        DefaultCase{"DllPathOfSeveralEntries", "C:\\windows\\system32", "E:\\BDE;E:\\OTHER", nullptr, "E:\\BDE",
                    "E:\\BDE"},
        DefaultCase{"ConfigFileWithDefaultProgram", "C:\\windows\\system32", nullptr, "F:\\CFG\\IDAPI32.CFG",
                    "C:\\IDAPI", "F:\\CFG"},
        DefaultCase{"InvalidDllPathFallsBack", "C:\\windows\\system32", "IDAPI", nullptr, "C:\\IDAPI", "C:\\IDAPI"},
        DefaultCase{"InvalidDllPathKeepsConfigFile", "C:\\windows\\system32", "E:\\BDE;X:Y", "F:\\CFG\\IDAPI32.CFG",
                    "C:\\IDAPI", "F:\\CFG"},
        DefaultCase{"ConfigFileWithoutBackslashStaysWhole", "C:\\windows\\system32", "E:\\BDE", "IDAPI32.CFG",
                    "E:\\BDE", "IDAPI32.CFG"},
        DefaultCase{"ProgramAtDriveRoot", "C:\\windows\\system32", "G:\\", nullptr, "G:\\", "G:"}),
    [](const ::testing::TestParamInfo<DefaultCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, TheDriveMappingOfDIsThere) {
    // The D: row above stands for a system directory on a second drive.
    EXPECT_NE(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
}

// --- dialog 375 ----------------------------------------------------------------

struct DialogCase {
    const char* name;
    const char* program;
    const char* config;
    const char* box;      // null: no box, the dialog answers "OK"
    int focus;            // the edit that has the focus after the box
    const char* programAfter;
    const char* configAfter;
};

class LocationDialog : public EngineTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(LocationDialog, ContinueChecksBothDirectories) {
    const DialogCase& c = GetParam();
    FSetSymbolValue("BDEPROGDIR", "C:\\IDAPI");
    FSetSymbolValue("BDECONFDIR", "C:\\IDAPI");
    FSetSymbolValue("DLGEVENT", "");
    HWND focusAfter = nullptr;
    HWND expectedFocus = nullptr;
    std::string eventAfterContinue;
    std::string shownProgram, shownConfig;
    size_t logStart = 0;
    DialogScript script("Borland Database Engine Location",
                        {[&](HWND dialog) {
                             shownProgram = ItemText(dialog, IDC_BDE_PROGRAM_DIR);
                             shownConfig = ItemText(dialog, IDC_BDE_CONFIG_DIR);
                             logStart = setup_.LogLines().size();
                             SetDlgItemTextA(dialog, IDC_BDE_PROGRAM_DIR, c.program);
                             SetDlgItemTextA(dialog, IDC_BDE_CONFIG_DIR, c.config);
                             Press(dialog, IDC_CONTINUE);
                             eventAfterContinue = Symbol("DLGEVENT");
                             focusAfter = GetFocus();
                             expectedFocus = GetDlgItem(dialog, c.focus);
                         },
                         [](HWND dialog) { Press(dialog, IDC_EXIT); }, [](HWND) {}},
                        true);
    script.Run([]() { FDoDialogExt(HwndFrame(), "setup.exe", IDD_BDE_LOCATION, "BDELocationDlgProc", "", 0, ""); });
    EXPECT_FALSE(script.Forced());
    EXPECT_EQ(shownProgram, "C:\\IDAPI");
    EXPECT_EQ(shownConfig, "C:\\IDAPI");
    std::vector<std::string> texts = BoxAnswerer::Instance().Texts();
    std::vector<std::string> log = setup_.LogLinesFrom(logStart);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Continue button was pressed.");
    if (c.box) {
        EXPECT_EQ(texts, std::vector<std::string>{c.box});
        EXPECT_EQ(eventAfterContinue, "") << "an error gives no answer";
        EXPECT_EQ(focusAfter, expectedFocus);
        EXPECT_EQ(script.StepsRun(), 2u);
        EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
        EXPECT_EQ(log.size() >= 2 ? log[1] : "", std::string("Error:  ") + c.box);
    } else {
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ(eventAfterContinue, "OK");
        EXPECT_EQ(script.StepsRun(), 1u);
    }
    EXPECT_EQ(Symbol("BDEPROGDIR"), c.programAfter);
    EXPECT_EQ(Symbol("BDECONFDIR"), c.configAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocationDialog,
    ::testing::Values(
        DialogCase{"BothValid", "D:\\BDE", "D:\\BDE\\CFG", nullptr, 0, "D:\\BDE", "D:\\BDE\\CFG"},
        DialogCase{"BlankProgram", "", "D:\\CFG", "Directory name cannot be blank!", IDC_BDE_PROGRAM_DIR, "C:\\IDAPI",
                   "C:\\IDAPI"},
        DialogCase{"InvalidProgram", "IDAPI", "D:\\CFG",
                   "IDAPI is not a valid directory name!  Please enter a valid directory name, such as C:\\IDAPI.",
                   IDC_BDE_PROGRAM_DIR, "C:\\IDAPI", "C:\\IDAPI"},
        // The program directory is kept at once, before the second check.
        DialogCase{"ValidProgramInvalidConfig", "D:\\BDE", "D:CFG",
                   "D:CFG is not a valid directory name!  Please enter a valid directory name, such as C:\\IDAPI.",
                   IDC_BDE_CONFIG_DIR, "D:\\BDE", "C:\\IDAPI"},
        DialogCase{"ValidProgramBlankConfig", "D:\\BDE", "", "Directory name cannot be blank!", IDC_BDE_CONFIG_DIR,
                   "D:\\BDE", "C:\\IDAPI"},
        DialogCase{"DoubleBackslash", "D:\\\\BDE", "D:\\CFG",
                   "D:\\\\BDE is not a valid directory name!  Please enter a valid directory name, such as C:\\IDAPI.",
                   IDC_BDE_PROGRAM_DIR, "C:\\IDAPI", "C:\\IDAPI"}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, DialogOpensLoggedAndTheKeyboardAnswers) {
    FSetSymbolValue("BDEPROGDIR", "E:\\BDE");
    FSetSymbolValue("BDECONFDIR", "E:\\CFG");
    size_t logStart = setup_.LogLines().size();
    DialogScript script("Borland Database Engine Location", {[](HWND dialog) { PostKey(dialog, VK_ESCAPE, 0x1B); }, [](HWND) {}},
                        true);
    script.Run([]() { FDoDialogExt(HwndFrame(), "setup.exe", IDD_BDE_LOCATION, "BDELocationDlgProc", "", 0, ""); });
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
    EXPECT_EQ(setup_.LogLinesFrom(logStart),
              (std::vector<std::string>{"", "Starting BDE Location Dialog.", "Exit button was pressed."}));
    FKillNDialogs(100);
    DialogScript enter("Borland Database Engine Location", {[](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); }, [](HWND) {}},
                       true);
    enter.Run([]() { FDoDialogExt(HwndFrame(), "setup.exe", IDD_BDE_LOCATION, "BDELocationDlgProc", "", 0, ""); });
    EXPECT_EQ(Symbol("DLGEVENT"), "OK");
    EXPECT_EQ(Symbol("BDEPROGDIR"), "E:\\BDE");
    EXPECT_EQ(Symbol("BDECONFDIR"), "E:\\CFG");
}

// --- the registry configuration ------------------------------------------------

struct WriteCase {
    const char* name;
    const char* dllPathBefore;  // null: absent
    const char* program;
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
    ResetEngineKeys(c.dllPathBefore, nullptr, nullptr);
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
    setup_.Load(Settings(), Inf(false));
    ResetEngineKeys(nullptr, nullptr, nullptr);
    FSetSymbolValue("BDEPROGDIR", "C:\\IDAPI");
    FSetSymbolValue("BDECONFDIR", "C:\\IDAPI");
    WriteBDEIni();
    EXPECT_FALSE(EngineValue("DLLPath"));
    EXPECT_FALSE(EngineValue("UseCount"));
    EXPECT_FALSE(harness::RegistryKeyExists(HKEY_LOCAL_MACHINE, kLanguage));
}

// --- the use count -----------------------------------------------------------

struct CountCase {
    const char* name;
    const char* before;  // null: absent
    bool add;
    const char* after;   // null: absent
    bool keysRemain;     // DLLPath and BLAPIPATH are still there
};

class UseCount : public EngineTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(UseCount, RisesOnInstallAndReleasesOnRemoval) {
    const CountCase& c = GetParam();
    ResetEngineKeys("C:\\IDAPI", "C:\\IDAPI\\idapi32.cfg", c.before);
    harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kLanguage, "BLAPIPATH", "C:\\IDAPI");
    harness::WriteRegistryString(HKEY_LOCAL_MACHINE, std::string(kEngine) + "\\Settings", "Kept", "x");
    UpdateBDEUseCount(c.add);
    std::optional<std::string> after = EngineValue("UseCount");
    if (c.after) {
        EXPECT_EQ(after.value_or("<absent>"), c.after);
    } else {
        EXPECT_FALSE(after) << *after;
    }
    EXPECT_EQ(EngineValue("DLLPath").has_value(), c.keysRemain);
    EXPECT_EQ(LanguageValue("BLAPIPATH").has_value(), c.keysRemain);
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kEngine) + "\\Settings", "Kept").has_value(),
              c.keysRemain);
}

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
    ASSERT_EQ(EngineValue("UseCount").value_or(""), "1");
    UpdateBDEUseCount(false);
    EXPECT_FALSE(EngineValue("DLLPath"));
    EXPECT_FALSE(EngineValue("CONFIGFILE01"));
    EXPECT_FALSE(harness::RegistryKeyExists(HKEY_LOCAL_MACHINE, kLanguage));
}

// A use count that another product keeps as a number (not the text the
// engine's keys hold) is neither raised nor released: it stays as it is, and
// the engine counts as used by someone else, so its keys stay.
class ForeignUseCount : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ForeignUseCount, StaysAsItIsAndKeepsTheKeys) {
    ResetEngineKeys("C:\\IDAPI", "C:\\IDAPI\\idapi32.cfg", nullptr);
    harness::WriteRegistryDword(HKEY_LOCAL_MACHINE, kEngine, "UseCount", 1);
    harness::WriteRegistryString(HKEY_LOCAL_MACHINE, kLanguage, "BLAPIPATH", "C:\\IDAPI");
    UpdateBDEUseCount(GetParam());
    EXPECT_EQ(harness::ReadRegistryDword(HKEY_LOCAL_MACHINE, kEngine, "UseCount"), std::optional<DWORD>(1));
    EXPECT_EQ(EngineValue("DLLPath").value_or("<absent>"), "C:\\IDAPI");
    EXPECT_EQ(LanguageValue("BLAPIPATH").value_or("<absent>"), "C:\\IDAPI");
}

INSTANTIATE_TEST_SUITE_P(Runs, ForeignUseCount, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Install" : "Uninstall");
                         });

}  // namespace

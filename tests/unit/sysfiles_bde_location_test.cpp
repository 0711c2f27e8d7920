// The database engine's location: the proposed one, and dialog 375 that
// asks for it, against the real registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "sysfiles/bde_location.h"
#include "tests/unit/sysfiles_bde_support.h"

using namespace selection_test;
using namespace bde_test;
using harness::ReadRegistryString;

namespace {

// --- the proposed location ---------------------------------------------------

struct DefaultCase {
    const char* name;
    // ProposeBDELocation takes the drive for its fallback from this path: D:\WINDOWS\SYSTEM gives
    // D:\IDAPI, so a fixed C: would fail the second row.
    const char* systemDirectory;
    const char* dllPath;  // null: absent
    const char* config;   // null: absent
    // The value BDEPROGDIR must hold after the proposal; the next field is the same for
    // BDECONFDIR.
    const char* program;
    const char* configDirectory;
};

// The fixture comes from EngineTest, so a row starts with a freshly loaded setup, but the registry
// outlives a test and has to be reset by the test itself.
class DefaultLocation : public EngineTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultLocation, ComesFromTheEarlierEngineOrTheSystemDrive) {
    const DefaultCase& c = GetParam();
    // The keys are cleared and rewritten before the proposal, otherwise a DLLPath left by an
    // earlier row would decide this one. UseCount plays no part here and stays absent.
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

// Without a volume behind D: the drive type would be DRIVE_NO_ROOT_DIR, and this test then names
// the missing mapping as the cause instead of leaving it to be guessed.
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
    // The symbols once the dialog is closed. A refused directory leaves the C:\IDAPI that was set
    // beforehand, so these differ from the typed text in the error rows.
    const char* programAfter;
    const char* configAfter;
};

class LocationDialog : public EngineTest, public ::testing::WithParamInterface<DialogCase> {};

// The script's first step types the row's directories and presses Continue. An accepted pair
// closes the dialog there, so one step runs; after an error box the dialog stays open and the
// second step has to leave it with Exit.
TEST_P(LocationDialog, ContinueChecksBothDirectories) {
    const DialogCase& c = GetParam();
    // These serve twice: the edits must show them on opening, and they are what remains in a
    // symbol whose directory was refused.
    FSetSymbolValue("BDEPROGDIR", "C:\\IDAPI");
    FSetSymbolValue("BDECONFDIR", "C:\\IDAPI");
    // Emptied so that an answer left by an earlier dialog cannot pass for one given by Continue.
    FSetSymbolValue("DLGEVENT", "");
    HWND focusAfter = nullptr;
    HWND expectedFocus = nullptr;
    std::string eventAfterContinue;
    std::string shownProgram, shownConfig;
    size_t logStart = 0;
    DialogScript script("Borland Database Engine Location",
                        {[&](HWND dialog) {
                             // The edits are read before the step overwrites them, since this is
                             // the only moment they show the symbols' values.
                             shownProgram = ItemText(dialog, IDC_BDE_PROGRAM_DIR);
                             shownConfig = ItemText(dialog, IDC_BDE_CONFIG_DIR);
                             // Taken after the dialog has opened, so its starting lines fall
                             // before the mark and log[0] is the line about Continue.
                             logStart = setup_.LogLines().size();
                             SetDlgItemTextA(dialog, IDC_BDE_PROGRAM_DIR, c.program);
                             SetDlgItemTextA(dialog, IDC_BDE_CONFIG_DIR, c.config);
                             Press(dialog, IDC_CONTINUE);
                             // Read inside the step, because in the error rows the later Exit sets
                             // DLGEVENT to EXIT and hides whether Continue had answered.
                             eventAfterContinue = Symbol("DLGEVENT");
                             // The focus means something only while the dialog is open, so both
                             // handles are taken now and compared after the run.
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
    // Stops the test before log[0] would be read from an empty vector.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "Continue button was pressed.");
    if (c.box) {
        EXPECT_EQ(texts, std::vector<std::string>{c.box});
        EXPECT_EQ(eventAfterContinue, "") << "an error gives no answer";
        EXPECT_EQ(focusAfter, expectedFocus);
        EXPECT_EQ(script.StepsRun(), 2u);
        EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
        // The size check keeps a missing second line an ordinary failed comparison instead of a
        // read past the end.
        EXPECT_EQ(log.size() >= 2 ? log[1] : "", std::string("Error:  ") + c.box);
    } else {
        EXPECT_TRUE(texts.empty());
        EXPECT_EQ(eventAfterContinue, "OK");
        EXPECT_EQ(script.StepsRun(), 1u);
    }
    EXPECT_EQ(Symbol("BDEPROGDIR"), c.programAfter);
    EXPECT_EQ(Symbol("BDECONFDIR"), c.configAfter);
}

// Focus is 0 in the first row because it is compared only when a box is expected. D:CFG has a
// drive but no backslash after the colon, and the DoubleBackslash row types two backslashes in a
// row after D:. Where both a bad program directory and D:\CFG are given, neither symbol changes:
// the first failure ends the check.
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
                   IDC_BDE_PROGRAM_DIR, "C:\\IDAPI", "C:\\IDAPI"},
        // Names that Windows refuses are refused here, not at the copy.
        DialogCase{"ForbiddenCharacterInProgram", "C:\\bad|dir", "D:\\CFG",
                   "C:\\bad|dir is not a valid directory name!  Please enter a valid directory name, such as C:\\IDAPI.",
                   IDC_BDE_PROGRAM_DIR, "C:\\IDAPI", "C:\\IDAPI"},
        DialogCase{"ColonInsideConfigName", "D:\\BDE", "D:\\CFG:\\X",
                   "D:\\CFG:\\X is not a valid directory name!  Please enter a valid directory name, such as C:\\IDAPI.",
                   IDC_BDE_CONFIG_DIR, "D:\\BDE", "C:\\IDAPI"}),
    [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

TEST_F(EngineTest, DialogOpensLoggedAndTheKeyboardAnswers) {
    FSetSymbolValue("BDEPROGDIR", "E:\\BDE");
    FSetSymbolValue("BDECONFDIR", "E:\\CFG");
    // Taken before the dialog opens, unlike in the test above, so that the empty line and the
    // starting line are part of what is compared.
    size_t logStart = setup_.LogLines().size();
    DialogScript script("Borland Database Engine Location", {[](HWND dialog) { PostKey(dialog, VK_ESCAPE, 0x1B); }, [](HWND) {}},
                        true);
    script.Run([]() { FDoDialogExt(HwndFrame(), "setup.exe", IDD_BDE_LOCATION, "BDELocationDlgProc", "", 0, ""); });
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
    EXPECT_EQ(setup_.LogLinesFrom(logStart),
              (std::vector<std::string>{"", "Starting BDE Location Dialog.", "Exit button was pressed."}));
    // The first dialog is cleared away before the same one is opened again.
    FKillNDialogs(100);
    DialogScript enter("Borland Database Engine Location", {[](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); }, [](HWND) {}},
                       true);
    enter.Run([]() { FDoDialogExt(HwndFrame(), "setup.exe", IDD_BDE_LOCATION, "BDELocationDlgProc", "", 0, ""); });
    // DLGEVENT still held EXIT from the first dialog, so OK can only come from the Return key.
    EXPECT_EQ(Symbol("DLGEVENT"), "OK");
    // The edits were not touched, so accepting them writes back the same directories.
    EXPECT_EQ(Symbol("BDEPROGDIR"), "E:\\BDE");
    EXPECT_EQ(Symbol("BDECONFDIR"), "E:\\CFG");
}

}  // namespace

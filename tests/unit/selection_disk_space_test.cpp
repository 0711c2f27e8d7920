// Costing: the space figures per drive, the copy list and the setup image,
// and the figures shown in the dialogs.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "product/settings.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/platform.h"
#include "resources/resource.h"
#include "selection/costing_internal.h"
#include "selection/destinations.h"
#include "selection/disk_space.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "selection/section_tree_internal.h"
#include "product/fonts_folder.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"
#include "tests/unit/selection_costing_support.h"

using namespace costing_test;

namespace {

// --- figures -------------------------------------------------------------------------------

TEST_F(CostingTest, EachDriveTotalIsDividedOnce) {
    // Puts the target on C:, so both sections add to one total: 3000 + 2000 = 5000 bytes, or 4 K
    // rounded down. Dividing each section first would give 2 + 1 = 3, and dividing the shared
    // total a second time would give 0.
    FSetSymbolValue("TARGETDIR", "C:\\Target");
    Read({"[G\\@OLE2]", FileLine("a.dll", 3000), "[G\\@Windows]", FileLine("b.dll", 2000)});
    CalculateDiskSpace(0, 1);
    EXPECT_EQ(DriveTableBytes(Drive('C')), 5000);
    EXPECT_EQ(SystemRequiredK(), 4);
    EXPECT_EQ(TargetRequiredK(), 4);
    EXPECT_EQ(Symbol("DRIVE"), "C:");
    EXPECT_EQ(Symbol("SYSDRIVE"), std::string(SystemDirectory()).substr(0, 2));
}

// Starts from 3072 + 2048 = 5120 bytes, exactly 5 K. The figure then falls to 0, not 2, because
// @Windows is deselected along with @OLE2.
TEST_F(CostingTest, DeselectingLowersTheFiguresAtOnce) {
    FSetSymbolValue("TARGETDIR", "C:\\Target");
    Read({"[G\\@OLE2]", FileLine("a.dll", 3072), "[G\\@Windows]", FileLine("b.dll", 2048)});
    CalculateDiskSpace(0, 1);
    ASSERT_EQ(SystemRequiredK(), 5);
    Untick("G\\@OLE2");
    // Unticking a class child alone leaves its group with no other child
    // selected, so its class children all follow.
    CalculateDiskSpace(0, 1);
    EXPECT_EQ(SystemRequiredK(), 0);
    // Both runs pass 1 as the second argument, which costs without touching the copy list.
    EXPECT_TRUE(g_copyList.empty());
}

// The first run leaves figures behind, so the second has to clear them even though there is no
// tree to walk. A full run also resets the copy list before finding nothing to add.
TEST_F(CostingTest, NoTreeCostsNothing) {
    Read({"[G\\@OLE2]", FileLine("a.dll", 3000)});
    CalculateDiskSpace(0, 1);
    SetSectionTreeRoot(nullptr);
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, std::vector<std::string>{"reset"});
    // The drive table is indexed by letter, 0 for A: to 25 for Z:.
    for (int drive = 0; drive < 26; ++drive) EXPECT_EQ(DriveTableBytes(drive), 0) << drive;
    EXPECT_EQ(SystemRequiredK(), 0);
}

// --- the copy list and the setup image ------------------------------------------------------

class SetupImageTest : public CostingTest {
protected:
    void SetUp() override {
        CostingTest::SetUp();
        // The sizes all differ, so a wrong total hints at which section was missed or counted
        // twice.
        Read({"[A\\@IDAPI]", FileLine("idapi32.dll", 1024), "[A\\@IDAPIConfig]", FileLine("idapi.cfg", 512),
              "[A\\@OLE2]", FileLine("ole2.dll", 3072), "[B\\@Windows]", FileLine("win.dll", 2048),
              "[Srv\\@STNSETUP]", FileLine("setup.exe", 5120), "[@Setup]", FileLine("engine.dll", 999)});
        // A workstation INF never makes the image installable (it is no
        // workstation class); a tree where it is active shows what the
        // image costs and copies.
        SectionNode* image = FindSection(SectionTreeRoot(), "Srv\\@STNSETUP");
        // Confirms that the section really starts inactive; a failure here stops the test before
        // its body runs.
        ASSERT_EQ(image->sectionActive, 0);
        image->sectionActive = 1;
        SetSectionState(image->parent, nullptr, BST_CHECKED, true);
        // Leaves @Windows unselected, so that the image can be seen to include it all the same.
        Untick("B");
    }
};

// The copy list comes in two parts: the selected sections with their local directories, then the
// image, led by "@Setup". B\@Windows is not selected and so appears only in the second part. The
// "@Setup" directory has no trailing backslash, while the others do.
TEST_F(SetupImageTest, ImageTakesEveryWorkstationSectionSelectedOrNot) {
    CalculateDiskSpace(0, 0);
    std::string src = Source();
    EXPECT_EQ(g_copyList, (std::vector<std::string>{
                              "reset",
                              "A\\@IDAPI | " + src + " | R:\\BDE\\",
                              "A\\@IDAPIConfig | " + src + " | S:\\Config\\",
                              "A\\@OLE2 | " + src + " | " + SystemDir(),
                              "@Setup | " + src + " | Q:\\Image\\StnStp32",
                              "A\\@IDAPI | " + src + " | Q:\\Image\\BDE32\\",
                              "A\\@IDAPIConfig | " + src + " | Q:\\Image\\BDE32\\",
                              "A\\@OLE2 | " + src + " | Q:\\Image\\StnStp32\\",
                              "B\\@Windows | " + src + " | Q:\\Image\\StnStp32\\",
                              "Srv\\@STNSETUP | " + src + " | Q:\\Image\\StnStp32\\",
                          }));
    // "@Setup" is never costed.
    EXPECT_EQ(DriveTableBytes(Drive('Q')), 1024 + 512 + 3072 + 2048 + 5120);
    // The sum is 11776 bytes, 11.5 K, rounded down to 11. Counting the 999 bytes of "@Setup" as
    // well would give 12.
    EXPECT_EQ(TargetRequiredK(), 11);
    EXPECT_EQ(DriveTableBytes(Drive('R')), 1024);  // a third drive: costed, not shown
    EXPECT_EQ(DriveTableBytes(Drive('S')), 512);
    // Only the local copy of @OLE2 counts here, 3072 bytes; its second copy in the image is
    // charged to Q:.
    EXPECT_EQ(SystemRequiredK(), 3);
    EXPECT_EQ(TargetAvailableK(), 0);  // Q: does not exist
    EXPECT_EQ(Symbol("DRIVE"), "Q:");
}

TEST_F(SetupImageTest, CostOnlyLeavesTheCopyListAlone) {
    CalculateDiskSpace(0, 0);
    LONG required = TargetRequiredK();
    // Starting from an empty list shows up any write by the next run, even a lone "reset".
    g_copyList.clear();
    CalculateDiskSpace(0, 1);
    EXPECT_TRUE(g_copyList.empty());
    EXPECT_EQ(TargetRequiredK(), required);
    EXPECT_EQ(SystemRequiredK(), 3);

    // Deselecting costs at once; the copy list changes with the next full run.
    Untick("A\\@OLE2");
    // Takes the rest of the group as well, so nothing is left for the system drive.
    Untick("A");
    CalculateDiskSpace(0, 1);
    EXPECT_TRUE(g_copyList.empty());
    EXPECT_EQ(SystemRequiredK(), 0);
    CalculateDiskSpace(1, 0);
    ASSERT_FALSE(g_copyList.empty());
    EXPECT_EQ(g_copyList.front(), "reset");
    // With no local section selected, the image follows directly after the reset: it depends on
    // its own selection, not on that of the sections it holds.
    EXPECT_EQ(g_copyList[1], "@Setup | " + Source() + " | Q:\\Image\\StnStp32");
}

TEST_F(SetupImageTest, UnselectedImageCopiesNothingToTheTarget) {
    // What remains is the reset and the three sections of group A, hence four entries. Only the
    // image went to Q:, so that drive falls to 0.
    Untick("Srv");
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList.size(), 4u);
    EXPECT_EQ(DriveTableBytes(Drive('Q')), 0);
}

// Looking up a directory must be free of side effects, so the full run comes first to give a list
// and a total that could be disturbed. The two lookups name the same folder, but only
// GetDestinationDir ends it with a backslash.
TEST_F(SetupImageTest, LookingUpTheImageChangesNeitherCopyListNorFigures) {
    CalculateDiskSpace(0, 0);
    std::vector<std::string> copied = g_copyList;
    LONG costed = DriveTableBytes(Drive('Q'));
    const SectionNode* image = FindSection(SectionTreeRoot(), "Srv\\@STNSETUP");
    EXPECT_EQ(Str(GetDestinationDir(image, "Q:\\Image")), "Q:\\Image\\StnStp32\\");
    EXPECT_EQ(Str(GetSetupImageDir(image, "Q:\\Image")), "Q:\\Image\\StnStp32");
    EXPECT_EQ(g_copyList, copied);
    EXPECT_EQ(DriveTableBytes(Drive('Q')), costed);
}

TEST_F(CostingTest, ReportSetupAddsTheEngineFilesBesideIt) {
    // Explicit with an installable child, the report setup section is active.
    Read({"[Srv\\@RPTSETUP]", FileLine("rpt.exe", 2048), "[Srv\\@RPTSETUP\\@INI]"});
    // Unlike the workstation image, the report setup does not gather the workstation classes: @INI
    // goes to the Windows directory only. The "@Setup" entry appears although this INF has no such
    // section.
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, (std::vector<std::string>{
                              "reset",
                              "@Setup | " + Source() + " | Q:\\Image\\RptStp32",
                              "Srv\\@RPTSETUP | " + Source() + " | Q:\\Image\\RptStp32\\",
                              "Srv\\@RPTSETUP\\@INI | " + Source() + " | " + WindowsDirectory(),
                          }));
    // Just the 2048 bytes of rpt.exe; the "@Setup" entry adds nothing.
    EXPECT_EQ(TargetRequiredK(), 2);
}

// Four of the five sections belong to classes that a network install does not put on the local
// machine, and they are left out altogether. Only the 1024 bytes of @OLE2 remain, 1 K.
TEST_F(CostingTest, NetworkInstallNeverCostsOrCopiesLocalClasses) {
    SetSettingNetworkInstall(1);
    Read({"[G\\@Windows]", FileLine("w.dll", 2048), "[G\\@Winsys]", FileLine("s.dll", 4096), "[G\\@WinRav]",
          FileLine("r.dll", 4096), "[G\\@Winsys16]", FileLine("t.dll", 4096), "[G\\@OLE2]", FileLine("o.dll", 1024)});
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, (std::vector<std::string>{"reset", "G\\@OLE2 | " + Source() + " | " + SystemDir()}));
    EXPECT_EQ(SystemRequiredK(), 1);
}

// --- showing the figures ------------------------------------------------------------------------

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The buffer starts empty, so an item without text reads as "".
std::string ItemText(HWND dialog, int item) {
    char text[256] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

TEST_F(CostingTest, FreeSpaceOf2GigabytesOrMoreShowsPlus) {
    // Wine reports the free space of the Linux file system under C:, far
    // above 2 GB here.
    FSetSymbolValue("TARGETDIR", "c:\\Target");
    // Shown unchanged in the drive type item below.
    FSetSymbolValue("DRIVETYPE", "Local");
    Read({"[Prog]", FileLine("rvw32.exe", 100 * 1024), "[Prog\\@INI]", FileLine("rvw.ini", 0)});
    CalculateDiskSpace(0, 1);
    // A negative figure stands for 2 GB or more, a case the dialog must not print as a number
    // below zero.
    ASSERT_LT(TargetAvailableK(), 0);
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CUSTOM_OPTIONS), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowDiskSpace(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_DRIVE), "Drive C:");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_REQUIRED), "100");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_AVAILABLE), "2097152+");
    // 2097152 K is 2 GB, and 2097152 - 100 = 2097052. The plus stays, since the true remainder is
    // at least this much.
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_REMAINING), "2097052+");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_DRIVE), "System drive " + std::string(SystemDirectory()).substr(0, 2));
    // Target and system directory are both on C:, so the 100 K for the target also appear as the
    // system drive's need.
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REQUIRED), "100");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_AVAILABLE), "2097152+");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REMAINING), "2097052+");
    EXPECT_EQ(ItemText(dialog, IDC_DRIVE_TYPE), "Local");
    DestroyWindow(dialog);
}

TEST_F(CostingTest, DriveWithoutFreeSpaceShowsNumbers) {
    // The target stays on Q:, which does not exist, so there are 0 K available for the 16 K
    // required. The @INI section has no files, which leaves the system drive at 0.
    Read({"[Prog]", FileLine("rvw32.exe", 16 * 1024), "[Prog\\@INI]"});
    CalculateDiskSpace(0, 1);
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CUSTOM_OPTIONS), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowDiskSpace(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_DRIVE), "Drive Q:");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_REQUIRED), "16");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_AVAILABLE), "0");
    // A real shortage, 0 - 16, is printed with its minus sign and no plus.
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_REMAINING), "-16");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REQUIRED), "0");
    DestroyWindow(dialog);

    // The options dialog (a child of the frame) has the system items only;
    // the others are skipped.
    HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_OPTIONS), frame, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // No costing happens in between, so this dialog shows the figures of the run above.
    ShowDiskSpace(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REQUIRED), "0");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_AVAILABLE), "2097152+");
    // Nothing is required on the system drive, so the remainder equals the available figure.
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REMAINING), "2097152+");
    // Destroys the dialog as well, since it is a child of the frame.
    DestroyWindow(frame);
}

}  // namespace

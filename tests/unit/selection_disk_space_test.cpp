// Destination classes, costing, the copy list and the space figures.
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

namespace {

std::string Str(LPCSTR text) { return text ? std::string(text) : std::string("<none>"); }

std::string FileLine(const std::string& name, LONG size) {
    std::string line = "1," + name;
    for (int field = 2; field <= 14; ++field) line += ",";
    return line + "," + std::to_string(size) + ",";
}

// What the costing hands to the engine's copy list.
std::vector<std::string> g_copyList;
BOOL RecordAdd(LPCSTR section, LPCSTR source, LPCSTR target) {
    g_copyList.push_back(std::string(section) + " | " + source + " | " + target);
    return TRUE;
}
void RecordReset() { g_copyList.push_back("reset"); }

int Drive(char letter) { return toupper(static_cast<unsigned char>(letter)) - 'A'; }

std::string Symbol(LPCSTR name) {
    char value[300] = "";
    CbGetSymbolValue(name, value, sizeof value);
    return value;
}

class CostingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetSystemDirectories();
        ASSERT_TRUE(LoadRegistryLibrary());
    }

    void SetUp() override {
        char unique[MAX_PATH];
        GetTempFileNameA(harness::TempDirectory().c_str(), "cst", 0, unique);
        DeleteFileA(unique);
        directory_ = std::string(unique) + "\\";
        harness::MakeDirectories(directory_);
        FSetSymbolValue("STF_SRCDIR", directory_.c_str());
        FSetSymbolValue("TARGETDIR", "Q:\\Image");
        FSetSymbolValue("BDEPROGDIR", "R:\\BDE");
        FSetSymbolValue("BDECONFDIR", "S:\\Config");
        FSetSymbolValue("DRIVETYPE", "");
        SetSettingNetworkInstall(0);
        g_copyList.clear();
        SetCopyListFunctionsForTests(RecordAdd, RecordReset);
        ForgetFontsFolderForTests();
    }
    void TearDown() override {
        SetCopyListFunctionsForTests(nullptr, nullptr);
        SetSettingNetworkInstall(0);
    }

    SectionNode* Read(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\r\n";
        std::string inf = directory_ + "STNFILES.INF";
        harness::WriteTextFile(inf, text);
        MakeSectionList(inf.c_str());
        return SectionTreeRoot();
    }

    static void Untick(LPCSTR path) {
        SetSectionState(FindSection(SectionTreeRoot(), path), nullptr, BST_UNCHECKED, true);
    }

    std::string Source() const { return directory_; }
    std::string directory_;
};

std::string SystemDir() { return std::string(SystemDirectory()) + "\\"; }

// --- figures -------------------------------------------------------------------------------

TEST_F(CostingTest, EachDriveTotalIsDividedOnce) {
    FSetSymbolValue("TARGETDIR", "C:\\Target");
    Read({"[G\\@OLE2]", FileLine("a.dll", 3000), "[G\\@Windows]", FileLine("b.dll", 2000)});
    CalculateDiskSpace(0, 1);
    EXPECT_EQ(DriveTableBytes(Drive('C')), 5000);
    EXPECT_EQ(SystemRequiredK(), 4);
    EXPECT_EQ(TargetRequiredK(), 4);
    EXPECT_EQ(Symbol("DRIVE"), "C:");
    EXPECT_EQ(Symbol("SYSDRIVE"), std::string(SystemDirectory()).substr(0, 2));
}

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
    EXPECT_TRUE(g_copyList.empty());
}

TEST_F(CostingTest, NoTreeCostsNothing) {
    Read({"[G\\@OLE2]", FileLine("a.dll", 3000)});
    CalculateDiskSpace(0, 1);
    SetSectionTreeRoot(nullptr);
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, std::vector<std::string>{"reset"});
    for (int drive = 0; drive < 26; ++drive) EXPECT_EQ(DriveTableBytes(drive), 0) << drive;
    EXPECT_EQ(SystemRequiredK(), 0);
}

// --- the copy list and the setup image ------------------------------------------------------

class SetupImageTest : public CostingTest {
protected:
    void SetUp() override {
        CostingTest::SetUp();
        Read({"[A\\@IDAPI]", FileLine("idapi32.dll", 1024), "[A\\@IDAPIConfig]", FileLine("idapi.cfg", 512),
              "[A\\@OLE2]", FileLine("ole2.dll", 3072), "[B\\@Windows]", FileLine("win.dll", 2048),
              "[Srv\\@STNSETUP]", FileLine("setup.exe", 5120), "[@Setup]", FileLine("engine.dll", 999)});
        // A workstation INF never makes the image installable (it is no
        // workstation class); a tree where it is active shows what the
        // image costs and copies.
        SectionNode* image = FindSection(SectionTreeRoot(), "Srv\\@STNSETUP");
        ASSERT_EQ(image->sectionActive, 0);
        image->sectionActive = 1;
        SetSectionState(image->parent, nullptr, BST_CHECKED, true);
        Untick("B");
    }
};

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
    EXPECT_EQ(TargetRequiredK(), 11);
    EXPECT_EQ(DriveTableBytes(Drive('R')), 1024);  // a third drive: costed, not shown
    EXPECT_EQ(DriveTableBytes(Drive('S')), 512);
    EXPECT_EQ(SystemRequiredK(), 3);
    EXPECT_EQ(TargetAvailableK(), 0);  // Q: does not exist
    EXPECT_EQ(Symbol("DRIVE"), "Q:");
}

TEST_F(SetupImageTest, CostOnlyLeavesTheCopyListAlone) {
    CalculateDiskSpace(0, 0);
    LONG required = TargetRequiredK();
    g_copyList.clear();
    CalculateDiskSpace(0, 1);
    EXPECT_TRUE(g_copyList.empty());
    EXPECT_EQ(TargetRequiredK(), required);
    EXPECT_EQ(SystemRequiredK(), 3);

    // Deselecting costs at once; the copy list changes with the next full run.
    Untick("A\\@OLE2");
    Untick("A");
    CalculateDiskSpace(0, 1);
    EXPECT_TRUE(g_copyList.empty());
    EXPECT_EQ(SystemRequiredK(), 0);
    CalculateDiskSpace(1, 0);
    ASSERT_FALSE(g_copyList.empty());
    EXPECT_EQ(g_copyList.front(), "reset");
    EXPECT_EQ(g_copyList[1], "@Setup | " + Source() + " | Q:\\Image\\StnStp32");
}

TEST_F(SetupImageTest, UnselectedImageCopiesNothingToTheTarget) {
    Untick("Srv");
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList.size(), 4u);
    EXPECT_EQ(DriveTableBytes(Drive('Q')), 0);
}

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
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, (std::vector<std::string>{
                              "reset",
                              "@Setup | " + Source() + " | Q:\\Image\\RptStp32",
                              "Srv\\@RPTSETUP | " + Source() + " | Q:\\Image\\RptStp32\\",
                              "Srv\\@RPTSETUP\\@INI | " + Source() + " | " + WindowsDirectory(),
                          }));
    EXPECT_EQ(TargetRequiredK(), 2);
}

TEST_F(CostingTest, NetworkInstallNeverCostsOrCopiesLocalClasses) {
    SetSettingNetworkInstall(1);
    Read({"[G\\@Windows]", FileLine("w.dll", 2048), "[G\\@Winsys]", FileLine("s.dll", 4096), "[G\\@WinRav]",
          FileLine("r.dll", 4096), "[G\\@Winsys16]", FileLine("t.dll", 4096), "[G\\@OLE2]", FileLine("o.dll", 1024)});
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, (std::vector<std::string>{"reset", "G\\@OLE2 | " + Source() + " | " + SystemDir()}));
    EXPECT_EQ(SystemRequiredK(), 1);
}

// --- destination classes --------------------------------------------------------------------

struct DestinationCase {
    const char* name;
    int networkInstall;
    const char* expected;  // {win} {sys} {fonts} {target}; "-" for none
};

std::string Expand(std::string text) {
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    char fonts[261];
    GetFontsFolder(fonts, sizeof fonts);
    const std::pair<std::string, std::string> keys[] = {{"{win}", std::string(windows) + "\\"},
                                                        {"{sys}", SystemDir()},
                                                        {"{fonts}", fonts},
                                                        {"{target}", "Q:\\Image\\"}};
    for (const auto& key : keys) {
        for (size_t at; (at = text.find(key.first)) != std::string::npos;) text.replace(at, key.first.size(), key.second);
    }
    return text == "-" ? "<none>" : text;
}

class DestinationTest : public CostingTest, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(DestinationTest, ClassGivesItsDirectory) {
    SetSettingNetworkInstall(GetParam().networkInstall);
    SectionNode* node = NewSectionNode(GetParam().name, lstrlenA(GetParam().name));
    node->state = BST_CHECKED;
    EXPECT_EQ(Str(GetDestinationDir(node, "Q:\\Image")), Expand(GetParam().expected))
        << GetParam().name << " NetworkInstall " << GetParam().networkInstall;
    node->state = BST_UNCHECKED;
    EXPECT_EQ(GetDestinationDir(node, "Q:\\Image"), nullptr);
    EXPECT_TRUE(g_copyList.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestinationTest,
    ::testing::Values(DestinationCase{"@INI", 0, "{win}"}, DestinationCase{"@ini", 1, "{win}"},
                      DestinationCase{"@Windows", 0, "{win}"}, DestinationCase{"@WINDOWS", 1, "{target}"},
                      DestinationCase{"@OLE2", 1, "{sys}"}, DestinationCase{"@Winsys", 0, "{sys}"},
                      DestinationCase{"@Winsys", 1, "{target}"}, DestinationCase{"@Ctl3d16", 1, "{win}System\\"},
                      DestinationCase{"@Winsys16", 0, "{win}System\\"}, DestinationCase{"@Winsys16", 1, "{target}"},
                      DestinationCase{"@WinRav", 0, "{win}Ravelin\\"}, DestinationCase{"@WinRav", 1, "{target}"},
                      DestinationCase{"@Font", 0, "{fonts}"}, DestinationCase{"@IDAPI", 0, "R:\\BDE\\"},
                      DestinationCase{"@IDAPIConfig", 0, "S:\\Config\\"},
                      DestinationCase{"@IDAPILangDrv", 0, "R:\\BDE\\LangDrv\\"},
                      DestinationCase{"@Truegrid", 0, "{target}Truegrid\\"}, DestinationCase{"@ODBCDriver", 1, "{sys}"},
                      DestinationCase{"@NeverCopy", 0, "-"}, DestinationCase{"@Ctl3d", 0, "-"},
                      DestinationCase{"@setup", 0, "-"}, DestinationCase{"Programs", 0, "{target}"},
                      DestinationCase{"@Help", 0, "{target}"}, DestinationCase{"@STNSETUP", 0, "{target}StnStp32\\"},
                      DestinationCase{"@RptSetup", 0, "{target}RptStp32\\"}));

TEST_F(CostingTest, DestinationsWithoutTheirDirectoryGoNowhere) {
    SectionNode* node = NewSectionNode("Programs", 8);
    node->state = BST_CHECKED;
    EXPECT_EQ(GetDestinationDir(node, ""), nullptr);
    for (LPCSTR name : {"@STNSETUP", "@RPTSETUP", "@Truegrid"}) {
        SectionNode* below = NewSectionNode(name, lstrlenA(name));
        below->state = BST_CHECKED;
        EXPECT_EQ(GetDestinationDir(below, ""), nullptr) << name;
    }
    EXPECT_TRUE(g_copyList.empty());  // no "@Setup" either

    FSetSymbolValue("BDEPROGDIR", "");
    SectionNode* engine = NewSectionNode("@IDAPILangDrv", 13);
    engine->state = BST_CHECKED;
    EXPECT_EQ(GetDestinationDir(engine, "Q:\\"), nullptr);
    FSetSymbolValue("BDEPROGDIR", "R:\\BDE\\");
    EXPECT_EQ(Str(GetDestinationDir(engine, "Q:\\")), "R:\\BDE\\LangDrv\\");
}

TEST_F(CostingTest, DestinationTooLongForItsBufferGoesNowhere) {
    SectionNode* node = NewSectionNode("Programs", 8);
    node->state = BST_CHECKED;
    std::string full(260, 'x');  // no room for the trailing backslash
    full[0] = 'Q';
    full[1] = ':';
    EXPECT_EQ(GetDestinationDir(node, full.c_str()), nullptr);
    std::string fits(259, 'x');
    fits[0] = 'Q';
    fits[1] = ':';
    EXPECT_EQ(Str(GetDestinationDir(node, fits.c_str())), fits + "\\");
    SectionNode* grid = NewSectionNode("@Truegrid", 9);
    grid->state = BST_CHECKED;
    EXPECT_EQ(GetDestinationDir(grid, fits.c_str()), nullptr);
}

struct CopyDirCase {
    const char* name;
    int networkInstall;
    const char* base;
    const char* expected;
};

class SetupCopyDirTest : public CostingTest, public ::testing::WithParamInterface<CopyDirCase> {};

TEST_P(SetupCopyDirTest, WorkstationClassesHaveACopyBelowTheBase) {
    SetSettingNetworkInstall(GetParam().networkInstall);
    SectionNode* node = NewSectionNode(GetParam().name, lstrlenA(GetParam().name));
    node->state = BST_UNCHECKED;  // the state plays no part
    EXPECT_EQ(Str(GetSetupCopyDir(node, GetParam().base)), GetParam().expected) << GetParam().name;
    EXPECT_EQ(IsWorkstationClass(GetParam().name), std::string(GetParam().expected) != "<none>") << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupCopyDirTest,
    ::testing::Values(CopyDirCase{"@OLE2", 1, "Q:\\Image", "Q:\\Image\\StnStp32\\"},
                      CopyDirCase{"@ctl3d16", 0, "Q:\\Image\\", "Q:\\Image\\StnStp32\\"},
                      CopyDirCase{"@Font", 0, "", "StnStp32\\"}, CopyDirCase{"@INI", 0, "Q:", "Q:\\StnStp32\\"},
                      CopyDirCase{"@ODBCDriver", 1, "", "StnStp32\\"}, CopyDirCase{"@Windows", 0, "", "StnStp32\\"},
                      CopyDirCase{"@Windows", 1, "", "<none>"}, CopyDirCase{"@WinRav", 1, "", "<none>"},
                      CopyDirCase{"@Winsys16", 0, "", "StnStp32\\"}, CopyDirCase{"@IDAPI", 1, "", "BDE32\\"},
                      CopyDirCase{"@IDAPILangDrv", 0, "Q:\\I", "Q:\\I\\BDE32\\"},
                      CopyDirCase{"@idapiconfig", 0, "", "BDE32\\"}, CopyDirCase{"@STNSETUP", 0, "", "<none>"},
                      CopyDirCase{"@Truegrid", 0, "", "<none>"}, CopyDirCase{"Programs", 0, "", "<none>"}));

// --- showing the figures ------------------------------------------------------------------------

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

std::string ItemText(HWND dialog, int item) {
    char text[256] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

TEST_F(CostingTest, FreeSpaceOf2GigabytesOrMoreShowsPlus) {
    // Wine reports the free space of the Linux file system under C:, far
    // above 2 GB here.
    FSetSymbolValue("TARGETDIR", "c:\\Target");
    FSetSymbolValue("DRIVETYPE", "Local");
    Read({"[Prog]", FileLine("rvw32.exe", 100 * 1024), "[Prog\\@INI]", FileLine("rvw.ini", 0)});
    CalculateDiskSpace(0, 1);
    ASSERT_LT(TargetAvailableK(), 0);
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CUSTOM_OPTIONS), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowDiskSpace(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_DRIVE), "Drive C:");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_REQUIRED), "100");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_AVAILABLE), "2097152+");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_REMAINING), "2097052+");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_DRIVE), "System drive " + std::string(SystemDirectory()).substr(0, 2));
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REQUIRED), "100");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_AVAILABLE), "2097152+");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REMAINING), "2097052+");
    EXPECT_EQ(ItemText(dialog, IDC_DRIVE_TYPE), "Local");
    DestroyWindow(dialog);
}

TEST_F(CostingTest, DriveWithoutFreeSpaceShowsNumbers) {
    Read({"[Prog]", FileLine("rvw32.exe", 16 * 1024), "[Prog\\@INI]"});
    CalculateDiskSpace(0, 1);
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CUSTOM_OPTIONS), nullptr, PlainDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowDiskSpace(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_DRIVE), "Drive Q:");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_REQUIRED), "16");
    EXPECT_EQ(ItemText(dialog, IDC_TARGET_AVAILABLE), "0");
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
    ShowDiskSpace(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REQUIRED), "0");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_AVAILABLE), "2097152+");
    EXPECT_EQ(ItemText(dialog, IDC_SYSTEM_REMAINING), "2097152+");
    DestroyWindow(frame);
}

// --- fonts folder ----------------------------------------------------------------------------

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

void SetFontsValue(const char* value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kShellFolders, &key), ERROR_SUCCESS);
    if (value) {
        RegSetValueExA(key, "Fonts", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), lstrlenA(value) + 1);
    } else {
        RegDeleteValueA(key, "Fonts");
    }
    RegCloseKey(key);
}

TEST_F(CostingTest, FontsFolderComesFromTheShellFolders) {
    char folder[261];
    SetFontsValue("D:\\My Fonts");
    EXPECT_STREQ(GetFontsFolder(folder, sizeof folder), "D:\\My Fonts\\");
    SetFontsValue("D:\\My Fonts\\");
    EXPECT_STREQ(GetFontsFolder(folder, sizeof folder), "D:\\My Fonts\\");

    SetFontsValue("");
    std::string fallback = std::string(WindowsDirectory()) + (IsWindows95() ? "Fonts\\" : "System\\");
    EXPECT_EQ(std::string(GetFontsFolder(folder, sizeof folder)), fallback);
    SetFontsValue(nullptr);
    EXPECT_EQ(std::string(GetFontsFolder(folder, sizeof folder)), fallback);

    // A small buffer holds a cut, terminated text and nothing beyond it.
    char small[12];
    memset(small, 0x7F, sizeof small);
    GetFontsFolder(small, 8);
    EXPECT_EQ(strlen(small), 7u);
    EXPECT_EQ(small[8], 0x7F);
}

TEST_F(CostingTest, FontSectionsGoToTheFontsFolder) {
    SetFontsValue("D:\\Fonts");
    Read({"[Bar\\@Font]", FileLine("bar.ttf", 8192)});
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, (std::vector<std::string>{"reset", "Bar\\@Font | " + Source() + " | D:\\Fonts\\"}));
    EXPECT_EQ(DriveTableBytes(Drive('D')), 8192);

    // The folder is looked up once, not after every click.
    SetFontsValue("E:\\Other");
    g_copyList.clear();
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList.back(), "Bar\\@Font | " + Source() + " | D:\\Fonts\\");
    SetFontsValue(nullptr);
}

}  // namespace

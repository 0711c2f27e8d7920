// Destination classes: the directory each class of section is copied to,
// the setup copies below a base, and the fonts folder the font sections go to.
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
#include "tests/harness/case_name.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"
#include "tests/unit/product_fonts_folder_support.h"
#include "tests/unit/selection_costing_support.h"

using namespace costing_test;
using namespace fonts_test;

namespace {

// --- destination classes --------------------------------------------------------------------

struct DestinationCase {
    const char* name;
    // Passed to SetSettingNetworkInstall before the lookup. Classes listed with both 0 and 1 show
    // whether the setting moves them.
    int networkInstall;
    const char* expected;  // {win} {sys} {fonts} {target}; "-" for none
};

// Fills in the directories that differ between machines, so the table can hold fixed text. Only
// the Windows directory gets a backslash added here; the other values must already end in one.
// With C:\Windows, "{win}Ravelin\" becomes "C:\Windows\Ravelin\".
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
        // The search starts again at the front after each replacement, so a value must not contain
        // its own key or the loop would not end.
        for (size_t at; (at = text.find(key.first)) != std::string::npos;) text.replace(at, key.first.size(), key.second);
    }
    // Only a text that is exactly "-" stands for no directory; a hyphen inside a path is left
    // alone.
    return text == "-" ? "<none>" : text;
}

class DestinationTest : public CostingTest, public ::testing::WithParamInterface<DestinationCase> {};

// Looks up one hand-made node per row, first checked and then unchecked. The base is given without
// a trailing backslash, while the "{target}" rows expect one, so the lookup has to add it.
TEST_P(DestinationTest, ClassGivesItsDirectory) {
    SetSettingNetworkInstall(GetParam().networkInstall);
    SectionNode* node = NewSectionNode(GetParam().name, lstrlenA(GetParam().name));
    node->state = BST_CHECKED;
    EXPECT_EQ(Str(GetDestinationDir(node, "Q:\\Image")), Expand(GetParam().expected))
        << GetParam().name << " NetworkInstall " << GetParam().networkInstall;
    // Nothing but the state changes, so the null result can only come from the node being
    // unchecked.
    node->state = BST_UNCHECKED;
    EXPECT_EQ(GetDestinationDir(node, "Q:\\Image"), nullptr);
    // Checked after both lookups: asking for a directory must not register a copy.
    EXPECT_TRUE(g_copyList.empty());
}

// Mixed spellings such as "@INI" and "@ini" show that case does not matter. A network install
// moves @Windows, @Winsys, @Winsys16 and @WinRav to the target, while the rows for @INI, @OLE2,
// @Ctl3d16 and @ODBCDriver still expect a local directory with the setting at 1. Names without a
// directory of their own, such as "Programs" and "@Help", get the base itself; @NeverCopy, @Ctl3d
// and @setup get none even when checked.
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
                      DestinationCase{"@RptSetup", 0, "{target}RptStp32\\"}),
    [](const ::testing::TestParamInfo<DestinationCase>& info) {
        // Test names must be unique within a suite, and the class name alone is not: "@Winsys"
        // occurs twice, differing only in the setting.
        return harness::CaseName(info.index, std::string(info.param.name) + " NetworkInstall " +
                                                 std::to_string(info.param.networkInstall));
    });

// An empty base must give null, not a bare "\" or a relative path such as "Truegrid\".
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

    // With the symbol empty the class has no directory, and the valid base "Q:\" is not used in
    // its place.
    FSetSymbolValue("BDEPROGDIR", "");
    SectionNode* engine = NewSectionNode("@IDAPILangDrv", 13);
    engine->state = BST_CHECKED;
    EXPECT_EQ(GetDestinationDir(engine, "Q:\\"), nullptr);
    // The same node now gets a directory, so the symbol is read at each lookup and the earlier
    // failure is not remembered.
    FSetSymbolValue("BDEPROGDIR", "R:\\BDE\\");
    EXPECT_EQ(Str(GetDestinationDir(engine, "Q:\\")), "R:\\BDE\\LangDrv\\");
}

// Pins the limit at 260 characters including the final backslash: a base of 259 just fits, one of
// 260 does not. A result that is too long gives null, never a shortened path.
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
    // The base that just fitted is too long here, because "Truegrid\" adds 9 more characters: 260
    // + 9 = 269.
    SectionNode* grid = NewSectionNode("@Truegrid", 9);
    grid->state = BST_CHECKED;
    EXPECT_EQ(GetDestinationDir(grid, fits.c_str()), nullptr);
}

struct CopyDirCase {
    const char* name;
    int networkInstall;
    // May be empty, and may come with or without a trailing backslash.
    const char* base;
    const char* expected;
};

class SetupCopyDirTest : public CostingTest, public ::testing::WithParamInterface<CopyDirCase> {};

TEST_P(SetupCopyDirTest, WorkstationClassesHaveACopyBelowTheBase) {
    SetSettingNetworkInstall(GetParam().networkInstall);
    SectionNode* node = NewSectionNode(GetParam().name, lstrlenA(GetParam().name));
    node->state = BST_UNCHECKED;  // the state plays no part
    EXPECT_EQ(Str(GetSetupCopyDir(node, GetParam().base)), GetParam().expected) << GetParam().name;
    // Both functions must agree: a class is a workstation class exactly when it has a copy
    // directory. The answer depends on the install setting too, as the two @Windows rows show.
    EXPECT_EQ(IsWorkstationClass(GetParam().name), std::string(GetParam().expected) != "<none>") << GetParam().name;
}

// "Q:\Image" and "Q:\Image\" give the same result, so a backslash is added only where it is
// lacking. Unlike GetDestinationDir, an empty base is accepted and gives the relative "StnStp32\".
// The three @IDAPI classes share BDE32 instead.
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
                      CopyDirCase{"@Truegrid", 0, "", "<none>"}, CopyDirCase{"Programs", 0, "", "<none>"}),
    [](const ::testing::TestParamInfo<CopyDirCase>& info) {
        return harness::CaseName(info.index, std::string(info.param.name) + " NetworkInstall " +
                                                 std::to_string(info.param.networkInstall) + " " + info.param.base);
    });

// The folder is set without a trailing backslash and comes back with one in the copy list. The
// 8192 bytes are charged to D:, the drive of the fonts folder, not to the target drive.
TEST_F(CostingTest, FontSectionsGoToTheFontsFolder) {
    SetFontsValue("D:\\Fonts");
    Read({"[Bar\\@Font]", FileLine("bar.ttf", 8192)});
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList, (std::vector<std::string>{"reset", "Bar\\@Font | " + Source() + " | D:\\Fonts\\"}));
    EXPECT_EQ(DriveTableBytes(Drive('D')), 8192);

    // The folder is looked up once, not after every click.
    SetFontsValue("E:\\Other");
    // Emptied so that the last entry can only come from the second run.
    g_copyList.clear();
    CalculateDiskSpace(0, 0);
    EXPECT_EQ(g_copyList.back(), "Bar\\@Font | " + Source() + " | D:\\Fonts\\");
    SetFontsValue(nullptr);
}

}  // namespace

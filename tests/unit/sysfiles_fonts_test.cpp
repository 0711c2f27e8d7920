// The font phase with a real TrueType file (DejaVu Sans Mono of the Debian
// package fonts-dejavu-core): the face name, the resource file, the WIN.INI
// entry, a second installation, files that are no TrueType fonts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "product/fonts_folder.h"
#include "sysfiles/fonts.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/sysfiles_line_file_support.h"

using namespace selection_test;
using namespace line_file_test;

namespace {

// The default <absent> separates a missing entry from one that is there but empty.
std::string WinIniFont(const std::string& key) {
    char value[256] = "";
    GetProfileStringA("fonts", key.c_str(), "<absent>", value, sizeof value);
    return value;
}

void SetList(const char* list, const std::vector<std::string>& items) {
    // FAddListItem appends, so the symbol is removed first; with no items the list then does not
    // exist at all, which is the EmptyList row.
    FRemoveSymbol(list);
    for (const std::string& item : items) FAddListItem(list, item.c_str());
}

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
    void SetUp() override {
        // The backslash is part of folder_, as file names are joined to it directly and
        // AddFontsToWindows gets it in this form.
        folder_ = FreshDirectory("fonts") + "\\";
        ASSERT_TRUE(CopyFileA(TEST_FONT_PATH, (folder_ + "DVMONO.ttf").c_str(), FALSE));
        WriteTextFile(folder_ + "NOTES.TXT", "not a font\r\n");
        WriteTextFile(folder_ + "BROKEN.TTF", "this is no TrueType file at all");
        // The entry's name in the [fonts] section of WIN.INI: the family followed by the type in
        // brackets.
        key_ = std::string(TEST_FONT_FAMILY) + " (TrueType)";
        // A null value deletes the entry, so one left by an interrupted run cannot satisfy a test.
        WriteProfileStringA("fonts", key_.c_str(), nullptr);
    }
    void TearDown() override {
        // The font is unloaded before its files are deleted, since a loaded font can keep them in
        // use. The directory goes last because RemoveDirectoryA only removes an empty one.
        RemoveFontResourceA((folder_ + "DVMONO.FOT").c_str());
        for (const std::string& name : FilesIn(folder_)) DeleteFileA((folder_ + name).c_str());
        RemoveDirectoryA(folder_.c_str());
        WriteProfileStringA("fonts", key_.c_str(), nullptr);
    }
    std::string folder_;
    std::string key_;
};

TEST_F(FontTest, TheFaceNameIsTheFamilyFontconfigReports) {
    char face[128] = "";
    ASSERT_TRUE(GetTypeFaceNameFromTTF(TEST_FONT_PATH, face, sizeof face));
    EXPECT_STREQ(face, TEST_FONT_FAMILY);
}

TEST_F(FontTest, ATrueTypeFileIsAddedWithItsResourceFileAndWinIniEntry) {
    SetList("FONTLIST", {"DVMONO.ttf"});
    EXPECT_EQ(AddFontsToWindows(folder_.c_str(), "FONTLIST"), 1);
    EXPECT_TRUE(harness::FileExists(folder_ + "DVMONO.FOT"));
    // The entry holds the bare file name, not the path in folder_.
    EXPECT_EQ(WinIniFont(key_), "DVMONO.FOT");
}

TEST_F(FontTest, ASecondInstallationStillAddsTheFont) {
    SetList("FONTLIST", {"DVMONO.ttf"});
    ASSERT_EQ(AddFontsToWindows(folder_.c_str(), "FONTLIST"), 1);
    // Unloads the font and drops the entry but leaves DVMONO.FOT on the disk.
    // CreateScalableFontResource fails when its target exists, so the second call has to cope with
    // the old file to return 1 again.
    RemoveFontResourceA((folder_ + "DVMONO.FOT").c_str());
    WriteProfileStringA("fonts", key_.c_str(), nullptr);
    ASSERT_TRUE(harness::FileExists(folder_ + "DVMONO.FOT"));
    EXPECT_EQ(AddFontsToWindows(folder_.c_str(), "FONTLIST"), 1);
    EXPECT_EQ(WinIniFont(key_), "DVMONO.FOT");
}

struct SkipCase {
    const char* name;
    std::vector<std::string> items;
    // Also decides which WIN.INI entry is expected: DVMONO.FOT for 1, <absent> for 0.
    int result;
};

class FontItems : public FontTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(FontItems, OnlyTrueTypeFilesThatLoadAreAdded) {
    SetList("FONTLIST", GetParam().items);
    EXPECT_EQ(AddFontsToWindows(folder_.c_str(), "FONTLIST"), GetParam().result);
    EXPECT_FALSE(harness::FileExists(folder_ + "NOTES.FOT"));
    EXPECT_EQ(WinIniFont(key_), GetParam().result ? "DVMONO.FOT" : "<absent>");
}

// The rows reach different checks: other or no extensions, a .TTF whose content is no font, a file
// that is not there. In OneGoodAmongBadOnes the good file stands between bad ones, so a bad item
// must neither end the loop nor undo the result, and tTf shows that the extension is compared
// without case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontItems,
    ::testing::Values(SkipCase{"OtherExtensions", {"NOTES.TXT", "DVMONO.FOT", "DVMONO", ""}, 0},
                      SkipCase{"NotATrueTypeFile", {"BROKEN.TTF"}, 0},
                      SkipCase{"MissingFile", {"ABSENT.TTF"}, 0},
                      SkipCase{"OneGoodAmongBadOnes", {"NOTES.TXT", "BROKEN.TTF", "DVMONO.tTf", "ABSENT.TTF"}, 1},
                      SkipCase{"EmptyList", {}, 0}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

// --- the phase ----------------------------------------------------------------

class FontPhase : public FontTest {
protected:
    // Called by the tests instead of SetUp, because the INF differs between them. It must come
    // first in a test: fontsFolder_ is empty until then.
    void Load(bool withFonts) {
        std::string inf = "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 10);
        if (withFonts) inf += "[Bar Code Fonts\\@Font]\r\n" + FileLine("DVMONO.ttf", 343140) + FileLine("NOTES.TXT", 12);
        setup_.Load("[Setup]\r\nTitle=Font Test\r\n[Special Section]\r\nBCFONTS=Bar Code Fonts\r\n", inf);
        FOpenInf((setup_.Directory() + "STNFILES.INF").c_str(), kInfOpenMode, kInfOpenReserved);
        char folder[261];
        GetFontsFolder(folder, sizeof folder);
        fontsFolder_ = folder;
    }
    // These tests write into the real fonts folder, so their files are removed here by name, again
    // after unloading the font. The base class then clears its own directory and the WIN.INI
    // entry.
    void TearDown() override {
        RemoveFontResourceA((fontsFolder_ + "DVMONO.FOT").c_str());
        DeleteFileA((fontsFolder_ + "DVMONO.FOT").c_str());
        DeleteFileA((fontsFolder_ + "DVMONO.ttf").c_str());
        FontTest::TearDown();
    }
    ScratchSetup setup_;
    std::string fontsFolder_;
};

TEST_F(FontPhase, TheFontsOfTheSectionAreAddedFromTheFontsFolder) {
    Load(true);
    // Stands in for the copying of files, which does not run here; AddBarCodeFonts expects the
    // font to be in the folder already. NOTES.TXT of the same section is not put there and must
    // not disturb the result.
    ASSERT_TRUE(CopyFileA(TEST_FONT_PATH, (fontsFolder_ + "DVMONO.ttf").c_str(), FALSE));
    size_t logStart = setup_.LogLines().size();
    AddBarCodeFonts();
    EXPECT_EQ(setup_.LogLinesFrom(logStart), (std::vector<std::string>{"", "Adding Bar Code Fonts to Windows."}));
    EXPECT_EQ(WinIniFont(key_), "DVMONO.FOT");
    EXPECT_TRUE(harness::FileExists(fontsFolder_ + "DVMONO.FOT"));
    // The work list is empty again, so the next phase to use TMP starts clean.
    EXPECT_EQ(UsGetListLength("TMP"), 0u);
}

// The INF has no font section here although the settings still name it, and the phase must leave
// both the log and WIN.INI as they were.
TEST_F(FontPhase, WithoutTheFontSectionNothingHappens) {
    Load(false);
    size_t logStart = setup_.LogLines().size();
    AddBarCodeFonts();
    EXPECT_TRUE(setup_.LogLinesFrom(logStart).empty());
    EXPECT_EQ(WinIniFont(key_), "<absent>");
}

}  // namespace

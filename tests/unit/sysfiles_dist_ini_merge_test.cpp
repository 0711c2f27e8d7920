// The distribution INI merge, the INI File Change dialog and the grid INI
// files, on real files of the Windows directory.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "product/state.h"
#include "resources/resource.h"
#include "sysfiles/dist_ini_merge.h"
#include "sysfiles/grid_ini.h"
#include "sysfiles/ini_change_dialog.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/sysfiles_line_file_support.h"

using namespace selection_test;
using namespace line_file_test;

namespace {

std::string Value(const std::string& file, const char* section, const char* key) {
    char value[1024] = "";
    GetPrivateProfileStringA(section, key, "<absent>", value, sizeof value, file.c_str());
    return value;
}

// How many lines of the file name the section (any case).
int HeaderCount(const std::string& file, const std::string& section) {
    int count = 0;
    std::string wanted = "[" + section + "]";
    for (const std::string& line : harness::SplitLines(FileText(file))) {
        if (lstrcmpiA(line.c_str(), wanted.c_str()) == 0) ++count;
    }
    return count;
}

class IniTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
    void SetUp() override {
        setup_.Load(Settings(), Inf());
        oldFile_ = std::string(WindowsDirectory()) + "rvwd32.old";
        newFile_ = std::string(WindowsDirectory()) + "rvwd32.ini";
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override {
        BoxAnswerer::Instance().Remove();
        DeleteFileA(oldFile_.c_str());
        DeleteFileA(newFile_.c_str());
    }
    static std::string Settings() {
        return "[Setup]\r\nTitle=INI Test\r\n[Special Section]\r\nTARGETDIR=C:\\RAVELIN\r\nTruegrid=Grid\r\n";
    }
    static std::string Inf(bool grid = true) {
        std::string inf = "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 10);
        if (grid) inf += "[Grid\\@Windows]\r\n" + FileLine("tgrid32.ocx", 10);
        return inf;
    }
    ScratchSetup setup_;
    std::string oldFile_;
    std::string newFile_;
};

// --- the merge ----------------------------------------------------------------

struct Expectation {
    const char* section;
    const char* key;
    const char* value;  // "<absent>" for a key that must not be there
};

struct MergeCase {
    const char* name;
    std::string oldText;
    std::string newText;
    std::vector<Expectation> expected;
};

class DistIniMerge : public IniTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(DistIniMerge, CarriesOldSettingsOverWithoutOverridingNewOnes) {
    const MergeCase& c = GetParam();
    WriteTextFile(oldFile_, c.oldText);
    WriteTextFile(newFile_, c.newText);
    size_t logStart = setup_.LogLines().size();
    EXPECT_EQ(MergeRVWDistIni(), 1);
    for (const Expectation& e : c.expected) {
        EXPECT_EQ(Value(newFile_, e.section, e.key), e.value) << "[" << e.section << "] " << e.key;
    }
    EXPECT_EQ(setup_.LogLinesFrom(logStart), (std::vector<std::string>{"", "Merging RVWDIST.INI files."}));
    EXPECT_EQ(UsGetListLength("TMP"), 0u);
    EXPECT_EQ(UsGetListLength("INISECTION"), 0u);
    EXPECT_EQ(FileText(oldFile_), c.oldText) << "the old file is only read";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistIniMerge,
    ::testing::Values(
        MergeCase{"SectionOnlyInTheOldFileArrivesWhole",
                  "[Export]\r\nFormat=Text\r\nPath=C:\\Out\\Reports\r\nEmpty=\r\n",
                  "[Main]\r\nA=1\r\n",
                  {{"Export", "Format", "Text"}, {"Export", "Path", "C:\\Out\\Reports"}, {"Export", "Empty", "<absent>"},
                   {"Main", "A", "1"}}},
        MergeCase{"NewValuesStayMissingOrEmptyOnesGetTheOldInLowerCase",
                  "[Main]\r\nA=Old\r\nB=OldB\r\nC=OLDC\r\nD=\r\n",
                  "[Main]\r\nA=New\r\nB=\r\n",
                  {{"Main", "A", "New"}, {"Main", "B", "oldb"}, {"Main", "C", "oldc"}, {"Main", "D", "<absent>"}}},
        MergeCase{"SectionNamesMatchWithoutCase", "[Fonts]\r\nDefault=Arial\r\n", "[FONTS]\r\nSize=10\r\n",
                  {{"FONTS", "Default", "arial"}, {"FONTS", "Size", "10"}}},
        // The new file's last header has no line end: it is still the same
        // section, so the old value is merged (lower case), not copied.
        MergeCase{"HeaderWithoutLineEndInTheNewFile", "[Tail]\r\nK=Value\r\n", "[A]\r\nx=1\r\n[Tail]",
                  {{"Tail", "K", "value"}}},
        MergeCase{"HeaderWithoutLineEndInTheOldFile", "[Main]\r\nA=1\r\n[Last]", "[Main]\r\nA=\r\n",
                  {{"Main", "A", "1"}}},
        MergeCase{"SectionNamedTwiceIsCopiedThenMerged", "[S]\r\nK=First\r\n[X]\r\nY=1\r\n[S]\r\nJ=Second\r\n",
                  "[Main]\r\n", {{"S", "K", "First"}, {"X", "Y", "1"}}},
        MergeCase{"ALoneBracketNamesNothing", "[\r\n[Main]\r\nA=Old\r\n", "[Main]\r\nB=2\r\n",
                  {{"Main", "A", "old"}, {"Main", "B", "2"}}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(IniTest, ASectionNamedTwiceAppearsOnceInTheNewFile) {
    WriteTextFile(oldFile_, "[S]\r\nK=First\r\n[S]\r\nK=Second\r\n");
    WriteTextFile(newFile_, "[Main]\r\n");
    MergeRVWDistIni();
    EXPECT_EQ(HeaderCount(newFile_, "S"), 1);
    EXPECT_EQ(HeaderCount(newFile_, "Main"), 1);
}

TEST_F(IniTest, WithoutBothFilesNothingIsMergedOrLogged) {
    WriteTextFile(newFile_, "[Main]\r\nA=1\r\n");
    size_t logStart = setup_.LogLines().size();
    EXPECT_EQ(MergeRVWDistIni(), 1);
    EXPECT_TRUE(setup_.LogLinesFrom(logStart).empty());
    EXPECT_EQ(FileText(newFile_), "[Main]\r\nA=1\r\n");
}

TEST_F(IniTest, SectionNamesAreCollectedInFileOrder) {
    std::string file = std::string(WindowsDirectory()) + "names.ini";
    for (const char* ending : {"", "\r\n", "\n"}) {
        WriteTextFile(file, std::string("[One]\r\nk=v\r\n  [NotAHeader]\r\n[Two Words]\r\n[Last]") + ending);
        FAddListItem("NAMES", "stale");
        ASSERT_TRUE(CollectIniSectionNames(file.c_str(), "NAMES"));
        std::vector<std::string> names;
        for (unsigned i = 1; i <= UsGetListLength("NAMES"); ++i) {
            char name[128] = "";
            CbGetListItem("NAMES", i, name, sizeof name);
            names.push_back(name);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"One", "Two Words", "Last"})) << "ending " << ending;
    }
    DeleteFileA(file.c_str());
    size_t logStart = setup_.LogLines().size();
    EXPECT_FALSE(CollectIniSectionNames(file.c_str(), "NAMES"));
    EXPECT_EQ(setup_.LogLinesFrom(logStart), std::vector<std::string>{"Error:  " + file + " could not be opened!"});
}

// --- dialog 600 ---------------------------------------------------------------

void SetIniChangeSymbols(const char* title) {
    FSetSymbolValue("TITLE", title);
    FSetSymbolValue("ORIGFILE", "C:\\WINDOWS\\WIN.INI");
    FSetSymbolValue("MESSAGE", "The report designer needs this entry.");
    FSetSymbolValue("INISECTION", "Ravelin");
    FSetSymbolValue("INIKEY", "Path");
    FSetSymbolValue("NEWSTRING", "C:\\RAVELIN");
    FSetSymbolValue("BCKFILE", "C:\\WINDOWS\\WIN.BAK");
    FSetSymbolValue("OLDSTRING", "C:\\OLD");
}

INT_PTR ShowIniChange(const char* caption, std::vector<DialogScript::Step> steps) {
    DialogScript script(caption, std::move(steps));
    INT_PTR code = 0;
    script.Run([&]() { code = DoModalDialog(nullptr, IDD_INI_FILE_CHANGE, HwndFrame(), IniFileChangeDlgProc, 0); });
    EXPECT_FALSE(script.Forced());
    return code;
}

TEST_F(IniTest, IniChangeDialogShowsTheChangeAndAcceptsTheEditedValue) {
    SetIniChangeSymbols("");
    std::vector<std::string> shown;
    INT_PTR code = ShowIniChange("INI File Change", {[&](HWND dialog) {
        for (int item : {IDC_CHANGE_FILE, IDC_INI_MESSAGE, IDC_INI_NEW_SECTION, IDC_INI_NEW_KEY, IDC_NEW_CONTENTS,
                         IDC_CHANGE_BACKUP, IDC_INI_OLD_SECTION, IDC_INI_OLD_KEY, IDC_OLD_CONTENTS}) {
            shown.push_back(ItemText(dialog, item));
        }
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "D:\\RAVELIN");
        Press(dialog, IDC_CONTINUE);
    }});
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"C:\\WINDOWS\\WIN.INI", "The report designer needs this entry.", "Ravelin]",
                                               "Path=", "C:\\RAVELIN", "C:\\WINDOWS\\WIN.BAK", "Ravelin]", "Path=",
                                               "C:\\OLD"}));
    EXPECT_EQ(Symbol("NEWSTRING"), "D:\\RAVELIN");
    EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
}

TEST_F(IniTest, IniChangeDialogTitleIsAPrefixOfItsCaption) {
    SetIniChangeSymbols("Ravelin Setup");
    EXPECT_EQ(ShowIniChange("Ravelin Setup INI File Change", {[](HWND dialog) { Press(dialog, IDC_EXIT); }}), IDCANCEL);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
}

TEST_F(IniTest, IniChangeDialogOriginalBringsTheProposalBackAndNoChangeKeepsIt) {
    SetIniChangeSymbols("");
    std::string afterOriginal;
    INT_PTR code = ShowIniChange("INI File Change", {[&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "typed");
        Press(dialog, IDC_ORIGINAL);
        afterOriginal = ItemText(dialog, IDC_NEW_CONTENTS);
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "typed again");
        Press(dialog, IDC_CONTINUE_NO_CHANGE);
    }});
    EXPECT_EQ(code, IDC_CONTINUE_NO_CHANGE);
    EXPECT_EQ(afterOriginal, "C:\\RAVELIN");
    EXPECT_EQ(Symbol("NEWSTRING"), "C:\\RAVELIN");
    EXPECT_EQ(Symbol("DLGEVENT"), "CANCEL");
}

TEST_F(IniTest, IniChangeDialogAcceptsAnEmptyValue) {
    SetIniChangeSymbols("");
    INT_PTR code = ShowIniChange("INI File Change", {[](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_NEW_CONTENTS, "");
        PostKey(dialog, VK_RETURN, '\r');
    }, [](HWND) {}});
    EXPECT_EQ(code, IDOK);
    EXPECT_EQ(Symbol("NEWSTRING"), "");
}

// --- the grid INI files -------------------------------------------------------

struct GridCase {
    const char* name;
    std::vector<const char*> libraries;  // present in the system directory
    std::vector<Expectation> expected;   // in each of the three files
};

class GridIni : public IniTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridIni, ListsTheDriversOfThePresentLibrariesOnly) {
    const GridCase& c = GetParam();
    std::vector<std::string> made;
    for (const char* library : c.libraries) {
        made.push_back(std::string(SystemDirectory()) + "\\" + library);
        WriteTextFile(made.back(), "MZ");
    }
    const char* files[] = {"TRUEGRID.INI", "LINKGRID.INI", "MARKGRID.INI", "TRUBRWSE.INI"};
    for (const char* file : files) DeleteFileA((std::string(WindowsDirectory()) + file).c_str());

    EXPECT_EQ(UpdateTrueGridIni(), 1);
    EXPECT_EQ(Value(std::string(WindowsDirectory()) + "TRUEGRID.INI", "TrueGrid", "InstallDirectory"),
              "C:\\RAVELIN\\Truegrid\\");
    for (const char* file : {"LINKGRID.INI", "MARKGRID.INI", "TRUBRWSE.INI"}) {
        for (const Expectation& e : c.expected) {
            std::string value = e.value;
            if (value != "<absent>" && value != "On") value = std::string(SystemDirectory()) + "\\" + value;
            EXPECT_EQ(Value(std::string(WindowsDirectory()) + file, e.section, e.key), value) << file << " " << e.key;
        }
    }
    EXPECT_TRUE(setup_.LogHas("Updating TrueGrid INI files."));
    for (const std::string& path : made) DeleteFileA(path.c_str());
    for (const char* file : files) DeleteFileA((std::string(WindowsDirectory()) + file).c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridIni,
    ::testing::Values(
        GridCase{"ParadoxOnly",
                 {"pdx200.dll"},
                 {{"Installable ISAMs", "Paradox 3.X", "pdx200.dll"}, {"Installable ISAMs", "Paradox 4.X", "pdx200.dll"},
                  {"Installable ISAMs", "dBASE IV", "<absent>"}, {"Installable ISAMs", "Btrieve", "<absent>"},
                  {"dBASE ISAM", "Deleted", "<absent>"}}},
        GridCase{"AllThree",
                 {"xbs200.dll", "btrv200.dll", "pdx200.dll"},
                 {{"Installable ISAMs", "FoxPro 2.0", "xbs200.dll"}, {"Installable ISAMs", "FoxPro 2.6", "xbs200.dll"},
                  {"Installable ISAMs", "dBASE III", "xbs200.dll"}, {"Installable ISAMs", "Btrieve", "btrv200.dll"},
                  {"Installable ISAMs", "Paradox 4.X", "pdx200.dll"}, {"dBASE ISAM", "Deleted", "On"}}},
        GridCase{"None", {}, {{"Installable ISAMs", "Paradox 3.X", "<absent>"}, {"dBASE ISAM", "Deleted", "<absent>"}}}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

TEST_F(IniTest, GridIniNeedsItsSection) {
    setup_.Load(Settings(), Inf(false));
    DeleteFileA((std::string(WindowsDirectory()) + "TRUEGRID.INI").c_str());
    size_t logStart = setup_.LogLines().size();
    EXPECT_EQ(UpdateTrueGridIni(), 0);
    EXPECT_FALSE(harness::FileExists(std::string(WindowsDirectory()) + "TRUEGRID.INI"));
    EXPECT_TRUE(setup_.LogLinesFrom(logStart).empty());
}

}  // namespace

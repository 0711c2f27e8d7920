// Dialog 300, "Custom Installation Options", run for real over a small
// section tree and driven by the messages a user's clicks and keys send:
// the listing, ticking and unticking, grey entries, Change Option and Back,
// Select All, the warnings, Continue's checks and the log lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "product/messages.h"
#include "product/state.h"
#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/custom_options.h"
#include "selection/disk_space.h"
#include "selection/option_list.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "selection/section_warnings.h"
#include "selection/space_check.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {

const char kCaption[] = "Custom Installation Options";
const char kTitle[] = "Dialog Test Setup";
const char kEssential[] =
    "This component is an essential part of the application. If it is not installed, the application will not "
    "run properly.";
const char kBtrieve[] =
    "Ravelin Zozuver requires Btrieve connectivity in order to use older version of Ravelin Dictionaries (dct). "
    "If it is not installed, Ravelin Zozuver will not be able to read the old Ravelin Dictionaries.";
const char kDesignerDescription[] = "The report designer and its help.";

std::string Settings() {
    return std::string("[Setup]\r\nTitle=") + kTitle +
           "\r\nApplicationName=Test Designer\r\n"
           "[Special Section]\r\nRVW=Designer\r\nPrograms=Extras\\Programs\r\nBtrieve=Database\\Btrieve\r\n"
           "TARGETDIR=C:\\RAVELIN\r\n"
           "[Description]\r\nDesigner=" +
           kDesignerDescription + "\r\n";
}

// Everything lands on drive C: 88 K in all.
std::string Inf() {
    return "[Source Media Descriptions]\r\n1,Disk 1,,\r\n\r\n"
           "[Database\\Btrieve\\@Winsys]\r\n" + FileLine("btrv.dll", 10240) + "\r\n"
           "[Database\\ODBC\\@Winsys]\r\n" + FileLine("odbc.dll", 20480) + "\r\n"
           "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 40960) + "\r\n"
           "[Designer\\Help\\@Windows]\r\n" + FileLine("rvw.hlp", 8192) + "\r\n"
           "[Designer\\Help\\Tutorial\\@Windows]\r\n" + FileLine("tutor.hlp", 4096) + "\r\n"
           "[Extras\\Programs\\@WinRav]\r\n" + FileLine("tool.exe", 2048) + "\r\n"
           "[Extras\\Samples\\@Windows]\r\n" + FileLine("sample.rvw", 1024) + "\r\n"
           "[Fonts\\@Font]\r\n" + FileLine("bars.ttf", 3072) + "\r\n"
           "[Readme\\@NeverCopy]\r\n" + FileLine("readme.txt", 100) + "\r\n";
}

HWND List(HWND dialog) { return GetDlgItem(dialog, IDC_OPTION_LIST); }

std::vector<std::string> Entries(HWND dialog) {
    std::vector<std::string> names;
    int count = static_cast<int>(SendMessageA(List(dialog), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char name[300] = "";
        SendMessageA(List(dialog), LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
        names.push_back(name);
    }
    return names;
}

int EntryIndex(HWND dialog, const std::string& name) {
    return static_cast<int>(SendMessageA(List(dialog), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                         reinterpret_cast<LPARAM>(name.c_str())));
}

HWND Box(HWND dialog, const std::string& name) {
    return GetDlgItem(List(dialog), IDC_OPTION_CHECK_FIRST + EntryIndex(dialog, name));
}

int BoxState(HWND dialog, const std::string& name) {
    return static_cast<int>(SendMessageA(Box(dialog, name), BM_GETCHECK, 0, 0));
}

// A click on the entry's check box, as the mouse gives it.
void ClickBox(HWND dialog, const std::string& name) { SendMessageA(Box(dialog, name), BM_CLICK, 0, 0); }

// The user selects the entry in the list.
void SelectEntry(HWND dialog, const std::string& name) {
    SendMessageA(List(dialog), LB_SETCURSEL, EntryIndex(dialog, name), 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OPTION_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(List(dialog)));
}

void DoubleClickEntry(HWND dialog, const std::string& name) {
    SelectEntry(dialog, name);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OPTION_LIST, LBN_DBLCLK), reinterpret_cast<LPARAM>(List(dialog)));
}

void Open(HWND dialog, const std::string& name) {
    SelectEntry(dialog, name);
    Press(dialog, IDC_CHANGE_OPTION);
}

bool Visible(HWND dialog, int item) {
    return (GetWindowLongA(GetDlgItem(dialog, item), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != FALSE; }

SectionNode* Node(const char* path) { return FindSection(SectionTreeRoot(), path); }

class CustomOptionsDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }

    void SetUp() override {
        setup_.Load(Settings(), Inf());
        SetNetworkDirectory("C:\\RAVELIN");
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override { BoxAnswerer::Instance().Remove(); }

    // Runs the dialog as the driver does, with the steps inside it.
    int Run(std::vector<DialogScript::Step> steps) {
        DialogScript script(kCaption, std::move(steps));
        int result = 0;
        script.Run([&result]() { result = RunCustomOptionsDialog(); });
        EXPECT_FALSE(script.Forced()) << "the dialog did not end by its own buttons";
        return result;
    }

    std::vector<std::string> Boxes() const { return BoxAnswerer::Instance().Texts(); }

    ScratchSetup setup_;
};

TEST_F(CustomOptionsDialog, ListsOnlyChildrenWithInstallableChildrenEachWithItsOwnCheckBox) {
    std::vector<std::string> entries;
    std::vector<int> states;
    std::vector<int> ids;
    bool boxesAreThreeState = true;
    int result = Run({[&](HWND dialog) {
                          entries = Entries(dialog);
                          for (size_t k = 0; k < entries.size(); ++k) {
                              HWND box = reinterpret_cast<HWND>(
                                  SendMessageA(List(dialog), LB_GETITEMDATA, k, 0));
                              ids.push_back(GetDlgCtrlID(box));
                              states.push_back(static_cast<int>(SendMessageA(box, BM_GETCHECK, 0, 0)));
                              LONG style = GetWindowLongA(box, GWL_STYLE);
                              if (GetParent(box) != List(dialog) || (style & BS_TYPEMASK) != BS_3STATE) {
                                  boxesAreThreeState = false;
                              }
                          }
                      },
                      [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(result, kCustomOptionsExit);
    // "Readme" holds only a class that a workstation never installs.
    EXPECT_EQ(entries, (std::vector<std::string>{"Database", "Designer", "Extras", "Fonts"}));
    EXPECT_EQ(ids, (std::vector<int>{402, 403, 404, 405}));
    EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_CHECKED, BST_CHECKED, BST_CHECKED}));
    EXPECT_TRUE(boxesAreThreeState);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
    EXPECT_TRUE(setup_.LogHas("Exit button was pressed."));
}

TEST_F(CustomOptionsDialog, ChangeOptionAndTheDescriptionFollowTheSelectedEntry) {
    struct Seen {
        bool changeEnabled;
        std::string description;
    };
    std::vector<Seen> seen;
    auto look = [&](HWND dialog) { seen.push_back({Enabled(dialog, IDC_CHANGE_OPTION), ItemText(dialog, 306)}); };
    Run({[&](HWND dialog) { look(dialog); },  // entry 0 is selected when the dialog opens
         [&](HWND dialog) {
             SelectEntry(dialog, "Designer");
             look(dialog);
         },
         [&](HWND dialog) {
             // Its children are all leaves: listed, but nothing to descend to.
             SelectEntry(dialog, "Fonts");
             look(dialog);
         },
         [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].changeEnabled);
    EXPECT_EQ(seen[0].description, "Database");
    EXPECT_TRUE(seen[1].changeEnabled);
    EXPECT_EQ(seen[1].description, kDesignerDescription);
    EXPECT_FALSE(seen[2].changeEnabled);
    EXPECT_EQ(seen[2].description, "Fonts");
}

TEST_F(CustomOptionsDialog, UntickingAndTickingThroughTheBoxChangesTreeFiguresAndLog) {
    std::vector<std::string> required;
    int stateAfterUntick = -1;
    size_t logStart = 0;
    int result = Run({[&](HWND dialog) {
                          required.push_back(ItemText(dialog, IDC_TARGET_REQUIRED));
                          logStart = setup_.LogLines().size();
                          ClickBox(dialog, "Fonts");
                          stateAfterUntick = BoxState(dialog, "Fonts");
                          required.push_back(ItemText(dialog, IDC_TARGET_REQUIRED));
                      },
                      [&](HWND dialog) {
                          ClickBox(dialog, "Fonts");
                          required.push_back(ItemText(dialog, IDC_TARGET_REQUIRED));
                      },
                      [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(result, kCustomOptionsExit);
    EXPECT_EQ(stateAfterUntick, BST_UNCHECKED);
    EXPECT_EQ(required, (std::vector<std::string>{"88", "85", "88"}));
    EXPECT_EQ(Node("Fonts")->state, BST_CHECKED);
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "     Fonts de-selected.");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "     Fonts selected.");
    EXPECT_EQ(lines[3], "");
}

TEST_F(CustomOptionsDialog, DoubleClickTogglesExactlyAsAClickOnTheBox) {
    size_t logStart = 0;
    int state = -1;
    Run({[&](HWND dialog) {
             logStart = setup_.LogLines().size();
             DoubleClickEntry(dialog, "Extras");
             state = BoxState(dialog, "Extras");
         },
         [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(state, BST_UNCHECKED);
    EXPECT_EQ(Node("Extras")->state, BST_UNCHECKED);
    EXPECT_EQ(Node("Extras\\Samples")->state, BST_UNCHECKED);
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "     Extras de-selected.");
    EXPECT_EQ(lines[1], "");
}

TEST_F(CustomOptionsDialog, PartlySelectedEntryShowsGreyAndAClickSelectsItsWholeSubtree) {
    struct Level {
        std::vector<std::string> entries;
        bool continueVisible;
    };
    std::vector<Level> levels;
    int greyState = -1;
    int afterClick = -1;
    int result = Run({[&](HWND dialog) {
                          Open(dialog, "Database");
                          levels.push_back({Entries(dialog), Visible(dialog, IDC_CONTINUE)});
                      },
                      [&](HWND dialog) { ClickBox(dialog, "ODBC"); },
                      [&](HWND dialog) {
                          Press(dialog, IDC_OPTION_BACK);
                          levels.push_back({Entries(dialog), Visible(dialog, IDC_CONTINUE)});
                          greyState = BoxState(dialog, "Database");
                      },
                      [&](HWND dialog) {
                          ClickBox(dialog, "Database");
                          afterClick = BoxState(dialog, "Database");
                      },
                      [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(result, kCustomOptionsExit);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].entries, (std::vector<std::string>{"Btrieve", "ODBC"}));
    EXPECT_FALSE(levels[0].continueVisible);
    EXPECT_EQ(levels[1].entries, (std::vector<std::string>{"Database", "Designer", "Extras", "Fonts"}));
    EXPECT_TRUE(levels[1].continueVisible);
    EXPECT_EQ(greyState, BST_INDETERMINATE);
    EXPECT_EQ(afterClick, BST_CHECKED);
    EXPECT_EQ(Node("Database\\ODBC")->state, BST_CHECKED);
    EXPECT_EQ(Node("Database\\ODBC\\@Winsys")->state, BST_CHECKED);
}

TEST_F(CustomOptionsDialog, BackClimbsOneLevelAtATimeAndEndsTheDialogOnlyOnTheTopLevel) {
    std::vector<std::vector<std::string>> levels;
    int result = Run({[&](HWND dialog) {
                          Open(dialog, "Designer");
                          Open(dialog, "Help");
                          levels.push_back(Entries(dialog));
                      },
                      [&](HWND dialog) {
                          Press(dialog, IDC_OPTION_BACK);
                          levels.push_back(Entries(dialog));
                      },
                      [&](HWND dialog) {
                          Press(dialog, IDC_OPTION_BACK);
                          levels.push_back(Entries(dialog));
                      },
                      [](HWND dialog) { Press(dialog, IDC_OPTION_BACK); }});
    EXPECT_EQ(result, kCustomOptionsBack);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0], (std::vector<std::string>{"Tutorial"}));
    EXPECT_EQ(levels[1], (std::vector<std::string>{"Help"}));
    EXPECT_EQ(levels[2], (std::vector<std::string>{"Database", "Designer", "Extras", "Fonts"}));
    EXPECT_EQ(Symbol("DLGEVENT"), "BACK");
}

TEST_F(CustomOptionsDialog, SelectAllChecksEveryEntryAndTheSubtreeWithoutLogging) {
    std::vector<int> states;
    size_t logStart = 0;
    Run({[&](HWND dialog) {
             Open(dialog, "Database");
             ClickBox(dialog, "ODBC");
         },
         [&](HWND dialog) { ClickBox(dialog, "Btrieve"); },
         [&](HWND dialog) {
             logStart = setup_.LogLines().size();
             Press(dialog, IDC_SELECT_ALL);
             states = {BoxState(dialog, "Btrieve"), BoxState(dialog, "ODBC")};
         },
         [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_CHECKED}));
    EXPECT_EQ(Node("Database")->state, BST_CHECKED);
    EXPECT_EQ(Node("Database\\Btrieve\\@Winsys")->state, BST_CHECKED);
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    // Only the Exit button's line follows.
    EXPECT_EQ(lines, (std::vector<std::string>{"Exit button was pressed."}));
}

// The warnings of the three special sections, each case a path through the
// dialog: the boxes it shows, in order.
struct WarningCase {
    const char* name;
    std::vector<std::string> actions;  // "open X", "back", "click X", "selectall"
    std::vector<std::string> boxes;
};

class SectionWarnings : public CustomOptionsDialog, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(SectionWarnings, ShowTheirMessageOverTheDialogAndLeaveTheChangeStanding) {
    std::vector<DialogScript::Step> steps;
    for (const std::string& action : GetParam().actions) {
        steps.push_back([action](HWND dialog) {
            if (action == "back") {
                Press(dialog, IDC_OPTION_BACK);
            } else if (action == "selectall") {
                Press(dialog, IDC_SELECT_ALL);
            } else if (action.rfind("open ", 0) == 0) {
                Open(dialog, action.substr(5));
            } else if (action.rfind("click ", 0) == 0) {
                ClickBox(dialog, action.substr(6));
            }
        });
    }
    HWND shownOver = nullptr;
    steps.push_back([&shownOver](HWND dialog) {
        shownOver = dialog;
        Press(dialog, IDC_EXIT);
    });
    Run(steps);

    EXPECT_EQ(Boxes(), GetParam().boxes);
    for (const SeenBox& box : BoxAnswerer::Instance().Boxes()) {
        EXPECT_EQ(box.caption, kTitle);
        EXPECT_EQ(box.owner, shownOver);
    }
    // Each warning is written to the log as one line.
    std::vector<std::string> lines = setup_.LogLines();
    size_t logged = 0;
    for (const std::string& line : lines) {
        if (line == kEssential || line == kBtrieve) ++logged;
    }
    EXPECT_EQ(logged, GetParam().boxes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionWarnings,
    ::testing::Values(
        WarningCase{"EssentialSectionUnticked", {"click Designer"}, {kEssential}},
        WarningCase{"EssentialSectionTickedAgainIsQuiet", {"click Designer", "click Designer"}, {kEssential}},
        WarningCase{"EssentialSectionEachUntick", {"click Designer", "click Designer", "click Designer"},
                    {kEssential, kEssential}},
        WarningCase{"BtrieveUntickedWhileProgramsTicked", {"open Database", "click Btrieve"}, {kBtrieve}},
        WarningCase{"BtrieveUntickedWithoutPrograms",
                    {"open Extras", "click Programs", "back", "open Database", "click Btrieve"},
                    {}},
        WarningCase{"ProgramsTickedWithoutBtrieve",
                    {"open Extras", "click Programs", "back", "open Database", "click Btrieve", "back",
                     "open Extras", "click Programs"},
                    {kBtrieve}},
        WarningCase{"SelectAllOverProgramsWithoutBtrieve",
                    {"open Extras", "click Programs", "back", "open Database", "click Btrieve", "back",
                     "open Extras", "selectall"},
                    {kBtrieve}}),
    [](const ::testing::TestParamInfo<WarningCase>& info) { return std::string(info.param.name); });

TEST_F(CustomOptionsDialog, UntickedEssentialSectionStaysUntickedAfterItsWarning) {
    Run({[](HWND dialog) { ClickBox(dialog, "Designer"); }, [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(Boxes(), (std::vector<std::string>{kEssential}));
    EXPECT_EQ(Node("Designer")->state, BST_UNCHECKED);
}

TEST_F(CustomOptionsDialog, ContinueLogsTheButtonAndTheSelectedSectionsIndented) {
    size_t logStart = 0;
    int result = Run({[&](HWND dialog) {
                          Open(dialog, "Designer");
                          ClickBox(dialog, "Help");
                      },
                      [&](HWND dialog) {
                          Press(dialog, IDC_OPTION_BACK);
                          Open(dialog, "Database");
                          ClickBox(dialog, "ODBC");
                      },
                      [&](HWND dialog) {
                          Press(dialog, IDC_OPTION_BACK);
                          logStart = setup_.LogLines().size();
                          Press(dialog, IDC_CONTINUE);
                      }});
    EXPECT_EQ(result, kCustomOptionsContinue);
    EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
    // Designer lost its help and so its own files; leaves are never logged.
    EXPECT_EQ(setup_.LogLinesFrom(logStart), (std::vector<std::string>{"Continue button was pressed.", "Database",
                                                                          "    Btrieve", "Extras", "    Programs",
                                                                          "    Samples", "Fonts"}));
}

// Continue checks the network directory before it ends the dialog.
struct DirectoryCase {
    const char* name;
    const char* network;
    int result;
    std::vector<std::string> boxes;
};

class ContinueDirectoryCheck : public CustomOptionsDialog, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(ContinueDirectoryCheck, EndsAsExitAfterTheSetupErrorOrAsContinue) {
    SetNetworkDirectory(GetParam().network);
    int result = Run({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(Boxes(), GetParam().boxes);
    for (const SeenBox& box : BoxAnswerer::Instance().Boxes()) EXPECT_EQ(box.caption, "Setup Error");
    if (GetParam().result == kCustomOptionsExit) {
        EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
        EXPECT_TRUE(setup_.LogHas("Error:  " + GetParam().boxes.at(0)));
        EXPECT_TRUE(setup_.LogHas("Exit button was pressed."));
    } else {
        EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
    }
    EXPECT_STREQ(NetworkDirectory(), GetParam().network);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContinueDirectoryCheck,
    ::testing::Values(DirectoryCase{"Empty", "", kCustomOptionsExit, {"Directory entry is required!"}},
                      DirectoryCase{"NotADirectoryName", "C:RAVELIN", kCustomOptionsExit,
                                    {"Directory entry is not a valid directory name!"}},
                      DirectoryCase{"DoubleBackslash", "C:\\\\RAVELIN", kCustomOptionsExit,
                                    {"Directory entry is not a valid directory name!"}},
                      DirectoryCase{"LocalDirectory", "C:\\RAVELIN", kCustomOptionsContinue, {}},
                      DirectoryCase{"RootOfAMappedDrive", "N:", kCustomOptionsContinue, {}}),
    [](const ::testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

TEST_F(CustomOptionsDialog, EscapeIsExitAndEnterContinuesOnlyOnTheTopLevel) {
    bool stayedAfterEnterBelow = false;
    int result = Run({[](HWND dialog) { Open(dialog, "Database"); },
                      [](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); },
                      [&](HWND dialog) {
                          // Continue is hidden below the top level: Enter does nothing.
                          stayedAfterEnterBelow = IsWindowVisible(dialog) && Entries(dialog).size() == 2;
                          Press(dialog, IDC_OPTION_BACK);
                      },
                      [](HWND dialog) { PostKey(dialog, VK_ESCAPE, 0x1B); }});
    EXPECT_TRUE(stayedAfterEnterBelow);
    EXPECT_EQ(result, kCustomOptionsExit);

    result = Run({[](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); }});
    EXPECT_EQ(result, kCustomOptionsContinue);
}

TEST_F(CustomOptionsDialog, ALaterRunStartsOnTheTopLevelWithTheSelectionAsLeft) {
    Run({[](HWND dialog) {
             Open(dialog, "Database");
             ClickBox(dialog, "ODBC");
         },
         [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    std::vector<std::string> entries;
    int databaseState = -1;
    Run({[&](HWND dialog) {
             entries = Entries(dialog);
             databaseState = BoxState(dialog, "Database");
             Press(dialog, IDC_EXIT);
         }});
    EXPECT_EQ(entries, (std::vector<std::string>{"Database", "Designer", "Extras", "Fonts"}));
    EXPECT_EQ(databaseState, BST_INDETERMINATE);
}

TEST_F(CustomOptionsDialog, WarningsAttachOnceToTheSectionsTheSpecialKeysName) {
    AttachSectionWarnings(SectionTreeRoot());
    AttachSectionWarnings(SectionTreeRoot());
    EXPECT_EQ(Node("Designer")->onStateChange, &WarnEssentialSection);
    EXPECT_EQ(Node("Extras\\Programs")->onStateChange, &WarnProgramsWithoutBtrieve);
    EXPECT_EQ(Node("Database\\Btrieve")->onStateChange, &WarnBtrieveRemoved);
    EXPECT_EQ(Node("Fonts")->onStateChange, nullptr);
}

TEST_F(CustomOptionsDialog, ALongSectionNameIsListedAndLookedUpWhole) {
    std::string name(120, 'N');
    setup_.Load(Settings(), Inf() + "[" + name + "\\@Windows]\r\n" + FileLine("long.dat", 1024));
    std::vector<std::string> entries;
    int state = -1;
    Run({[&](HWND dialog) {
             entries = Entries(dialog);
             ClickBox(dialog, name);
             state = BoxState(dialog, name);
         },
         [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[4], name);
    EXPECT_EQ(state, BST_UNCHECKED);
    EXPECT_EQ(Node((name).c_str())->state, BST_UNCHECKED);
}

// CheckSpaceFigures: the network directory first, then the target drive,
// then the system drive; the user's answer to 514 or 515 is the result.
struct SpaceCase {
    const char* name;
    SpaceFigures figures;
    int answer;  // button for the box, 0 for none expected
    int result;
    const char* box;
};

class SpaceCheck : public ::testing::TestWithParam<SpaceCase> {
protected:
    void SetUp() override { BoxAnswerer::Instance().Install(); }
    void TearDown() override { BoxAnswerer::Instance().Remove(); }
};

const char kTargetShort[] = "Insufficent disk space to continue!";
const char kSystemShort[] = "Insufficent disk space on system drive! Try freeing up disk space on system drive.";
const LONG kTwoGigabytesOrMore = -2097152;

TEST_P(SpaceCheck, AsksOnlyWhenAvailableIsBelowRequiredAndNotNegative) {
    const SpaceCase& c = GetParam();
    if (c.answer) BoxAnswerer::Instance().Queue(c.answer);
    EXPECT_EQ(CheckSpaceFigures("C:\\RAVELIN", c.figures), c.result);
    std::vector<std::string> expected;
    if (c.box) expected.push_back(c.box);
    EXPECT_EQ(BoxAnswerer::Instance().Texts(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceCheck,
    ::testing::Values(SpaceCase{"Enough", {100, 200, 10, 20}, 0, kSpaceGoOn, nullptr},
                      SpaceCase{"EqualIsEnough", {100, 100, 20, 20}, 0, kSpaceGoOn, nullptr},
                      SpaceCase{"TwoGigabytesOrMore", {2000000, kTwoGigabytesOrMore, 2000000, kTwoGigabytesOrMore},
                                0, kSpaceGoOn, nullptr},
                      SpaceCase{"TargetShortAbort", {200, 100, 0, 50}, IDABORT, kSpaceGiveUp, kTargetShort},
                      SpaceCase{"TargetShortRetry", {200, 100, 0, 50}, IDRETRY, kSpaceTryAgain, kTargetShort},
                      SpaceCase{"TargetShortIgnore", {200, 100, 0, 50}, IDIGNORE, kSpaceGoOn, kTargetShort},
                      SpaceCase{"BothShortAsksForTheTarget", {200, 100, 200, 100}, IDRETRY, kSpaceTryAgain,
                                kTargetShort},
                      SpaceCase{"SystemShortRetry", {0, 50, 200, 100}, IDRETRY, kSpaceTryAgain, kSystemShort},
                      SpaceCase{"SystemShortIgnore", {0, 50, 200, 0}, IDIGNORE, kSpaceGoOn, kSystemShort}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST_F(SpaceCheck, TheDirectoryIsCheckedBeforeTheSpace) {
    SpaceFigures short_ = {200, 100, 200, 100};
    EXPECT_EQ(CheckSpaceFigures("", short_), kSpaceGiveUp);
    EXPECT_EQ(CheckSpaceFigures("relative\\dir", short_), kSpaceGiveUp);
    EXPECT_EQ(BoxAnswerer::Instance().Texts(),
              (std::vector<std::string>{"Directory entry is required!", "Directory entry is not a valid directory name!"}));
}

}  // namespace

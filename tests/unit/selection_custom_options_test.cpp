// Dialog 300, "Custom Installation Options", run for real over a small
// section tree and driven by the messages a user's clicks and keys send:
// the listing, ticking and unticking, grey entries, Change Option and Back,
// Select All, Continue's checks and the log lines.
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
#include "tests/unit/selection_custom_options_support.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {

// Each test hands Run a list of steps that act on the open dialog and copy what they see into
// locals, and checks those locals once the dialog has ended. The last step has to end the dialog,
// by Exit, by Continue or by Back on the top level. The state of the tree, the DLGEVENT symbol and
// the log are read afterwards, since they remain when the window is gone. Tests of log lines note
// the log's length first and compare only what was added from there.
TEST_F(CustomOptionsDialog, ListsOnlyChildrenWithInstallableChildrenEachWithItsOwnCheckBox) {
    std::vector<std::string> entries;
    std::vector<int> states;
    std::vector<int> ids;
    bool boxesAreThreeState = true;
    int result = Run({[&](HWND dialog) {
                          entries = Entries(dialog);
                          // The item data of an entry is the window handle of its check box, which
                          // gives a way to the box that does not rely on its id.
                          for (size_t k = 0; k < entries.size(); ++k) {
                              HWND box = reinterpret_cast<HWND>(
                                  SendMessageA(List(dialog), LB_GETITEMDATA, k, 0));
                              ids.push_back(GetDlgCtrlID(box));
                              states.push_back(static_cast<int>(SendMessageA(box, BM_GETCHECK, 0, 0)));
                              LONG style = GetWindowLongA(box, GWL_STYLE);
                              // A BS_3STATE button does not change its own check on a click,
                              // unlike BS_AUTO3STATE, so the dialog's code has to set each new
                              // state. The mask takes the button type out of the other style bits.
                              if (GetParent(box) != List(dialog) || (style & BS_TYPEMASK) != BS_3STATE) {
                                  boxesAreThreeState = false;
                              }
                          }
                      },
                      [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(result, kCustomOptionsExit);
    // "Readme" holds only a class that a workstation never installs.
    EXPECT_EQ(entries, (std::vector<std::string>{"Database", "Designer", "Extras", "Fonts"}));
    // The ids follow the list index from 402 up, so Fonts at index 3 has 405. The Box helper
    // depends on this numbering.
    EXPECT_EQ(ids, (std::vector<int>{402, 403, 404, 405}));
    EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_CHECKED, BST_CHECKED, BST_CHECKED}));
    EXPECT_TRUE(boxesAreThreeState);
    // The symbol names the button that ended the dialog and has to agree with the returned result.
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
    EXPECT_TRUE(setup_.LogHas("Exit button was pressed."));
}

// Three selections cover the cases: an entry without a description, one with a description, and
// one that has no level below it to open.
TEST_F(CustomOptionsDialog, ChangeOptionAndTheDescriptionFollowTheSelectedEntry) {
    struct Seen {
        bool changeEnabled;
        std::string description;
    };
    std::vector<Seen> seen;
    // Item 306 is the text that shows the description of the selected entry.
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
    // Stops here if a step did not run, because the checks below index the vector.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].changeEnabled);
    // Database has no line in the Description section, so its own name is shown.
    EXPECT_EQ(seen[0].description, "Database");
    EXPECT_TRUE(seen[1].changeEnabled);
    EXPECT_EQ(seen[1].description, kDesignerDescription);
    EXPECT_FALSE(seen[2].changeEnabled);
    EXPECT_EQ(seen[2].description, "Fonts");
}

// The same box is clicked twice, so the tree has to end as it began while the log keeps both
// changes.
TEST_F(CustomOptionsDialog, UntickingAndTickingThroughTheBoxChangesTreeFiguresAndLog) {
    std::vector<std::string> required;
    // None of the BST values is -1, so a step that never ran cannot pass for a state that was
    // read.
    int stateAfterUntick = -1;
    size_t logStart = 0;
    int result = Run({[&](HWND dialog) {
                          required.push_back(ItemText(dialog, IDC_TARGET_REQUIRED));
                          // Taken just before the click, to leave out what was logged while the
                          // dialog opened.
                          logStart = setup_.LogLines().size();
                          ClickBox(dialog, "Fonts");
                          stateAfterUntick = BoxState(dialog, "Fonts");
                          // The click is sent, not posted, so the new figure is already there when
                          // the call returns.
                          required.push_back(ItemText(dialog, IDC_TARGET_REQUIRED));
                      },
                      [&](HWND dialog) {
                          ClickBox(dialog, "Fonts");
                          required.push_back(ItemText(dialog, IDC_TARGET_REQUIRED));
                      },
                      [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(result, kCustomOptionsExit);
    EXPECT_EQ(stateAfterUntick, BST_UNCHECKED);
    // Fonts holds one file of 3072 bytes, which is 3 K: 88 - 3 = 85, and 88 again once it is
    // ticked.
    EXPECT_EQ(required, (std::vector<std::string>{"88", "85", "88"}));
    EXPECT_EQ(Node("Fonts")->state, BST_CHECKED);
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    // At least four, because the line for the Exit button comes after the two pairs.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "     Fonts de-selected.");
    // Each change is logged as a line with the name and then an empty line, so two changes take
    // indexes 0 to 3.
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "     Fonts selected.");
    EXPECT_EQ(lines[3], "");
}

// The double click goes to the list and not to the box, yet it must reach the same box, tree and
// log.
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
    // The change goes down the tree: a section below the entry is unticked with it.
    EXPECT_EQ(Node("Extras\\Samples")->state, BST_UNCHECKED);
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "     Extras de-selected.");
    EXPECT_EQ(lines[1], "");
}

// The keyboard alone: after a mouse click on an entry's box the list keeps
// the focus, the arrow keys move in it and Space ticks and unticks the
// entry that has the focus, as a click on its box does.
TEST_F(CustomOptionsDialog, AfterAClickTheArrowsMoveAndSpaceTogglesTheFocusedEntry) {
    size_t logStart = 0;
    bool listFocusedAfterClick = false;
    int stateAfterClick = -1;
    std::string selectedAfterUp;
    int stateAfterSpace = -1;
    int stateAfterSecondSpace = -1;
    Run({[&](HWND dialog) {
             logStart = setup_.LogLines().size();
             // A real click: the button takes the focus on the press.
             HWND box = Box(dialog, "Fonts");
             // Sent as separate press and release, both inside the box, because the press is what
             // moves the focus to a button. The test needs that move to see the list get the focus
             // back.
             SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
             SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
             listFocusedAfterClick = GetFocus() == List(dialog);
             stateAfterClick = BoxState(dialog, "Fonts");
             // Gives the arrow key a known start on the last entry, index 3, so that Up must land
             // on index 2, Extras.
             SelectEntry(dialog, "Fonts");
             // A posted key is handled only after this step has returned, so its effect is read in
             // the next step. The same holds for both Space keys below.
             PostKey(dialog, VK_UP, 0);
         },
         [&](HWND dialog) {
             LRESULT index = SendMessageA(List(dialog), LB_GETCURSEL, 0, 0);
             // Without a selection the index is -1, which must not be used on the vector; the
             // empty name then fails the check after the run.
             selectedAfterUp = index == LB_ERR ? "" : Entries(dialog)[static_cast<size_t>(index)];
             PostKey(dialog, VK_SPACE, ' ');
         },
         [&](HWND dialog) {
             stateAfterSpace = BoxState(dialog, selectedAfterUp);
             PostKey(dialog, VK_SPACE, ' ');
         },
         [&](HWND dialog) {
             stateAfterSecondSpace = BoxState(dialog, selectedAfterUp);
             Press(dialog, IDC_EXIT);
         }});
    EXPECT_TRUE(listFocusedAfterClick);
    EXPECT_EQ(stateAfterClick, BST_UNCHECKED);
    ASSERT_EQ(selectedAfterUp, "Extras") << "Up from the last entry, Fonts";
    EXPECT_EQ(stateAfterSpace, BST_UNCHECKED);
    EXPECT_EQ(stateAfterSecondSpace, BST_CHECKED);
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    // Three changes, one by mouse and two by Space, give two lines each. The names are therefore
    // at indexes 0, 2 and 4, with empty lines between them.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "     Fonts de-selected.");
    EXPECT_EQ(lines[2], "     " + selectedAfterUp + " de-selected.");
    EXPECT_EQ(lines[4], "     " + selectedAfterUp + " selected.");
}

// Unticks one of the two children of Database, returns to the top level to see the grey box, then
// clicks it.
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
                          // Records the list together with the Continue button, which is shown
                          // only on the top level.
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
    // Btrieve is still ticked and ODBC is not, so their parent is neither on nor off.
    EXPECT_EQ(greyState, BST_INDETERMINATE);
    // A click on a grey box ticks it; it does not clear what was still selected.
    EXPECT_EQ(afterClick, BST_CHECKED);
    EXPECT_EQ(Node("Database\\ODBC")->state, BST_CHECKED);
    // The tick has to reach the class at the bottom of the path too, not just the section that was
    // listed.
    EXPECT_EQ(Node("Database\\ODBC\\@Winsys")->state, BST_CHECKED);
}

// Goes two levels down, so two presses of Back only change the list and the third, on the top
// level, ends the dialog.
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
    // Help also has files of its own under @Windows, but that class has no children and so is not
    // listed beside Tutorial.
    EXPECT_EQ(levels[0], (std::vector<std::string>{"Tutorial"}));
    EXPECT_EQ(levels[1], (std::vector<std::string>{"Help"}));
    EXPECT_EQ(levels[2], (std::vector<std::string>{"Database", "Designer", "Extras", "Fonts"}));
    EXPECT_EQ(Symbol("DLGEVENT"), "BACK");
}

// Both children of Database are unticked first, so that Select All has something to change on a
// level below the top.
TEST_F(CustomOptionsDialog, SelectAllChecksEveryEntryAndTheSubtreeWithoutLogging) {
    std::vector<int> states;
    size_t logStart = 0;
    Run({[&](HWND dialog) {
             Open(dialog, "Database");
             ClickBox(dialog, "ODBC");
         },
         [&](HWND dialog) { ClickBox(dialog, "Btrieve"); },
         [&](HWND dialog) {
             // Taken after the two unticking clicks, which do write to the log.
             logStart = setup_.LogLines().size();
             Press(dialog, IDC_SELECT_ALL);
             states = {BoxState(dialog, "Btrieve"), BoxState(dialog, "ODBC")};
         },
         [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_CHECKED}));
    // The parent is not on the level shown when the button is pressed, but its state must follow
    // its children.
    EXPECT_EQ(Node("Database")->state, BST_CHECKED);
    // Read from the tree because the list never shows a class such as @Winsys.
    EXPECT_EQ(Node("Database\\Btrieve\\@Winsys")->state, BST_CHECKED);
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    // Only the Exit button's line follows.
    EXPECT_EQ(lines, (std::vector<std::string>{"Exit button was pressed."}));
}

// Leaves two sections incomplete in different ways. Database keeps Btrieve and is logged with that
// child alone, while Designer is left out altogether. Each level below the top is indented by four
// spaces.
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
                          // Taken once back on the top level, where Continue is available, so that
                          // the lines of the two unticking clicks stay out of the comparison.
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
    // Set before the dialog runs and expected to be unchanged after it.
    const char* network;
    // The value the dialog must return, although every case presses Continue.
    int result;
    // The texts of the message boxes in the order shown. A case that ends as Exit needs at least
    // one, because the test looks for the first in the log.
    std::vector<std::string> boxes;
};

// Uses WithParamInterface because CustomOptionsDialog already derives from Test; TestWithParam
// would bring in that base a second time.
class ContinueDirectoryCheck : public CustomOptionsDialog, public ::testing::WithParamInterface<DirectoryCase> {};

TEST_P(ContinueDirectoryCheck, EndsAsExitAfterTheSetupErrorOrAsContinue) {
    // Replaces the directory the fixture has set, and must come before Run because Continue reads
    // it inside the dialog.
    SetNetworkDirectory(GetParam().network);
    int result = Run({[](HWND dialog) { Press(dialog, IDC_CONTINUE); }});
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(Boxes(), GetParam().boxes);
    // For the accepted directories there are no boxes and the loop does nothing.
    for (const SeenBox& box : BoxAnswerer::Instance().Boxes()) EXPECT_EQ(box.caption, "Setup Error");
    // A refused directory ends the dialog just as the Exit button does, with the same symbol and
    // log line, after the error itself has been logged.
    if (GetParam().result == kCustomOptionsExit) {
        EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
        EXPECT_TRUE(setup_.LogHas("Error:  " + GetParam().boxes.at(0)));
        EXPECT_TRUE(setup_.LogHas("Exit button was pressed."));
    } else {
        EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
    }
    // Neither outcome may correct or clear the directory.
    EXPECT_STREQ(NetworkDirectory(), GetParam().network);
}

// The refused names are an empty one, one with no backslash after the drive's colon and one with
// two backslashes in a row. A drive letter and colon alone are accepted.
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

// Enter is tried on both kinds of level, and Escape after the return to the top level. Each key is
// posted in one step and takes effect before the next.
TEST_F(CustomOptionsDialog, EscapeIsExitAndEnterContinuesOnlyOnTheTopLevel) {
    bool stayedAfterEnterBelow = false;
    int result = Run({[](HWND dialog) { Open(dialog, "Database"); },
                      [](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); },
                      [&](HWND dialog) {
                          // Continue is hidden below the top level: Enter does nothing.
                          stayedAfterEnterBelow = IsWindowVisible(dialog) && Entries(dialog).size() == 2;
                          // Reaching this step with the two children of Database still listed
                          // shows that Enter neither ended the dialog nor changed the level.
                          Press(dialog, IDC_OPTION_BACK);
                      },
                      [](HWND dialog) { PostKey(dialog, VK_ESCAPE, 0x1B); }});
    EXPECT_TRUE(stayedAfterEnterBelow);
    EXPECT_EQ(result, kCustomOptionsExit);

    // The second run opens on the top level, where Continue is visible, so the same key now ends
    // the dialog.
    result = Run({[](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); }});
    EXPECT_EQ(result, kCustomOptionsContinue);
}

// Leaves the first run by Exit from inside Database with one child unticked. Exit does not undo
// the change, and the level that was open is not remembered.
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
    // Grey without a click in this run: the state comes from the tree, where ODBC is still
    // unticked.
    EXPECT_EQ(databaseState, BST_INDETERMINATE);
}

TEST_F(CustomOptionsDialog, ALongSectionNameIsListedAndLookedUpWhole) {
    // At 120 characters the name would show a buffer that cuts entries short, either in the list
    // or in the lookup by path.
    std::string name(120, 'N');
    // Loads the setup a second time, in place of the fixture's, with one more section at the end.
    // It needs a class with a file, because a section with nothing to install is not listed.
    setup_.Load(Settings(), Inf() + "[" + name + "\\@Windows]\r\n" + FileLine("long.dat", 1024));
    std::vector<std::string> entries;
    int state = -1;
    Run({[&](HWND dialog) {
             entries = Entries(dialog);
             // The box is found by an exact match of the full name, so a shortened entry would not
             // be found.
             ClickBox(dialog, name);
             state = BoxState(dialog, name);
         },
         [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    // The new entry follows the four usual ones; the size is checked first because index 4 is read
    // next.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[4], name);
    EXPECT_EQ(state, BST_UNCHECKED);
    // The click must have reached the node with the full name in the tree, not only the box on the
    // screen.
    EXPECT_EQ(Node((name).c_str())->state, BST_UNCHECKED);
}

}  // namespace

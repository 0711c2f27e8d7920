// The warnings of the three special sections, shown over dialog 300 while
// it runs for real: their text and owner, the log line, and the change that
// stands after them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/section_tree.h"
#include "selection/section_warnings.h"
#include "tests/unit/selection_custom_options_support.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {


// The warnings of the three special sections, each case a path through the
// dialog: the boxes it shows, in order.
struct WarningCase {
    // Names the case; the name function passed to INSTANTIATE_TEST_SUITE_P turns it into the
    // test's suffix, so it must be unique and hold no blanks.
    const char* name;
    std::vector<std::string> actions;  // "open X", "back", "click X", "selectall"
    // An empty list means that no box may appear. Its size is also the number of warning lines
    // expected in the log.
    std::vector<std::string> boxes;
};

class SectionWarnings : public CustomOptionsDialog, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(SectionWarnings, ShowTheirMessageOverTheDialogAndLeaveTheChangeStanding) {
    std::vector<DialogScript::Step> steps;
    for (const std::string& action : GetParam().actions) {
        // The action is copied into the step because the steps run later, inside Run, once the
        // dialog is up. A string that matches none of the forms below does nothing.
        steps.push_back([action](HWND dialog) {
            if (action == "back") {
                Press(dialog, IDC_OPTION_BACK);
            } else if (action == "selectall") {
                Press(dialog, IDC_SELECT_ALL);
            } else if (action.rfind("open ", 0) == 0) {
                // The five characters of "open " are cut off, so "open Extras" opens "Extras";
                // "click " below is one character longer.
                Open(dialog, action.substr(5));
            } else if (action.rfind("click ", 0) == 0) {
                ClickBox(dialog, action.substr(6));
            }
        });
    }
    // Filled in by the last step, which is called with the same dialog that the earlier steps
    // acted on. It is captured by reference, so it has to stay alive until Run returns.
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
        // Only lines that equal a whole warning text count; whatever else the run logged is passed
        // over. The order was already checked on the boxes, so a count is enough here.
        if (line == kEssential || line == kBtrieve) ++logged;
    }
    EXPECT_EQ(logged, GetParam().boxes.size());
}

// Clicks toggle a section that starts ticked: three clicks on Designer untick, tick and untick it,
// hence two warnings. In the Programs cases Programs is unticked first, so removing Btrieve is
// quiet; the one warning comes when Programs is ticked again, by its own box or by Select All.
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
    // The warning only informs: it must not put the tick back.
    EXPECT_EQ(Node("Designer")->state, BST_UNCHECKED);
}

TEST_F(CustomOptionsDialog, WarningsAttachOnceToTheSectionsTheSpecialKeysName) {
    // The second call has to leave the same handlers in place, so attaching again to a tree that
    // already has them changes nothing.
    AttachSectionWarnings(SectionTreeRoot());
    AttachSectionWarnings(SectionTreeRoot());
    EXPECT_EQ(Node("Designer")->onStateChange, &WarnEssentialSection);
    EXPECT_EQ(Node("Extras\\Programs")->onStateChange, &WarnProgramsWithoutBtrieve);
    EXPECT_EQ(Node("Database\\Btrieve")->onStateChange, &WarnBtrieveRemoved);
    // A section that is not one of the special three gets no handler.
    EXPECT_EQ(Node("Fonts")->onStateChange, nullptr);
}

}  // namespace

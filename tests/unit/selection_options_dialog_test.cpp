// The engine dialog 750 ("Options"), shown by the engine's dialog host and
// answered through DLGEVENT: its figures, its buttons and keys, the copy
// list it rebuilds, and the messages it takes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/disk_space.h"
#include "selection/options_dialog.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/selection_engine_dialog_support.h"

using namespace selection_test;

namespace {

// Fixes the template, procedure and caption of dialog 750, so that a test passes nothing but its
// steps. This Show hides the longer one of the base class; the message tests below derive from
// EngineDialog itself and call that one.
class OptionsDialog : public EngineDialog {
protected:
    // The count that comes back tells whether an action ended the wait. A test puts an empty step
    // behind a press: a count of 1 means that the press woke the script and the empty step was
    // never reached.
    size_t Show(std::vector<DialogScript::Step> steps) {
        return EngineDialog::Show(IDD_OPTIONS, "StnOptionsDlgProc", "Options", std::move(steps));
    }
};

TEST_F(OptionsDialog, OpensWithTheProductNameAndTheSystemDriveFigures) {
    std::string name, required, available, remaining;
    size_t logStart = setup_.LogLines().size();
    Show({[&](HWND dialog) {
              name = ItemText(dialog, IDC_APPLICATION_NAME);
              required = ItemText(dialog, IDC_SYSTEM_REQUIRED);
              available = ItemText(dialog, IDC_SYSTEM_AVAILABLE);
              remaining = ItemText(dialog, IDC_SYSTEM_REMAINING);
              Press(dialog, IDC_EXIT);
          }});
    EXPECT_EQ(name, "Test Designer.");
    // Both sections land on drive C:, which is the system drive.
    EXPECT_EQ(required, "60");
    // The figures count units of 1024 bytes: 40960 + 20480 = 61440 bytes give the 60 above, and
    // 2097152 - 60 = 2097092 remain, with the plus sign carried along.
    EXPECT_EQ(available, "2097152+");
    EXPECT_EQ(remaining, "2097092+");
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Starting Work Station Setup Options dialog.");
    // Opening costs and rebuilds the copy list.
    EXPECT_EQ(g_watch.resets, 1);
    EXPECT_EQ(g_watch.added, (std::vector<std::string>{"Designer\\@Windows", "Drivers\\@Winsys"}));
}

TEST_F(OptionsDialog, ExitWritesExitAndWakesTheScript) {
    size_t logStart = 0;
    size_t ran = Show({[&](HWND dialog) {
                           // Read inside the step, when the dialog has already logged its opening,
                           // so that the comparison below sees the Exit line alone.
                           logStart = setup_.LogLines().size();
                           Press(dialog, IDC_EXIT);
                       },
                       [](HWND) {}});
    EXPECT_EQ(ran, 1u);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
    EXPECT_EQ(setup_.LogLinesFrom(logStart), (std::vector<std::string>{"Exit button was pressed."}));
}

TEST_F(OptionsDialog, ContinueLogsFirstThenRebuildsTheCopyListThenAnswers) {
    size_t ran = Show({[&](HWND dialog) {
                           // The tree is changed behind the dialog's back, so the copy list from
                           // the opening is out of date. If Continue did not rebuild it, Drivers
                           // would still be in it.
                           SetSectionState(FindSection(SectionTreeRoot(), "Drivers"), nullptr, BST_UNCHECKED, true);
                           g_watch.resets = 0;
                           Press(dialog, IDC_CONTINUE);
                       },
                       [](HWND) {}});
    EXPECT_EQ(ran, 1u);
    EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
    EXPECT_EQ(g_watch.resets, 1);
    EXPECT_TRUE(g_watch.continueLoggedAtReset);
    // WatchReset copied the symbol at the moment of the rebuild; the answer must not be there yet,
    // or the script could go on with an old copy list.
    EXPECT_NE(g_watch.eventAtReset, "CONTINUE");
    EXPECT_EQ(g_watch.added, (std::vector<std::string>{"Designer\\@Windows"}));
}

TEST_F(OptionsDialog, ReactivationLeavesItsWordMovesTheFocusAndDoesNotWake) {
    std::string afterReactivate;
    bool focusOnContinue = false;
    size_t ran = Show({[&](HWND dialog) {
                           // Focus starts on Exit, so that finding it on Continue afterwards can
                           // only be the work of the message.
                           SetFocus(GetDlgItem(dialog, IDC_EXIT));
                           SendMessageA(dialog, WM_ENGINE_REACTIVATE, 0, 0);
                           afterReactivate = Symbol("DLGEVENT");
                           focusOnContinue = GetFocus() == GetDlgItem(dialog, IDC_CONTINUE);
                       },
                       // Still waiting: the next press overwrites the word.
                       [](HWND dialog) { Press(dialog, IDC_EXIT); }, [](HWND) {}});
    // Two of three steps ran: the reactivation left the wait going, and the Exit press ended it.
    EXPECT_EQ(ran, 2u);
    EXPECT_EQ(afterReactivate, "REACTIVATE");
    EXPECT_TRUE(focusOnContinue);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
}

TEST_F(OptionsDialog, AShowRequestWhileOpenReactivatesAndRefreshesTheSameDialog) {
    HWND first = nullptr;
    Show({[&](HWND dialog) {
              first = dialog;
              Press(dialog, IDC_EXIT);
          }});
    HWND second = nullptr;
    std::string required;
    Show({[&](HWND dialog) {
              second = dialog;
              required = ItemText(dialog, IDC_SYSTEM_REQUIRED);
              Press(dialog, IDC_CONTINUE);
          }});
    // EXIT ended the first wait but left the window standing, so the second request must reach the
    // same handle and not create another dialog.
    EXPECT_EQ(first, second);
    EXPECT_EQ(required, "60");
    EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
}

TEST_F(OptionsDialog, KeyboardEnterContinuesAndEscapeExits) {
    Show({[](HWND dialog) { PostKey(dialog, VK_ESCAPE, 0x1B); }, [](HWND) {}});
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
    Show({[](HWND dialog) { PostKey(dialog, VK_RETURN, '\r'); }, [](HWND) {}});
    EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
}

// The procedure compares only the low 16 bits of message numbers.
struct MessageCase {
    const char* name;
    UINT message;
    INT_PTR result;
    bool costs;  // the figures are shown anew
};

class OptionsDialogMessages : public EngineDialog, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(OptionsDialogMessages, AreTakenByTheirLow16Bits) {
    const MessageCase& c = GetParam();
    // -1 is neither TRUE nor FALSE, so the check fails if the step never runs.
    INT_PTR result = -1;
    std::string before, after;
    std::string event;
    EngineDialog::Show(IDD_OPTIONS, "StnOptionsDlgProc", "Options",
                       {[&](HWND dialog) {
                            // Unticking Drivers in the tree does not redraw the dialog: it shows
                            // 60 until a message makes it cost again.
                            SetSectionState(FindSection(SectionTreeRoot(), "Drivers"), nullptr, BST_UNCHECKED, true);
                            before = ItemText(dialog, IDC_SYSTEM_REQUIRED);
                            FSetSymbolValue("DLGEVENT", "");
                            g_watch.resets = 0;
                            result = StnOptionsDlgProc(dialog, c.message, 0, 0);
                            after = ItemText(dialog, IDC_SYSTEM_REQUIRED);
                            event = Symbol("DLGEVENT");
                        },
                        [](HWND dialog) { Press(dialog, IDC_EXIT); }});
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(before, "60");
    // Without Drivers just the 40960 bytes of Designer are left, 40 units of 1024.
    EXPECT_EQ(after, c.costs ? "40" : "60");
    // A refresh costs only: the copy list stays as it is.
    EXPECT_EQ(g_watch.resets, 0);
    EXPECT_EQ(event, "");
}

// 0x1840C and 0xFFFF840C both have 0x840C in their low 16 bits and must act as the refresh does;
// 0x840D is one higher and must be left alone with FALSE.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsDialogMessages,
    ::testing::Values(MessageCase{"Refresh", WM_ENGINE_REFRESH, TRUE, true},
                      MessageCase{"RefreshWithHighBits", 0x1840C, TRUE, true},
                      MessageCase{"RefreshWithAllHighBits", 0xFFFF840C, TRUE, true},
                      MessageCase{"NeighbourNumber", 0x840D, FALSE, false},
                      MessageCase{"Unknown", WM_USER + 1, FALSE, false}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

}  // namespace

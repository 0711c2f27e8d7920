// The engine dialog 650 ("Server Configuration"), shown by the engine's
// dialog host: the texts it logs, the word each button answers, and what
// it does on reactivation.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/server_dialog.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/selection_engine_dialog_support.h"

using namespace selection_test;

namespace {

// Opens the server dialog through the engine's host and plays steps on it, then compares the
// DLGEVENT symbol, the new log lines and the state of the controls. The fixture fixes the dialog's
// template, procedure name and title, so a test supplies only its steps and gets back how many of
// them ran. Steps act while the dialog is open, so control states are read inside them and kept in
// locals, while the final symbol is read after Show returns. Log checks begin from a line count
// taken beforehand, which keeps earlier lines out of the comparison.
class ServerDialog : public EngineDialog {
protected:
    size_t Show(std::vector<DialogScript::Step> steps) {
        return EngineDialog::Show(IDD_SERVER_CONFIG, "ServerConfigDlgProc", "Server Configuration", std::move(steps));
    }
};

TEST_F(ServerDialog, OpensByLoggingItsThreeTexts) {
    // Taken before the dialog opens, because the texts under test are written while it opens.
    size_t logStart = setup_.LogLines().size();
    Show({[](HWND dialog) { Press(dialog, IDC_NO_UPGRADE); }});
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
    // Five lines: one blank, the three texts and the line of the button that closes the dialog. It
    // is an assertion because the lines are indexed below.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1],
              "If you currently use our Ravelin Server product and you would like to use it with your new RVW 4.0 "
              "reports, then Setup will need to upgrade your Server configuration.");
    EXPECT_EQ(lines[2],
              "Press 'Upgrade' to do this upgrade now.  This could take a minute while Setup searches for the "
              "Server configuration files.");
    EXPECT_EQ(lines[3], "Press 'No Upgrade' if you don't use Ravelin Server with this computer.");
    EXPECT_EQ(lines[4], "  'No Upgrade' button was pressed.");
    EXPECT_EQ(Symbol("DLGEVENT"), "OK");
}

struct ServerButtonCase {
    const char* name;
    int button;
    const char* word;
    const char* logLine;
    // Whether the searching text has its visible style right after the press.
    bool searchingShown;
};

class ServerDialogButtons : public ServerDialog, public ::testing::WithParamInterface<ServerButtonCase> {};

TEST_P(ServerDialogButtons, AnswerTheirWordAndWakeTheScript) {
    const ServerButtonCase& c = GetParam();
    size_t logStart = 0;
    bool searching = false;
    size_t ran = Show({[&](HWND dialog) {
                           // Counted inside the step, after the opening texts have been logged, so
                           // that just the button's own line is left to compare.
                           logStart = setup_.LogLines().size();
                           Press(dialog, c.button);
                           // The control's own style bit is read, since IsWindowVisible would also
                           // depend on whether the parent windows are visible.
                           searching = (GetWindowLongA(GetDlgItem(dialog, IDC_SERVER_SEARCHING), GWL_STYLE) &
                                        WS_VISIBLE) != 0;
                       },
                       [](HWND) {}});
    // The second, empty step must not run: a count of 1 shows that the press ended the dialog.
    EXPECT_EQ(ran, 1u);
    EXPECT_EQ(Symbol("DLGEVENT"), c.word);
    EXPECT_EQ(setup_.LogLinesFrom(logStart), (std::vector<std::string>{c.logLine}));
    EXPECT_EQ(searching, c.searchingShown);
}

// Windows sends IDCANCEL to a dialog when Escape is pressed, so that key must give the same word
// and log line as the Exit button. Only Upgrade brings up the searching text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerDialogButtons,
    ::testing::Values(ServerButtonCase{"Upgrade", IDC_UPGRADE, "CONTINUE", "  'Upgrade' button was pressed.", true},
                      ServerButtonCase{"NoUpgrade", IDC_NO_UPGRADE, "OK", "  'No Upgrade' button was pressed.", false},
                      ServerButtonCase{"Exit", IDC_SERVER_EXIT, "EXIT", "Exit button was pressed.", false},
                      ServerButtonCase{"EscapeKey", IDCANCEL, "EXIT", "Exit button was pressed.", false}),
    [](const ::testing::TestParamInfo<ServerButtonCase>& info) { return std::string(info.param.name); });

TEST_F(ServerDialog, ReactivationFocusesUpgradeAndRefreshIsIgnored) {
    std::string event;
    bool focusOnUpgrade = false;
    // Starts at a value other than FALSE, so the check below can pass only through the call's own
    // result.
    INT_PTR refresh = -1;
    size_t ran = Show({[&](HWND dialog) {
                           // The focus is first moved away from Upgrade; otherwise finding it
                           // there afterwards would prove nothing.
                           SetFocus(GetDlgItem(dialog, IDC_SERVER_EXIT));
                           // SendMessage returns only after the message has been handled, so the
                           // symbol and the focus can be read at once.
                           SendMessageA(dialog, WM_ENGINE_REACTIVATE, 0, 0);
                           event = Symbol("DLGEVENT");
                           focusOnUpgrade = GetFocus() == GetDlgItem(dialog, IDC_UPGRADE);
                           // The procedure is called directly because its own return value, FALSE
                           // for a message it does not handle, is what matters; SendMessage would
                           // pass through the dialog manager's handling.
                           refresh = ServerConfigDlgProc(dialog, WM_ENGINE_REFRESH, 0, 0);
                       },
                       [](HWND dialog) { Press(dialog, IDC_SERVER_EXIT); }, [](HWND) {}});
    // Reactivation leaves the dialog open for the second step, and the Exit press there keeps the
    // third from running.
    EXPECT_EQ(ran, 2u);
    EXPECT_EQ(event, "REACTIVATE");
    EXPECT_TRUE(focusOnUpgrade);
    EXPECT_EQ(refresh, FALSE);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
}

}  // namespace

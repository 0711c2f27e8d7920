// The engine dialogs 750 ("Options") and 650 ("Server Configuration"),
// shown by the engine's dialog host and answered through DLGEVENT, and the
// dialog utilities they share.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/costing_internal.h"
#include "selection/dialog_utils.h"
#include "selection/disk_space.h"
#include "selection/options_dialog.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "selection/server_dialog.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {

std::string Settings() {
    return "[Setup]\r\nTitle=Options Test Setup\r\nApplicationName=Test Designer\r\n"
           "[Special Section]\r\nTARGETDIR=C:\\RAVELIN\r\n";
}

std::string Inf() {
    return "[Designer\\@Windows]\r\n" + FileLine("rvw32.exe", 40960) + "\r\n" + "[Drivers\\@Winsys]\r\n" +
           FileLine("drv.dll", 20480) + "\r\n";
}

// What the costing hands to the engine's copy list, and what the dialog had
// done when the copy list was rebuilt.
struct CopyListWatch {
    std::vector<std::string> added;
    int resets = 0;
    std::string eventAtReset;
    bool continueLoggedAtReset = false;
    const ScratchSetup* setup = nullptr;
};
CopyListWatch g_watch;

BOOL WatchAdd(LPCSTR section, LPCSTR, LPCSTR) {
    g_watch.added.push_back(section);
    return TRUE;
}

void WatchReset() {
    ++g_watch.resets;
    g_watch.added.clear();
    g_watch.eventAtReset = Symbol("DLGEVENT");
    if (g_watch.setup) g_watch.continueLoggedAtReset = g_watch.setup->LogHas("Continue button was pressed.");
}

class EngineDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }

    void SetUp() override {
        setup_.Load(Settings(), Inf());
        g_watch = CopyListWatch();
        g_watch.setup = &setup_;
        SetCopyListFunctionsForTests(WatchAdd, WatchReset);
        FSetSymbolValue("DLGEVENT", "");
    }
    void TearDown() override {
        SetCopyListFunctionsForTests(nullptr, nullptr);
        FKillNDialogs(100);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }

    // Shows the dialog through the engine and runs the steps while the
    // script waits; returns how many steps ran before the wait ended.
    size_t Show(int templateId, const char* procedure, const char* caption, std::vector<DialogScript::Step> steps) {
        DialogScript script(caption, std::move(steps), true);
        BOOL shown = FALSE;
        script.Run([&]() { shown = FDoDialogExt(HwndFrame(), "setup.exe", templateId, procedure, "", 0, ""); });
        EXPECT_TRUE(shown);
        EXPECT_FALSE(script.Forced()) << "the wait did not end by the dialog's answer";
        return script.StepsRun();
    }

    ScratchSetup setup_;
};

class OptionsDialog : public EngineDialog {
protected:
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
                           SetSectionState(FindSection(SectionTreeRoot(), "Drivers"), nullptr, BST_UNCHECKED, true);
                           g_watch.resets = 0;
                           Press(dialog, IDC_CONTINUE);
                       },
                       [](HWND) {}});
    EXPECT_EQ(ran, 1u);
    EXPECT_EQ(Symbol("DLGEVENT"), "CONTINUE");
    EXPECT_EQ(g_watch.resets, 1);
    EXPECT_TRUE(g_watch.continueLoggedAtReset);
    EXPECT_NE(g_watch.eventAtReset, "CONTINUE");
    EXPECT_EQ(g_watch.added, (std::vector<std::string>{"Designer\\@Windows"}));
}

TEST_F(OptionsDialog, ReactivationLeavesItsWordMovesTheFocusAndDoesNotWake) {
    std::string afterReactivate;
    bool focusOnContinue = false;
    size_t ran = Show({[&](HWND dialog) {
                           SetFocus(GetDlgItem(dialog, IDC_EXIT));
                           SendMessageA(dialog, WM_ENGINE_REACTIVATE, 0, 0);
                           afterReactivate = Symbol("DLGEVENT");
                           focusOnContinue = GetFocus() == GetDlgItem(dialog, IDC_CONTINUE);
                       },
                       // Still waiting: the next press overwrites the word.
                       [](HWND dialog) { Press(dialog, IDC_EXIT); }, [](HWND) {}});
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
    INT_PTR result = -1;
    std::string before, after;
    std::string event;
    EngineDialog::Show(IDD_OPTIONS, "StnOptionsDlgProc", "Options",
                       {[&](HWND dialog) {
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
    EXPECT_EQ(after, c.costs ? "40" : "60");
    // A refresh costs only: the copy list stays as it is.
    EXPECT_EQ(g_watch.resets, 0);
    EXPECT_EQ(event, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsDialogMessages,
    ::testing::Values(MessageCase{"Refresh", WM_ENGINE_REFRESH, TRUE, true},
                      MessageCase{"RefreshWithHighBits", 0x1840C, TRUE, true},
                      MessageCase{"RefreshWithAllHighBits", 0xFFFF840C, TRUE, true},
                      MessageCase{"NeighbourNumber", 0x840D, FALSE, false},
                      MessageCase{"Unknown", WM_USER + 1, FALSE, false}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return std::string(info.param.name); });

class ServerDialog : public EngineDialog {
protected:
    size_t Show(std::vector<DialogScript::Step> steps) {
        return EngineDialog::Show(IDD_SERVER_CONFIG, "ServerConfigDlgProc", "Server Configuration", std::move(steps));
    }
};

TEST_F(ServerDialog, OpensByLoggingItsThreeTexts) {
    size_t logStart = setup_.LogLines().size();
    Show({[](HWND dialog) { Press(dialog, IDC_NO_UPGRADE); }});
    std::vector<std::string> lines = setup_.LogLinesFrom(logStart);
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
    bool searchingShown;
};

class ServerDialogButtons : public ServerDialog, public ::testing::WithParamInterface<ServerButtonCase> {};

TEST_P(ServerDialogButtons, AnswerTheirWordAndWakeTheScript) {
    const ServerButtonCase& c = GetParam();
    size_t logStart = 0;
    bool searching = false;
    size_t ran = Show({[&](HWND dialog) {
                           logStart = setup_.LogLines().size();
                           Press(dialog, c.button);
                           searching = (GetWindowLongA(GetDlgItem(dialog, IDC_SERVER_SEARCHING), GWL_STYLE) &
                                        WS_VISIBLE) != 0;
                       },
                       [](HWND) {}});
    EXPECT_EQ(ran, 1u);
    EXPECT_EQ(Symbol("DLGEVENT"), c.word);
    EXPECT_EQ(setup_.LogLinesFrom(logStart), (std::vector<std::string>{c.logLine}));
    EXPECT_EQ(searching, c.searchingShown);
}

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
    INT_PTR refresh = -1;
    size_t ran = Show({[&](HWND dialog) {
                           SetFocus(GetDlgItem(dialog, IDC_SERVER_EXIT));
                           SendMessageA(dialog, WM_ENGINE_REACTIVATE, 0, 0);
                           event = Symbol("DLGEVENT");
                           focusOnUpgrade = GetFocus() == GetDlgItem(dialog, IDC_UPGRADE);
                           refresh = ServerConfigDlgProc(dialog, WM_ENGINE_REFRESH, 0, 0);
                       },
                       [](HWND dialog) { Press(dialog, IDC_SERVER_EXIT); }, [](HWND) {}});
    EXPECT_EQ(ran, 2u);
    EXPECT_EQ(event, "REACTIVATE");
    EXPECT_TRUE(focusOnUpgrade);
    EXPECT_EQ(refresh, FALSE);
    EXPECT_EQ(Symbol("DLGEVENT"), "EXIT");
}

// CenterDialog and SetItemTextFromSymbol.
class DialogUtilities : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
    void TearDown() override {
        for (HWND window : windows_) DestroyWindow(window);
    }
    HWND Window(DWORD style, HWND parent, int width, int height) {
        HWND window = CreateWindowExA(0, "STATIC", "", style, 3, 5, width, height, parent, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        windows_.push_back(window);
        return window;
    }
    std::vector<HWND> windows_;
};

TEST_F(DialogUtilities, CenterDialogCentresOnTheDesktopKeepingTheSize) {
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    int desktopWidth = desktop.right - desktop.left;
    int desktopHeight = desktop.bottom - desktop.top;

    HWND top = Window(WS_POPUP, nullptr, 301, 211);
    CenterDialog(top);
    RECT rect;
    GetWindowRect(top, &rect);
    EXPECT_EQ(rect.left, (desktopWidth - 301) / 2);
    EXPECT_EQ(rect.top, (desktopHeight - 211) / 2);
    EXPECT_EQ(rect.right - rect.left, 301);
    EXPECT_EQ(rect.bottom - rect.top, 211);

    // A child takes the same position in its parent's client area.
    HWND parent = Window(WS_POPUP, nullptr, desktopWidth, desktopHeight);
    SetWindowPos(parent, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND child = Window(WS_CHILD, parent, 100, 51);
    CenterDialog(child);
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, (desktopWidth - 100) / 2);
    EXPECT_EQ(rect.top, (desktopHeight - 51) / 2);

    // Larger than the desktop: a negative position, truncated toward zero.
    HWND wide = Window(WS_POPUP, nullptr, desktopWidth + 101, 10);
    CenterDialog(wide);
    GetWindowRect(wide, &rect);
    EXPECT_EQ(rect.left, -101 / 2);
}

TEST_F(DialogUtilities, SetItemTextFromSymbolAppendsTheSuffixAndCutsTheValueAt255) {
    HWND dialog = Window(WS_POPUP, nullptr, 100, 100);
    HWND item = Window(WS_CHILD, dialog, 10, 10);
    SetWindowLongPtrA(item, GWLP_ID, 104);

    FSetSymbolValue("SELTEST", "Test Designer");
    SetItemTextFromSymbol(dialog, "SELTEST", 104, ".");
    EXPECT_EQ(ItemText(dialog, 104), "Test Designer.");
    SetItemTextFromSymbol(dialog, "SELTEST", 104);
    EXPECT_EQ(ItemText(dialog, 104), "Test Designer");
    SetItemTextFromSymbol(dialog, "SELTEST_MISSING", 104, "K");
    EXPECT_EQ(ItemText(dialog, 104), "K");

    std::string long_(300, 'v');
    FSetSymbolValue("SELTEST", long_.c_str());
    SetItemTextFromSymbol(dialog, "SELTEST", 104, ".");
    char text[600] = "";
    GetDlgItemTextA(dialog, 104, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(255, 'v') + ".");
}

TEST(DialogMessageNumbers, CompareTheirLow16Bits) {
    EXPECT_TRUE(IsDialogMessageNumber(0x1840C, WM_ENGINE_REFRESH));
    EXPECT_TRUE(IsDialogMessageNumber(0x10110, WM_INITDIALOG));
    EXPECT_FALSE(IsDialogMessageNumber(0x8411, WM_ENGINE_REFRESH));
}

}  // namespace

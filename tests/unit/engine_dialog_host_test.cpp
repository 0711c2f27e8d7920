// The dialog host: engine dialogs found by template and procedure name in
// the program's own image, shown in containers on the frame, waited for
// until the procedure wakes the script, reactivated, and killed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "engui_dialogs.h"

namespace {

// What the test procedure saw, and what the test wants it to do.
std::vector<std::string> g_events;
// Called for every message the test procedure gets, after the event is recorded. It may be empty,
// in which case the procedure only records.
std::function<void(HWND, UINT, WPARAM, LPARAM)> g_onMessage;
// Set on WM_INITDIALOG alone, so it names the dialog created last; showing an open dialog again
// leaves it unchanged.
HWND g_dialog = nullptr;

void Record(const std::string& event) { g_events.push_back(event); }

}  // namespace

extern "C" __declspec(dllexport) INT_PTR CALLBACK EnguiHostDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                                  LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_dialog = dialog;
        Record("init");
        break;
    case WM_COMMAND:
        // Edit and list boxes also notify through WM_COMMAND; the test for BN_CLICKED keeps those
        // out of the expected lists.
        if (HIWORD(wParam) == BN_CLICKED) Record("command " + std::to_string(LOWORD(wParam)));
        break;
    case WM_ENGINE_REACTIVATE:
        Record("reactivate");
        break;
    case WM_ENGINE_REFRESH:
        Record("refresh");
        break;
    default:
        break;
    }
    // Runs after the recording, so "init" stands ahead of any event that the test's own reaction
    // causes.
    if (g_onMessage) g_onMessage(dialog, message, wParam, lParam);
    // TRUE on WM_INITDIALOG lets the system put the focus on the first control, which the Enter
    // test relies on. FALSE otherwise leaves the message to the default dialog handling.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

namespace {

// Wakes the script on OK and Cancel, as engine dialog procedures do.
void WakeOnButtons(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The event is stored before the script is woken, so the script finds the right value when
        // its wait ends.
        SetDialogEvent(LOWORD(wParam) == IDOK ? DialogEvent::kContinue : DialogEvent::kExit);
        ReactivateSetupScript();
    }
}

// Posts a click on OK once the host's loop runs.
void PostOk(HWND dialog) {
    // Posted and not sent, because callers are still inside WM_INITDIALOG or a refresh: a sent
    // command would run at once, before the wait it is meant to end.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

// Tests set g_onMessage first and then call Show, which blocks until something wakes the script. A
// test whose reaction never wakes it, destroys the dialog or posts a quit would hang there.
class DialogHost : public ::testing::Test {
protected:
    void SetUp() override {
        answers::Close();  // no answers: the tests press the buttons themselves
        ASSERT_EQ(InitializeFrame(""), 1);
        // A fixed starting size makes the later change to 640 by 480 a real resize, whatever size
        // the frame was created with.
        MoveWindow(HwndFrame(), 0, 0, 800, 600, FALSE);
        g_events.clear();
        g_onMessage = nullptr;
        g_dialog = nullptr;
    }
    void TearDown() override {
        // Dialogs are closed while the frame still exists. g_onMessage is cleared last, because
        // the dialogs still receive messages as they go.
        FKillNDialogs(100);
        TerminateFrame();
        TerminateInstall();
        answers::Close();
        g_onMessage = nullptr;
    }
    BOOL Show(int templateId, const char* procedure = "EnguiHostDlgProc", const char* module = "setup.exe") {
        return FDoDialogExt(HwndFrame(), module, templateId, procedure, module, 0, "");
    }
};

// The other tests find the procedure by this exact name, so a decorated export would make them all
// fail; this one shows the cause directly.
TEST_F(DialogHost, TheTestProcedureIsExportedUndecorated) {
    EXPECT_NE(GetProcAddress(GetModuleHandleA(nullptr), "EnguiHostDlgProc"), nullptr);
}

TEST_F(DialogHost, SetupExeIsTheRunningProgramNeverAFileOnTheSearchPath) {
    // A file named setup.exe in the current directory must not be loaded.
    HANDLE file = CreateFileA("setup.exe", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The file stays empty: only its name matters, as bait for a lookup on the search path.
    CloseHandle(file);
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) PostOk(dialog);
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    for (const char* name : {"setup.exe", "SETUP.EXE", ""}) {
        g_events.clear();
        EXPECT_TRUE(Show(IDD_ENGUI_ENGINE, "EnguiHostDlgProc", name)) << name;
        EXPECT_EQ(g_events.front(), "init") << name;
        // Without this the next name would meet an open dialog, and its first event would be
        // "reactivate" instead of "init".
        FKillNDialogs(1);
    }
    // No module called setup.exe is loaded in the process, so the dialogs above came from the test
    // program itself.
    EXPECT_EQ(GetModuleHandleA("setup.exe"), nullptr);
    DeleteFileA("setup.exe");
}

TEST_F(DialogHost, RunningProgramByItsOwnFileName) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // The module path is a full one, so a backslash is found and the name starts right after it.
    const char* name = strrchr(path, '\\') + 1;
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) PostOk(dialog);
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    EXPECT_TRUE(Show(IDD_ENGUI_ENGINE, "EnguiHostDlgProc", name));
}

// Each call spoils one thing and leaves the rest valid. The empty event list shows that the
// procedure was not even started in any of these cases.
TEST_F(DialogHost, MissingTemplateProcedureOrModuleFails) {
    EXPECT_FALSE(Show(IDD_ENGUI_MISSING));
    EXPECT_FALSE(Show(IDD_ENGUI_ENGINE, "NoSuchDlgProc"));
    EXPECT_FALSE(Show(IDD_ENGUI_ENGINE, ""));
    EXPECT_FALSE(Show(IDD_ENGUI_ENGINE, "EnguiHostDlgProc", "nosuchmodule.dll"));
    EXPECT_TRUE(g_events.empty());
}

TEST_F(DialogHost, DialogLivesInAContainerCoveringTheFrame) {
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) PostOk(dialog);
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    ASSERT_TRUE(IsWindow(g_dialog));
    EXPECT_TRUE(GetWindowLongA(g_dialog, GWL_STYLE) & WS_VISIBLE);
    HWND container = GetParent(g_dialog);
    // The dialog is a grandchild of the frame, with the container between them.
    ASSERT_NE(container, HwndFrame());
    EXPECT_EQ(GetParent(container), HwndFrame());
    RECT frameClient, containerRect;
    GetClientRect(HwndFrame(), &frameClient);
    GetWindowRect(container, &containerRect);
    // A RECT is laid out as two POINTs, hence the count of 2. Both corners are moved from screen
    // to frame coordinates so that they can be compared with the client rectangle.
    MapWindowPoints(nullptr, HwndFrame(), reinterpret_cast<POINT*>(&containerRect), 2);
    EXPECT_TRUE(EqualRect(&frameClient, &containerRect));
    // Only the dialog's rectangle of the container shows.
    RECT box, dialogRect;
    // SIMPLEREGION means that the window region is a single rectangle. The box is relative to the
    // container, so the dialog's rectangle is mapped there before the comparison.
    ASSERT_EQ(GetWindowRgnBox(container, &box), SIMPLEREGION);
    GetWindowRect(g_dialog, &dialogRect);
    MapWindowPoints(nullptr, container, reinterpret_cast<POINT*>(&dialogRect), 2);
    EXPECT_TRUE(EqualRect(&box, &dialogRect));
    // Moving the dialog moves what shows.
    SetWindowPos(g_dialog, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRgnBox(container, &box);
    EXPECT_EQ(box.left, 33);
    EXPECT_EQ(box.top, 44);
    // The frame keeps its containers as large as its client area.
    MoveWindow(HwndFrame(), 0, 0, 640, 480, TRUE);
    GetClientRect(HwndFrame(), &frameClient);
    GetWindowRect(container, &containerRect);
    // A client rectangle starts at 0, 0, so its right and bottom are already the width and height.
    EXPECT_EQ(containerRect.right - containerRect.left, frameClient.right);
    EXPECT_EQ(containerRect.bottom - containerRect.top, frameClient.bottom);
}

TEST_F(DialogHost, WaitsUntilTheProcedureWakesTheScript) {
    // The click arrives only after a few other messages have gone through.
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) PostMessageA(dialog, WM_APP, 3, 0);
        if (message == WM_APP) {
            Record("tick " + std::to_string(wParam));
            if (wParam > 0) {
                // Each tick posts the next one, so the host's loop has to come round for 3, 2, 1
                // and 0 before OK is posted. A wait that ended after the first message would miss
                // most of these events.
                PostMessageA(dialog, WM_APP, wParam - 1, 0);
            } else {
                PostOk(dialog);
            }
        }
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    std::vector<std::string> expected = {"init", "tick 3", "tick 2", "tick 1", "tick 0", "command 1"};
    EXPECT_EQ(g_events, expected);
    char event[32] = "";
    // DialogEvent::kContinue, set by WakeOnButtons, is what the script reads as CONTINUE.
    CbGetSymbolValue("DLGEVENT", event, sizeof event);
    EXPECT_STREQ(event, "CONTINUE");
    // The dialog stays open after the wait.
    EXPECT_TRUE(GetWindowLongA(g_dialog, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(DialogHost, WakingDuringInitEndsTheWaitAtOnce) {
    g_onMessage = [](HWND, UINT message, WPARAM, LPARAM) {
        // The wake comes before the host has begun to wait and must not be lost: nothing else
        // would end the wait, and Show would not return.
        if (message == WM_INITDIALOG) ReactivateSetupScript();
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    EXPECT_EQ(g_events, std::vector<std::string>{"init"});
}

TEST_F(DialogHost, RepeatShowReactivatesTheOpenDialog) {
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_INITDIALOG comes only once for a dialog, so the second showing needs its click from
        // the refresh message; otherwise that wait would have nothing to end it.
        if (message == WM_INITDIALOG || message == WM_ENGINE_REFRESH) PostOk(dialog);
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    HWND first = g_dialog;
    g_events.clear();
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    EXPECT_EQ(g_dialog, first);
    std::vector<std::string> expected = {"reactivate", "refresh", "command 1"};
    EXPECT_EQ(g_events, expected);
    // One dialog is open.
    EXPECT_TRUE(FKillNDialogs(1));
    // A single kill removes the first handle, so the repeated Show did not open a second dialog on
    // top of it.
    EXPECT_FALSE(IsWindow(first));
}

TEST_F(DialogHost, AProcedureThatDestroysItsParentEndsOnlyItsContainer) {
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_INITDIALOG) PostOk(dialog);
        // Destroying the container takes the dialog with it, and nothing here wakes the script.
        // The wait has to end because its dialog is gone, and Show still reports success.
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) DestroyWindow(GetParent(dialog));
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    EXPECT_FALSE(IsWindow(g_dialog));
    EXPECT_TRUE(IsWindow(HwndFrame()));
    // Nothing is open any more.
    EXPECT_FALSE(FKillNDialogs(1));
}

TEST_F(DialogHost, KillsTheNewestDialogs) {
    g_onMessage = [](HWND, UINT message, WPARAM, LPARAM) {
        if (message == WM_INITDIALOG) ReactivateSetupScript();
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    HWND first = g_dialog;
    ASSERT_TRUE(Show(IDD_ENGUI_SECOND));
    HWND second = g_dialog;
    ASSERT_NE(first, second);
    // Asking for 0 succeeds and closes nothing. The next call then takes only the newer dialog,
    // which shows that closing goes from the newest back.
    EXPECT_TRUE(FKillNDialogs(0));
    EXPECT_TRUE(FKillNDialogs(1));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(IsWindow(first));
    // Asking for more than are open closes all and says so.
    EXPECT_FALSE(FKillNDialogs(2));
    EXPECT_FALSE(IsWindow(first));
    // The frame has no containers left.
    EXPECT_EQ(GetWindow(HwndFrame(), GW_CHILD), nullptr);
}

// Engine dialogs are child windows of the frame, which the system never
// tells that they are active: the host does, so that the dialog holding the
// keyboard focus is drawn with an active caption and every other one with
// an inactive caption.
TEST_F(DialogHost, TheDialogHoldingTheFocusIsDrawnActive) {
    // Static, so that the two lambdas below can use it without capturing it. It is therefore
    // cleared by hand at the start.
    static std::map<HWND, WPARAM> told;  // the last WM_NCACTIVATE each dialog got
    told.clear();
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) {
        if (message == WM_NCACTIVATE) told[dialog] = wParam;
        // The second dialog is shown twice, so waking on WM_INITDIALOG alone would leave its
        // second showing waiting.
        if (message == WM_INITDIALOG || message == WM_ENGINE_REACTIVATE) ReactivateSetupScript();
    };
    // A dialog that was never told anything counts as inactive, and the count test keeps the
    // lookup from adding an entry for it.
    auto active = [](HWND dialog) { return told.count(dialog) && told[dialog] != FALSE; };

    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    HWND first = g_dialog;
    EXPECT_TRUE(active(first)) << "a new dialog takes the focus";

    ASSERT_TRUE(Show(IDD_ENGUI_SECOND));
    HWND second = g_dialog;
    EXPECT_FALSE(active(first)) << "the focus went to the newer dialog";
    EXPECT_TRUE(active(second));

    // Moving the focus to a control of the older dialog must update both captions, the one that
    // gains it and the one that loses it.
    SetFocus(GetDlgItem(first, IDC_ENGUI_CHECK));
    EXPECT_TRUE(active(first)) << "a click into the older dialog";
    EXPECT_FALSE(active(second));

    SetFocus(HwndFrame());
    EXPECT_FALSE(active(first)) << "the focus on the frame itself";
    EXPECT_FALSE(active(second));

    ASSERT_TRUE(Show(IDD_ENGUI_SECOND));  // shown again: the focus comes back
    EXPECT_TRUE(active(second));
    EXPECT_FALSE(active(first));
}

TEST_F(DialogHost, QuitMessageEndsTheWaitAndIsLeftForTheScript) {
    g_onMessage = [](HWND, UINT message, WPARAM, LPARAM) {
        // No button is pressed, so only the quit message can end the wait.
        if (message == WM_INITDIALOG) PostQuitMessage(7);
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    MSG message;
    // The host must leave WM_QUIT for the caller's own loop, with its exit code 7 intact;
    // swallowing it would lose the request to quit.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(DialogHost, EnterInTheFocusedControlPressesTheDefaultButton) {
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // The focus is set only after WM_INITDIALOG returns, so the check is put off to a posted
        // message.
        if (message == WM_INITDIALOG) PostMessageA(dialog, WM_APP, 0, 0);
        if (message == WM_APP) {
            HWND focus = GetFocus();
            Record(focus == GetDlgItem(dialog, IDC_ENGUI_EDIT) ? "focus on edit" : "focus elsewhere");
            // The keys go to the focused edit box, not to the button, so "command 1" can appear
            // only if the host's loop passes them through the dialog manager. The key-up differs
            // in its top two bits, which Windows sets on a release.
            PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 0x001C0001);
            PostMessageA(focus, WM_KEYUP, VK_RETURN, 0xC01C0001);
        }
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    std::vector<std::string> expected = {"init", "focus on edit", "command 1"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(DialogHost, EscapePressesCancel) {
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            // Addressed to the edit box directly, so it does not matter where the focus is yet.
            // The dialog manager turns Escape into a command with IDCANCEL, which is 2.
            PostMessageA(GetDlgItem(dialog, IDC_ENGUI_EDIT), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        }
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    std::vector<std::string> expected = {"init", "command 2"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(DialogHost, TracesShowingsAndClosing) {
    g_onMessage = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) PostOk(dialog);
        if (message == WM_ENGINE_REFRESH) PostOk(dialog);
        WakeOnButtons(dialog, message, wParam, lParam);
    };
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    // Tracing starts before the first showing so that its line is included. The second Show then
    // adds "reactivated" instead of another "shown", and the clicks themselves add no line.
    answers::Open("", std::string(directory) + "engui host trace.txt");
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    ASSERT_TRUE(Show(IDD_ENGUI_ENGINE));
    FKillNDialogs(1);
    std::vector<std::string> expected = {"dialog|7001|shown", "dialog|7001|reactivated", "dialog|7001|closed"};
    EXPECT_EQ(answers::TraceLines(), expected);
}

}  // namespace

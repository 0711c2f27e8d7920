// Dialog entries of the answer file run on real dialogs through the messages
// a user's clicks and keys send: engine dialogs of the host, modal dialogs
// shown through DoModalDialog, and modal dialogs shown directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/dialog_answers_internal.h"
#include "engui_dialogs.h"
#include "tests/harness/case_name.h"

namespace {

// Both dialog procedures append here through Handle, so the list gives the order in which
// notifications reached the dialog. SetUp empties it, and a test that shows a dialog twice may
// clear it in between.
std::vector<std::string> g_events;
LPARAM g_initParameter = 0;
HWND g_lastDialog = nullptr;
// Picks the box that the ask button opens: DoMsgBox of the engine, or a plain MessageBoxA owned by
// the dialog. SetUp puts it back to false, so a test that wants the engine's box sets it itself.
bool g_askThroughEngine = false;

void Record(const std::string& event) { g_events.push_back(event); }

std::string ItemText(HWND dialog, int id) {
    char text[256] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// What both test procedures do; true when the dialog is to end with the id.
bool Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        g_initParameter = lParam;
        g_lastDialog = dialog;
        HWND list = GetDlgItem(dialog, IDC_ENGUI_LIST);
        // Three entries give the indices 0 to 2, so "select 104 2" reaches the last one.
        for (const char* item : {"zero", "one", "two"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // A check box inside the list box, as the custom options dialog has.
        CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 12, 12, list,
                        reinterpret_cast<HMENU>(402), GetModuleHandleA(nullptr), nullptr);
        return false;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        int code = HIWORD(wParam);
        // One record for each EN_CHANGE, with the text so far: a text action leaves a single
        // "edit" event, while typed keys leave one per character.
        if (id == IDC_ENGUI_EDIT && code == EN_CHANGE) Record("edit " + ItemText(dialog, id));
        if (id == IDC_ENGUI_CHECK && code == BN_CLICKED) {
            // The box already has its new state when BN_CLICKED arrives, so the first click on a
            // clear box records "check 1".
            Record("check " + std::to_string(IsDlgButtonChecked(dialog, id)));
        }
        if (id == IDC_ENGUI_LIST && code == LBN_SELCHANGE) {
            Record("select " + std::to_string(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0)));
        }
        if (id == IDC_ENGUI_LIST && code == LBN_DBLCLK) {
            Record("dblclick " + std::to_string(SendDlgItemMessageA(dialog, id, LB_GETCURSEL, 0, 0)));
        }
        if (id == IDC_ENGUI_ASK && code == BN_CLICKED) {
            // The call returns only once the box is answered, so the "ask" event comes before
            // anything a later action does to the dialog.
            int answer = g_askThroughEngine ? DoMsgBox("Really?", "Ask", MB_YESNO | MB_ICONQUESTION)
                                            : MessageBoxA(dialog, "Really?", "Ask", MB_YESNO | MB_ICONQUESTION);
            // A result other than Yes or No, such as the 0 of a box that could not be shown,
            // becomes "?" and cannot pass for an answer.
            Record(std::string("ask ") + (answer == IDYES ? "Yes" : answer == IDNO ? "No" : "?"));
        }
        // BN_CLICKED is 0, which is also the high word of the WM_COMMAND that the dialog manager
        // makes for Enter, Escape and WM_CLOSE. Keys and the close action therefore end up here as
        // "command 1" or "command 2", just as clicks do.
        if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) {
            Record("command " + std::to_string(id));
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

}  // namespace

// The engine finds this procedure by its name among the program's exports, so it stands outside
// the unnamed namespace, which would give it internal linkage, and is extern "C" to avoid C++ name
// mangling.
extern "C" __declspec(dllexport) INT_PTR CALLBACK EnguiAnswersDlgProc(HWND dialog, UINT message, WPARAM wParam,
                                                                     LPARAM lParam) {
    if (Handle(dialog, message, wParam, lParam)) {
        // Handle returns true only for IDOK and IDCANCEL, so anything but IDOK here is Cancel. The
        // event is set before the script is woken, so that it is in place when the wait ends.
        SetDialogEvent(LOWORD(wParam) == IDOK ? DialogEvent::kContinue : DialogEvent::kExit);
        ReactivateSetupScript();
    }
    return message == WM_INITDIALOG;
}

namespace {

// Modal counterpart of the exported procedure: no script waits, so the button id goes to EndDialog
// and comes back as the result of the call that showed the dialog.
INT_PTR CALLBACK ModalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (Handle(dialog, message, wParam, lParam)) EndDialog(dialog, LOWORD(wParam));
    return message == WM_INITDIALOG;
}

std::string TempPath(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    // GetTempPathA returns a path that ends in a backslash, so the name can follow directly.
    return std::string(directory) + name;
}

// Delivers what is already queued and returns without waiting for more. Work that was posted but
// should no longer have an effect gets its chance to run, and so to show up in g_events.
void PumpQueue() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// A test first sets the answers with Answer or an answers:: call, then shows a dialog, then
// compares g_events and Trace. ShowEngineDialog blocks until the script is woken, so everything
// that is to press a button must be arranged before it.
class DialogAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        g_askThroughEngine = false;
        ASSERT_EQ(InitializeFrame(""), 1);
    }
    void TearDown() override {
        // Queued messages are delivered while their dialogs still exist. The dialogs go next, 100
        // being more than a test opens, then the frame that holds them, and the answers are closed
        // last.
        PumpQueue();
        FKillNDialogs(100);
        TerminateFrame();
        TerminateInstall();
        answers::Close();
    }
    // Entries are given without the section header but with their own line ends. CREATE_ALWAYS
    // replaces the file of an earlier test, so no old entries remain.
    void Answer(const std::string& entries) {
        std::string path = TempPath("engui dialog answers.ini");
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        std::string text = "[Answers]\r\n" + entries;
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        // The file was opened with share mode 0, which bars any other open, so the handle must be
        // closed before answers::Open reads the path.
        CloseHandle(file);
        answers::Open(path, "");
    }
    // Returns when the wait is over, not when the dialog is closed: an engine dialog stays open,
    // and its "closed" trace line appears only after FKillNDialogs.
    BOOL ShowEngineDialog() {
        return FDoDialogExt(HwndFrame(), "setup.exe", IDD_ENGUI_ENGINE, "EnguiAnswersDlgProc", "setup.exe", 0, "");
    }
    std::vector<std::string> Trace() { return answers::TraceLines(); }
};

TEST_F(DialogAnswers, ActionsRunThroughTheRealProcedureInOrder) {
    Answer("1=dialog|7001|text 101 hello world; check 103; select 104 2; dblclick 104 1; click 1\r\n");
    // The double click on entry 1 first moves the selection away from entry 2, so that one action
    // yields both "select 1" and "dblclick 1".
    ASSERT_TRUE(ShowEngineDialog());
    std::vector<std::string> expected = {"edit hello world", "check 1", "select 2", "select 1", "dblclick 1",
                                         "command 1"};
    EXPECT_EQ(g_events, expected);
    FKillNDialogs(1);
    std::vector<std::string> trace = {
        "dialog|7001|shown",          "action|7001|text 101 hello world", "action|7001|check 103",
        "action|7001|select 104 2",   "action|7001|dblclick 104 1",       "action|7001|click 1",
        "dialog|7001|closed",
    };
    EXPECT_EQ(Trace(), trace);
}

// A wait keeps the dialog up, painted, for its time before the next action.
TEST_F(DialogAnswers, AWaitHoldsTheDialogOnScreenBeforeTheNextAction) {
    Answer("1=dialog|7001|wait 300; click 1\r\n");
    DWORD started = GetTickCount();
    ASSERT_TRUE(ShowEngineDialog());
    DWORD lasted = GetTickCount() - started;
    // GetTickCount advances in steps of some 10 to 16 ms, so a full wait of 300 can measure
    // slightly less; 280 leaves room for one step. The upper limit only catches a dialog that
    // hangs on.
    EXPECT_GE(lasted, 280u);
    EXPECT_LT(lasted, 5000u);
    std::vector<std::string> expected = {"command 1"};
    EXPECT_EQ(g_events, expected);
    FKillNDialogs(1);
    std::vector<std::string> trace = {"dialog|7001|shown", "action|7001|wait 300", "action|7001|click 1",
                                      "dialog|7001|closed"};
    EXPECT_EQ(Trace(), trace);
}

TEST_F(DialogAnswers, CheckAndUncheckClickOnlyWhenTheStateDiffers) {
    // Four actions on box 103 give two clicks: the first check turns 0 into 1, the repeat finds 1
    // and does nothing, and the unchecks do the same in reverse. Box 402 notifies its parent, the
    // list box, so its click leaves no event and its state is read afterwards.
    Answer("1=dialog|7001|check 103; check 103; uncheck 103; uncheck 103; check 402; click 1\r\n");
    HWND inner = nullptr;
    ASSERT_TRUE(ShowEngineDialog());
    std::vector<std::string> expected = {"check 1", "check 0", "command 1"};
    EXPECT_EQ(g_events, expected);
    // The box inside the list box was found among the descendants.
    for (HWND child = GetWindow(HwndFrame(), GW_CHILD); child && !inner; child = GetWindow(child, GW_HWNDNEXT)) {
        // The frame's children are containers, and the first child of a container is the dialog.
        HWND dialog = GetWindow(child, GW_CHILD);
        if (dialog) inner = GetDlgItem(GetDlgItem(dialog, IDC_ENGUI_LIST), 402);
    }
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(SendMessageA(inner, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(DialogAnswers, ABoxThatAnActionOpensIsAnsweredBeforeTheNextAction) {
    Answer("1=dialog|7001|click 105; text 101 after; click 1\r\n2=box|Really?|No\r\n");
    ASSERT_TRUE(ShowEngineDialog());
    std::vector<std::string> expected = {"ask No", "edit after", "command 1"};
    EXPECT_EQ(g_events, expected);
    std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[1], "action|7001|click 105");
    // 36 is the box type, MB_YESNO (4) plus MB_ICONQUESTION (32). The line stands right after the
    // click that opened the box, although the box has an entry of its own.
    EXPECT_EQ(trace[2], "box|Ask|36|Really?|No");
}

TEST_F(DialogAnswers, KeysGoThroughTheDialogManager) {
    // A key action names the key, not the character: B without Shift types "b", so the edit box
    // goes from "a" to "ab" to "ab7". RETURN then presses the default button.
    Answer("1=dialog|7001|key a; key B; key 7; key RETURN\r\n2=dialog|7001|key ESCAPE\r\n");
    ASSERT_TRUE(ShowEngineDialog());
    std::vector<std::string> expected = {"edit a", "edit ab", "edit ab7", "command 1"};
    EXPECT_EQ(g_events, expected);
    g_events.clear();
    ASSERT_TRUE(ShowEngineDialog());
    EXPECT_EQ(g_events, std::vector<std::string>{"command 2"});
}

TEST_F(DialogAnswers, EachShowingTakesTheNextEntryOfItsTemplate) {
    // Entry 1 is for template 7003 and is passed over. The first showing of 7001 takes entry 2,
    // and the second takes entry 3, whose close arrives as Cancel.
    Answer("1=dialog|7003|click 2\r\n2=dialog|7001|click 2\r\n3=dialog|7001|close\r\n");
    ASSERT_TRUE(ShowEngineDialog());
    ASSERT_TRUE(ShowEngineDialog());
    std::vector<std::string> expected = {"command 2", "command 2"};
    EXPECT_EQ(g_events, expected);
    std::vector<std::string> trace = Trace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[2], "dialog|7001|reactivated");
    EXPECT_EQ(trace[3], "action|7001|close");
}

TEST_F(DialogAnswers, UnansweredShowingGetsItsDefaultButton) {
    answers::OpenUnattended();
    ASSERT_TRUE(ShowEngineDialog());
    EXPECT_EQ(g_events, std::vector<std::string>{"command 1"});
    std::vector<std::string> trace = {"dialog|7001|shown", "dialog|7001|unanswered", "action|7001|click 1"};
    EXPECT_EQ(Trace(), trace);
}

TEST_F(DialogAnswers, UsedUpActionsWhileStillWaitingGetTheDefaultButton) {
    Answer("1=dialog|7001|check 103\r\n");
    ASSERT_TRUE(ShowEngineDialog());
    std::vector<std::string> expected = {"check 1", "command 1"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(Trace()[2], "dialog|7001|unanswered");
}

TEST_F(DialogAnswers, ActionsLeftWhenTheWaitEndedAreSkipped) {
    // The first click wakes the script, so the two actions after it must not run. Control 999 does
    // not exist, yet it is traced as skipped and not as "not found", because it is no longer
    // looked up.
    Answer("1=dialog|7001|click 1; check 103; click 999\r\n");
    ASSERT_TRUE(ShowEngineDialog());
    PumpQueue();
    EXPECT_EQ(g_events, std::vector<std::string>{"command 1"});
    std::vector<std::string> trace = {"dialog|7001|shown", "action|7001|click 1", "action|7001|check 103|skipped",
                                      "action|7001|click 999|skipped"};
    EXPECT_EQ(Trace(), trace);
}

TEST_F(DialogAnswers, AControlThatIsNotThereIsReported) {
    // A missing control and an unknown verb are reported alike, and neither stops the list: the
    // final click still ends the wait.
    Answer("1=dialog|7001|click 999; frobnicate 1; click 1\r\n");
    ASSERT_TRUE(ShowEngineDialog());
    std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 6u);
    EXPECT_EQ(trace[2], "action|7001|click 999|not found");
    EXPECT_EQ(trace[4], "action|7001|frobnicate 1|not found");
    EXPECT_EQ(g_events, std::vector<std::string>{"command 1"});
}

TEST_F(DialogAnswers, ModalDialogsShownThroughTheEngineAreKnownByTemplate) {
    // The quotes keep the semicolon from splitting the action. They stay in the trace, which
    // repeats the action as written, but the edit box receives a;b without them.
    Answer("1=dialog|7003|text 101 \"a;b\"; click 2\r\n");
    INT_PTR result = DoModalDialog(nullptr, IDD_ENGUI_MODAL, HwndFrame(), ModalDlgProc, 1234);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(g_initParameter, 1234);
    std::vector<std::string> expected = {"edit a;b", "command 2"};
    EXPECT_EQ(g_events, expected);
    std::vector<std::string> trace = {"dialog|7003|shown", "action|7003|text 101 \"a;b\"", "action|7003|click 2",
                                      "dialog|7003|closed"};
    EXPECT_EQ(Trace(), trace);
}

std::vector<HWND> g_boxOwners;
HHOOK g_ownerHook = nullptr;
// Notes the owner of each activated window that has a child with id 0xFFFF and lacks the
// known-dialog property. The property test keeps dialogs the engine already knows out of the list.
LRESULT CALLBACK RecordBoxOwner(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && GetDlgItem(reinterpret_cast<HWND>(wParam), 0xFFFF) &&
        GetPropA(reinterpret_cast<HWND>(wParam), dialog_answers::kKnownDialogProperty) == nullptr) {
        g_boxOwners.push_back(GetWindow(reinterpret_cast<HWND>(wParam), GW_OWNER));
    }
    // A nonzero result from a CBT hook would forbid the activation, so the decision is left to the
    // rest of the chain.
    return CallNextHookEx(g_ownerHook, code, wParam, lParam);
}

TEST_F(DialogAnswers, AnEngineBoxDuringAModalDialogStandsOverThatDialog) {
    g_askThroughEngine = true;
    g_boxOwners.clear();
    Answer("1=dialog|7003|click 105; click 1\r\n2=box|Really?|Yes\r\n");
    ShowWindow(HwndFrame(), SW_SHOW);
    g_ownerHook = SetWindowsHookExA(WH_CBT, RecordBoxOwner, nullptr, GetCurrentThreadId());
    INT_PTR result = DoModalDialog(nullptr, IDD_ENGUI_MODAL, HwndFrame(), ModalDlgProc, 0);
    // The hook is removed before the checks, since a failed ASSERT leaves the test at once and
    // would otherwise leave it installed.
    UnhookWindowsHookEx(g_ownerHook);
    EXPECT_EQ(result, IDOK);
    std::vector<std::string> expected = {"ask Yes", "command 1"};
    EXPECT_EQ(g_events, expected);
    ASSERT_EQ(g_boxOwners.size(), 1u);
    EXPECT_EQ(g_boxOwners[0], g_lastDialog);
}

TEST_F(DialogAnswers, ModalDialogsShownDirectlyAreAnsweredByDefault) {
    answers::OpenUnattended();
    // The engine is not told the template on this path, so the trace carries 0 in its place.
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ENGUI_MODAL), HwndFrame(),
                                     ModalDlgProc, 0);
    EXPECT_EQ(result, IDOK);
    std::vector<std::string> trace = {"dialog|0|shown", "dialog|0|unanswered", "action|0|click 1", "dialog|0|closed"};
    EXPECT_EQ(Trace(), trace);
}

HWND g_userDialog = nullptr;

// The user's part when nothing answers: OK, pressed a while after the start.
void CALLBACK UserPressesOk(HWND, UINT, UINT_PTR id, DWORD) {
    // A timer set without a window repeats until killed, and the id passed in is the one the
    // system chose for it.
    KillTimer(nullptr, id);
    for (HWND container = GetWindow(HwndFrame(), GW_CHILD); container;
         container = GetWindow(container, GW_HWNDNEXT)) {
        if (HWND dialog = GetWindow(container, GW_CHILD)) g_userDialog = dialog;
    }
    if (g_userDialog) SendDlgItemMessageA(g_userDialog, IDOK, BM_CLICK, 0, 0);
}

TEST_F(DialogAnswers, WithATraceOnlyNothingIsPressed) {
    answers::Open("", TempPath("engui dialog trace only.txt"));
    // The timer must be set before the call that blocks; the message loop inside that call then
    // dispatches it. A g_userDialog that is still null afterwards would mean something else ended
    // the wait.
    SetTimer(nullptr, 0, 200, UserPressesOk);
    ASSERT_TRUE(ShowEngineDialog());
    EXPECT_NE(g_userDialog, nullptr);
    EXPECT_EQ(g_events, std::vector<std::string>{"command 1"});
    EXPECT_EQ(Trace(), std::vector<std::string>{"dialog|7001|shown"});
}

struct SplitCase {
    const char* actions;
    std::vector<std::string> expected;
};

class ActionSplitting : public ::testing::TestWithParam<SplitCase> {};

// Pieces are trimmed and empty ones dropped, so " ; ;" gives no action at all, while quoted text
// keeps both its semicolon and its quotes.
TEST_P(ActionSplitting, SplitsAtSemicolonsOutsideQuotes) {
    EXPECT_EQ(dialog_answers::SplitActions(GetParam().actions), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ActionSplitting,
    ::testing::Values(SplitCase{"", {}}, SplitCase{" ; ;", {}}, SplitCase{"click 1", {"click 1"}},
                      SplitCase{" click 1 ;check 2; ", {"click 1", "check 2"}},
                      SplitCase{"text 5 \"x; y\"; click 1", {"text 5 \"x; y\"", "click 1"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return harness::CaseName(info.index, info.param.actions); });

}  // namespace

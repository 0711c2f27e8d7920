// The hook that answers and traces every message box: boxes shown with
// MessageBoxA directly, default buttons in an unattended run, a trace
// without answers, no hook at all without either, and a silent run's boxes
// answered alike without a window.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/unattended.h"
#include "tests/harness/files.h"
#include "tests/unit/engine_answers_support.h"

using namespace answers_test;

namespace {

using harness::FileText;
using harness::WriteTextFile;

TEST_F(AnswerFile, AnswersBoxesShownWithMessageBoxADirectly) {
    Answer("1=box|Direct question|No\r\n2=box|Stop here|7\r\n");
    EXPECT_EQ(MessageBoxA(nullptr, "Direct question", "Own caption", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    // An answer naming a button the box lacks uses the entry up and takes the default.
    EXPECT_EQ(MessageBoxA(nullptr, "Stop here", "Own caption", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Warning text", "Own caption",
                          MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON3),
              IDIGNORE);
    std::vector<std::string> expected = {
        "box|Own caption|35|Direct question|No",
        "box|Own caption|16|Stop here|OK|bad answer",
        "box|Own caption|562|Warning text|Ignore|unanswered",
    };
    EXPECT_EQ(answers::TraceLines(), expected);
}

TEST(Unattended, EveryBoxGetsItsDefaultButton) {
    answers::OpenUnattended();
    struct Case {
        UINT flags;
        int expected;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
    };
    for (const Case& c : cases) EXPECT_EQ(DoMsgBox("Unattended", "C", c.flags), c.expected) << c.flags;
    answers::Close();
}

// Each box of DoMsgBox, answered once shown (an answer file, not silent) and
// once in a silent run: the same buttons and the same trace lines, and the
// silent run makes no window for them.
int g_windowsMade = 0;
HHOOK g_countHook = nullptr;

LRESULT CALLBACK CountWindows(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) ++g_windowsMade;
    return CallNextHookEx(g_countHook, code, wParam, lParam);
}

struct BoxCase {
    const char* text;
    UINT flags;
};

std::vector<int> AnswerBoxes(const BoxCase* cases, size_t count) {
    std::vector<int> ids;
    for (size_t i = 0; i < count; ++i) ids.push_back(DoMsgBox(cases[i].text, "Caption", cases[i].flags));
    return ids;
}

TEST_F(AnswerFile, ASilentRunAnswersEveryBoxAsShownWithoutAWindow) {
    const BoxCase cases[] = {
        {"Named No", MB_YESNOCANCEL | MB_ICONQUESTION},
        {"Lacks the button", MB_OK},
        {"Third default", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3},
        {"Second default", MB_YESNO | MB_DEFBUTTON2},
        {"With help", MB_OKCANCEL | MB_HELP | MB_DEFBUTTON2},
        {"Plain", MB_CANCELTRYCONTINUE | MB_DEFBUTTON2},
    };
    const char entries[] = "1=box|Named No|No\r\n2=box|Lacks the button|Retry\r\n";
    const size_t count = sizeof cases / sizeof cases[0];
    Answer(entries);
    std::vector<int> shown = AnswerBoxes(cases, count);
    std::vector<std::string> shownTrace = answers::TraceLines();
    answers::Close();

    unattended::Switches switches;
    switches.silent = true;
    unattended::SetSwitches(switches);
    Answer(entries);
    g_windowsMade = 0;
    g_countHook = SetWindowsHookExA(WH_CBT, CountWindows, nullptr, GetCurrentThreadId());
    std::vector<int> silent = AnswerBoxes(cases, count);
    UnhookWindowsHookEx(g_countHook);
    std::vector<std::string> silentTrace = answers::TraceLines();
    unattended::SetSwitches(unattended::Switches());

    EXPECT_EQ(silent, shown);
    EXPECT_EQ(silentTrace, shownTrace);
    EXPECT_EQ(g_windowsMade, 0);
    const std::vector<int> expected = {IDNO, IDOK, IDIGNORE, IDNO, IDCANCEL, IDTRYAGAIN};
    EXPECT_EQ(shown, expected);
}

HWND g_pressedBox = nullptr;

void CALLBACK PressNoOnActiveBox(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    g_pressedBox = GetActiveWindow();
    PostMessageA(g_pressedBox, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(g_pressedBox, IDNO)));
}

TEST(TraceOnly, BoxesAreWrittenDownButNotAnswered) {
    answers::Open("", TempPath("engui trace only.txt"));
    EXPECT_TRUE(answers::Tracing());
    EXPECT_FALSE(answers::Active());
    // The user's part: a timer presses No while the box is up.
    SetTimer(nullptr, 0, 50, PressNoOnActiveBox);
    EXPECT_EQ(DoMsgBox("Trace me", "C", MB_YESNO), IDNO);
    EXPECT_NE(g_pressedBox, nullptr);
    std::vector<std::string> expected = {"box|C|4|Trace me|No"};
    EXPECT_EQ(answers::TraceLines(), expected);
    answers::Close();
}

TEST(Closed, NoHookWithoutAnswersOrTrace) {
    answers::Open("", "");
    EXPECT_FALSE(answers::Active());
    EXPECT_FALSE(answers::Tracing());
    answers::Close();
}

}  // namespace

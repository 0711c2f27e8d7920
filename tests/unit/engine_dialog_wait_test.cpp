// The dialog wait's message pump.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/dialog_wait.h"
#include "tests/unit/run_end_observer.h"

namespace {

// Posts five messages to a window, calls PumpMessages once, and checks that the window procedure
// counted all five and that the thread's queue is empty afterwards. The count lives in a
// file-level variable, which the test clears before it posts.
class DialogWait : public RunEndObserver {};

int g_delivered = 0;

LRESULT CALLBACK CountingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 7) {
        ++g_delivered;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DialogWait, PumpDispatchesEveryWaitingMessageAndReturns) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = CountingProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CheckedPumpTarget";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("CheckedPumpTarget", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    g_delivered = 0;
    for (int i = 0; i < 5; ++i) PostMessageA(window, WM_USER + 7, 0, 0);
    PumpMessages();
    EXPECT_EQ(g_delivered, 5);
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, nullptr, 0, 0, PM_NOREMOVE)) << "the queue is empty";
    DestroyWindow(window);
    // The second pump runs with the window gone and must still return; no run-end event may have
    // been recorded by either call.
    PumpMessages();
    EXPECT_TRUE(Events().empty());
}

}  // namespace

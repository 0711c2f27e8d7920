// The window the uninstaller shows while it removes files: up with its line
// while it lives, never the active window (it takes no keys from anyone),
// gone with the wait cursor afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/engine.h"
#include "uninstall/removal_window.h"

namespace {

std::string Text(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST(RemovalWindow, IsShownWithItsLineWithoutTakingTheFocusAndGoesAfterwards) {
    HWND before = GetActiveWindow();
    HWND window = nullptr;
    {
        RemovalWindow working;
        window = working.Window();
        ASSERT_TRUE(window);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(Text(window), "Removing Ravelin Zozuver from your system...");
        EXPECT_NE(GetActiveWindow(), window);
        EXPECT_EQ(GetActiveWindow(), before);
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
        // Centred on the screen.
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_NEAR((rect.left + rect.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
        EXPECT_NEAR((rect.top + rect.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_NE(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
}

}  // namespace

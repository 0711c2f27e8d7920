// The helpers the selection dialogs share: centring, item texts from
// symbols, and message numbers compared by their low 16 bits.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "selection/dialog_utils.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {

// CenterDialog and SetItemTextFromSymbol.
class DialogUtilities : public ::testing::Test {
protected:
    // EnsureFrame returns at once when the frame is already up, so calling it again costs nothing.
    static void SetUpTestSuite() { EnsureFrame(); }
    // Windows go in the order they were made, so a parent takes its child with it and the later
    // call for the child simply fails.
    void TearDown() override {
        for (HWND window : windows_) DestroyWindow(window);
    }
    // Every window starts at 3, 5, away from the centre, so a centring call that moved nothing
    // would be noticed.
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
    // Moves the parent off the screen origin; at 0, 0 screen and client coordinates would be equal
    // and the child check could not tell them apart.
    SetWindowPos(parent, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND child = Window(WS_CHILD, parent, 100, 51);
    CenterDialog(child);
    GetWindowRect(child, &rect);
    // GetWindowRect answers in screen coordinates, so the rectangle is mapped back to the parent's
    // client area before comparing.
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, (desktopWidth - 100) / 2);
    EXPECT_EQ(rect.top, (desktopHeight - 51) / 2);

    // Larger than the desktop: a negative position, truncated toward zero.
    HWND wide = Window(WS_POPUP, nullptr, desktopWidth + 101, 10);
    CenterDialog(wide);
    GetWindowRect(wide, &rect);
    // The desktop width cancels out, leaving -101 / 2 = -50; rounding down would give -51.
    EXPECT_EQ(rect.left, -101 / 2);
}

TEST_F(DialogUtilities, SetItemTextFromSymbolAppendsTheSuffixAndCutsTheValueAt255) {
    HWND dialog = Window(WS_POPUP, nullptr, 100, 100);
    HWND item = Window(WS_CHILD, dialog, 10, 10);
    // The window was created without an id, and the item is looked up by number.
    SetWindowLongPtrA(item, GWLP_ID, 104);

    FSetSymbolValue("SELTEST", "Test Designer");
    SetItemTextFromSymbol(dialog, "SELTEST", 104, ".");
    EXPECT_EQ(ItemText(dialog, 104), "Test Designer.");
    SetItemTextFromSymbol(dialog, "SELTEST", 104);
    EXPECT_EQ(ItemText(dialog, 104), "Test Designer");
    // A missing symbol counts as empty text, and the suffix is still written.
    SetItemTextFromSymbol(dialog, "SELTEST_MISSING", 104, "K");
    EXPECT_EQ(ItemText(dialog, 104), "K");

    std::string long_(300, 'v');
    FSetSymbolValue("SELTEST", long_.c_str());
    SetItemTextFromSymbol(dialog, "SELTEST", 104, ".");
    // Larger than the expected 256 characters, so any cut seen here was made by the helper. The
    // suffix is added after the cut and survives it.
    char text[600] = "";
    GetDlgItemTextA(dialog, 104, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(255, 'v') + ".");
}

// 0x10110 has the low half 0x0110, which is WM_INITDIALOG, so the extra high bit is ignored.
// 0x8411 differs within the low half and must not match.
TEST(DialogMessageNumbers, CompareTheirLow16Bits) {
    EXPECT_TRUE(IsDialogMessageNumber(0x1840C, WM_ENGINE_REFRESH));
    EXPECT_TRUE(IsDialogMessageNumber(0x10110, WM_INITDIALOG));
    EXPECT_FALSE(IsDialogMessageNumber(0x8411, WM_ENGINE_REFRESH));
}

}  // namespace

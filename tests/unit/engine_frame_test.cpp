// The frame window, the about box, the wait cursor, message box owners and
// the engine's error report.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "tests/harness/files.h"

#include "engine/engine.h"
#include "engine/frame_window_internal.h"
#include "engine/unattended/answers.h"

namespace {

using harness::FileText;

// Drives the frame window through the engine's calls and through messages sent to it, and reads
// the boxes it shows back as trace lines. Set-up opens the unattended answers before the frame is
// made, and tear-down closes them last, after the frame and the install have ended. A second
// fixture needs no window: it paints the frame's surface into a memory bitmap and checks the
// gradient, the title and its shadow pixel by pixel.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        answers::OpenUnattended();
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_EQ(InitializeFrame(""), 1);
        frame_ = HwndFrame();
    }
    void TearDown() override {
        TerminateFrame();
        TerminateInstall();
        answers::Close();
    }
    HWND frame_ = nullptr;
};

// Counts the system menu items that match in both text and command, so a second FSetAbout that
// added another item would show as 2. GetSystemMenu with FALSE returns the window's own menu; TRUE
// would reset it and lose the item.
int CountAboutItems(HWND frame) {
    HMENU menu = GetSystemMenu(frame, FALSE);
    int count = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[64] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "&About..." && GetMenuItemID(menu, i) == frame::kAboutCommand) ++count;
    }
    return count;
}

TEST(FrameAbout, NeedsTheFrame) {
    TerminateFrame();
    EXPECT_FALSE(FSetAbout("Title", "Text"));
}

TEST_F(FrameTest, AboutItemShowsTheAboutBox) {
    // The first call adds the item; the second must only change the title and text that the same
    // item shows.
    ASSERT_TRUE(FSetAbout("First title", "First text"));
    ASSERT_TRUE(FSetAbout("Work Station Setup", "About\nthe product"));
    EXPECT_EQ(CountAboutItems(frame_), 1);
    // Windows sends WM_SYSCOMMAND with the item's id when a system menu item is chosen, so this
    // stands for the user's click.
    SendMessageA(frame_, WM_SYSCOMMAND, frame::kAboutCommand, 0);
    std::vector<std::string> lines = answers::TraceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "box|Work Station Setup|64|About\\nthe product|OK|unanswered");
}

TEST_F(FrameTest, ClosingTheFrameIsTheUserQuitting) {
    // Default handling of WM_CLOSE would destroy the window. The frame must stay and post a quit
    // message instead, which is taken off the queue here so that no later message loop ends on it.
    SendMessageA(frame_, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(frame_));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(FrameTest, WaitCursorStaysOverTheFrameUntilRestored) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    SetCursor(arrow);
    HCURSOR token = HShowWaitCursor();
    EXPECT_EQ(token, arrow);
    EXPECT_EQ(GetCursor(), wait);
    // Windows sends WM_SETCURSOR as the mouse moves, and default handling would put the class
    // cursor back. The frame has to keep the wait cursor for as long as a wait is open.
    SendMessageA(frame_, WM_SETCURSOR, reinterpret_cast<WPARAM>(frame_), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_TRUE(FRestoreCursor(token));
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(frame::WaitDepth(), 0);
}

TEST_F(FrameTest, RestoringANullTokenGivesTheArrow) {
    SetCursor(nullptr);
    // With no cursor set beforehand the token is null, which is not a failure. Restoring it gives
    // the arrow, because SetCursor(nullptr) would leave the pointer hidden.
    HCURSOR token = HShowWaitCursor();
    EXPECT_EQ(token, nullptr);
    EXPECT_TRUE(FRestoreCursor(token));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
    // More restores than waits do not take the count below zero.
    EXPECT_TRUE(FRestoreCursor(nullptr));
    EXPECT_EQ(frame::WaitDepth(), 0);
}

// Records the owner of each box that becomes active.
std::vector<HWND> g_boxOwners;
HHOOK g_ownerHook = nullptr;
// HCBT_ACTIVATE arrives just before a window is activated, with its handle in wParam. The child
// with id 0xFFFF tells a message box from other windows that are activated meanwhile.
LRESULT CALLBACK RecordOwner(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (GetDlgItem(window, 0xFFFF)) g_boxOwners.push_back(GetWindow(window, GW_OWNER));
    }
    return CallNextHookEx(g_ownerHook, code, wParam, lParam);
}

TEST_F(FrameTest, BoxesAreShownOverTheFrame) {
    g_boxOwners.clear();
    g_ownerHook = SetWindowsHookExA(WH_CBT, RecordOwner, nullptr, GetCurrentThreadId());
    DoMsgBox("Over the frame", "C", MB_OK);
    // Ends the frame between the two boxes, so the second has no owner to use. frame_ keeps its
    // old value, which below is only compared.
    TerminateFrame();
    DoMsgBox("Without a frame", "C", MB_OK);
    UnhookWindowsHookEx(g_ownerHook);
    ASSERT_EQ(g_boxOwners.size(), 2u);
    EXPECT_EQ(g_boxOwners[0], frame_);
    EXPECT_EQ(g_boxOwners[1], nullptr);
}

TEST_F(FrameTest, ErrorReportLogsAndShowsTheFailedOperation) {
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    std::string log = std::string(directory) + "engui error report.log";
    // Any old log is deleted first, and the log is closed before it is read, so the file holds
    // this one report and nothing else.
    DeleteFileA(log.c_str());
    ASSERT_TRUE(FOpenLogFile(log.c_str(), kLogNewFile));
    EXPECT_EQ(EercErrorHandler(kGrcFailedCall, kEercReport, "CreateRegKeyEx", nullptr, nullptr), 0);
    FCloseLogFile();
    const std::string text = "Setup could not complete the operation \"CreateRegKeyEx\" (error 104).";
    EXPECT_EQ(FileText(log), "Error:  " + text + "\r\n");
    std::vector<std::string> lines = answers::TraceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "box|Setup Error|16|" + text + "|OK|unanswered");
}

TEST_F(FrameTest, ErrorReportWithoutLogNamesTheDetails) {
    // The first detail follows the operation after a colon. In the second call the null operation
    // is told as "(unnamed)", and null details add nothing, not even the colon.
    EXPECT_EQ(EercErrorHandler(5, 1, "DeleteAllSubKeys:open", "Software\\Test", nullptr), 0);
    EXPECT_EQ(EercErrorHandler(6, 1, nullptr, nullptr, nullptr), 0);
    std::vector<std::string> lines = answers::TraceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "box|Setup Error|16|Setup could not complete the operation \"DeleteAllSubKeys:open\": "
              "Software\\Test (error 5).|OK|unanswered");
    EXPECT_EQ(lines[1], "box|Setup Error|16|Setup could not complete the operation \"(unnamed)\" (error 6).|OK|unanswered");
}

// The frame's surface, painted into a bitmap.
class FrameSurface : public ::testing::Test {
protected:
    void Paint(const char* title) {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // The bitmap is made from the screen's DC: a new memory DC holds a one-pixel monochrome
        // bitmap, and a bitmap compatible with that would have no colours.
        bitmap_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        old_ = SelectObject(dc_, bitmap_);
        RECT client = {0, 0, kWidth, kHeight};
        frame::PaintFrameSurface(dc_, client, title);
    }
    void TearDown() override {
        // The DC's first bitmap goes back in before the deletes, since a bitmap cannot be deleted
        // while it is selected into a DC.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    COLORREF At(int x, int y) { return GetPixel(dc_, x, y); }
    int WhitePixelsInTopRows() {
        int white = 0;
        for (int y = 0; y < kHeight / 6; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (At(x, y) == RGB(255, 255, 255)) ++white;
            }
        }
        return white;
    }
    static const int kWidth = 400;
    static const int kHeight = 480;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

TEST_F(FrameSurface, BlueAtTheTopToBlackAtTheBottomInBands) {
    Paint("");
    COLORREF top = At(kWidth - 1, 0);
    EXPECT_EQ(GetRValue(top), 0);
    EXPECT_EQ(GetGValue(top), 0);
    EXPECT_GE(GetBValue(top), 0xC0);
    EXPECT_EQ(At(kWidth - 1, kHeight - 1), RGB(0, 0, 0));
    std::set<COLORREF> shades;
    // 256 lies above any blue value, so row 0 passes; from there on the blue may stay or fall but
    // not rise.
    int previous = 256;
    for (int y = 0; y < kHeight; ++y) {
        COLORREF c = At(kWidth - 1, y);
        EXPECT_EQ(GetRValue(c) + GetGValue(c), 0);
        EXPECT_LE(GetBValue(c), previous) << y;
        previous = GetBValue(c);
        shades.insert(c);
    }
    // At most 64 shades over 480 rows make bands of several rows each, and more than 16 keep the
    // steps from being coarse.
    EXPECT_GT(shades.size(), 16u);
    EXPECT_LE(shades.size(), 64u);
    EXPECT_EQ(WhitePixelsInTopRows(), 0);
}

TEST_F(FrameSurface, TitleInWhiteAtTheTopLeftWithAShadow) {
    Paint("Work Station Setup");
    EXPECT_GT(WhitePixelsInTopRows(), 50);
    bool shadow = false;
    // The search stays in the top sixth, rows 0 to 79, because the gradient itself ends in black
    // and would pass for a shadow further down.
    for (int y = 0; y < kHeight / 6 && !shadow; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
            if (At(x, y) == RGB(0, 0, 0)) shadow = true;
        }
    }
    EXPECT_TRUE(shadow);
    // Nothing of the title at the bottom right.
    EXPECT_EQ(At(kWidth - 5, kHeight - 5), RGB(0, 0, 0));
}

// What the frame shows below its heading (the billboards) covers nothing
// of the title: no pixel of the title or its shadow from there down, in a
// tall title (Q and g go below the line).
TEST_F(FrameSurface, TheTitleEndsAboveTheHeadingHeight) {
    Paint("Qg Work Station Setup");
    RECT client = {0, 0, kWidth, kHeight};
    int heading = frame::HeadingHeight(client);
    ASSERT_GT(heading, 0);
    ASSERT_LT(heading, kHeight / 2);
    int titleRows = 0;
    for (int y = 0; y < kHeight; ++y) {
        COLORREF background = At(kWidth - 1, y);  // the title does not reach the right edge
        bool title = false;
        // Each row's background is one colour, so a single pixel that differs from the last column
        // marks the row as part of the title or its shadow.
        for (int x = 0; x < kWidth - 1 && !title; ++x) title = At(x, y) != background;
        if (!title) continue;
        ++titleRows;
        EXPECT_LT(y, heading) << "the title reaches row " << y;
    }
    // Without this, a title that was not drawn at all would pass, as the loop would have nothing
    // to compare.
    EXPECT_GT(titleRows, 10);
}

}  // namespace

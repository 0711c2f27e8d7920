// The billboard dialog: its size taken from the bitmap it names, its place
// at the top centre of the screen below the frame's title, and the messages it leaves to the
// dialog manager.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/billboard_page.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {

// A billboard template in memory whose hidden item 1 names a bitmap.
std::vector<WORD> BillboardTemplate(const char* bitmapNumber) {
    std::vector<WORD> data;
    auto dword = [&data](DWORD value) {
        data.push_back(LOWORD(value));
        data.push_back(HIWORD(value));
    };
    auto text = [&data](const char* s) {
        for (; *s; ++s) data.push_back(static_cast<unsigned char>(*s));
        data.push_back(0);
    };
    dword(WS_CHILD | WS_VISIBLE);  // style
    dword(0);                      // extended style
    data.push_back(1);             // items
    data.push_back(0);
    data.push_back(0);
    data.push_back(480);
    data.push_back(278);
    data.push_back(0);  // menu
    data.push_back(0);  // class
    data.push_back(0);  // title
    if (data.size() % 2) data.push_back(0);
    dword(WS_CHILD | SS_LEFT);  // item 1, hidden
    dword(0);
    data.push_back(0);
    data.push_back(0);
    data.push_back(24);
    data.push_back(8);
    data.push_back(IDC_BILLBOARD_BITMAP);
    data.push_back(0xFFFF);
    data.push_back(0x0082);  // static
    text(bitmapNumber);
    data.push_back(0);  // no creation data
    return data;
}

struct PageCase {
    const char* name;
    const char* bitmapNumber;
    int width;
    int height;
};

class BillboardPage : public ::testing::TestWithParam<PageCase> {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
};

TEST_P(BillboardPage, TakesTheBitmapsSizeAtTheTopCentreBelowTheTitle) {
    std::vector<WORD> dialogTemplate = BillboardTemplate(GetParam().bitmapNumber);
    HWND page = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                           reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()), HwndFrame(),
                                           PageDlgProc, 0);
    ASSERT_NE(page, nullptr);
    RECT rect;
    GetWindowRect(page, &rect);
    MapWindowPoints(HWND_DESKTOP, HwndFrame(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.right - rect.left, GetParam().width);
    EXPECT_EQ(rect.bottom - rect.top, GetParam().height);
    EXPECT_EQ(rect.left, (GetSystemMetrics(SM_CXFULLSCREEN) - GetParam().width) / 2);
    // Below the frame's title, which it would cover otherwise.
    EXPECT_GT(CyFrameHeading(), 0);
    EXPECT_EQ(rect.top, CyFrameHeading());
    // Painting copies the bitmap; the procedure leaves the rest to the
    // dialog manager.
    EXPECT_EQ(PageDlgProc(page, WM_PAINT, 0, 0), FALSE);
    EXPECT_EQ(PageDlgProc(page, WM_ENGINE_REFRESH, 0, 0), TRUE);
    EXPECT_EQ(PageDlgProc(page, WM_ENGINE_REACTIVATE | 0x10000, 0, 0), TRUE);
    EXPECT_EQ(PageDlgProc(page, WM_COMMAND, IDOK, 0), FALSE);
    DestroyWindow(page);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BillboardPage,
    ::testing::Values(PageCase{"Bitmap801", "801", 400, 250},
                      // Only the low 16 bits name the bitmap: 65536 + 801.
                      PageCase{"Low16BitsOfTheNumber", "66337", 400, 250},
                      PageCase{"MissingBitmap", "999", 100, 100},
                      PageCase{"NoNumber", "", 100, 100}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace

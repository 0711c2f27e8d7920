// The billboard list and the billboard shown for the copy's progress, and
// the copy gauge's bar over a copy of several files.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "engine/billboards_internal.h"
#include "engine/copy_progress_internal.h"
#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "engui_dialogs.h"
#include "tests/harness/case_name.h"
#include "tests/harness/harness.h"

namespace {
int g_initCount = 0;
}

// Like the program's billboard procedure, it wakes the script when it opens.
extern "C" __declspec(dllexport) INT_PTR CALLBACK EnguiBillboardDlgProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        ++g_initCount;
        ReactivateSetupScript();
        return TRUE;
    }
    return message == WM_ENGINE_REFRESH || message == WM_ENGINE_REACTIVATE;
}

namespace {

class Billboards : public ::testing::Test {
protected:
    void SetUp() override {
        g_initCount = 0;
        answers::OpenUnattended();
        ASSERT_EQ(InitializeFrame(""), 1);
        FClearBillboardList();
    }
    void TearDown() override {
        FClearBillboardList();
        TerminateFrame();
        TerminateInstall();
        answers::Close();
    }
    void Add(int templateId, long duration) {
        ASSERT_TRUE(FAddToBillboardList("setup.exe", templateId, "EnguiBillboardDlgProc", duration));
    }
};

TEST_F(Billboards, OnlyExistingTemplatesAndProceduresWithADuration) {
    EXPECT_FALSE(FAddToBillboardList("setup.exe", IDD_ENGUI_MISSING, "EnguiBillboardDlgProc", 5));
    EXPECT_FALSE(FAddToBillboardList("setup.exe", IDD_ENGUI_BILLBOARD, "NoSuchDlgProc", 5));
    EXPECT_FALSE(FAddToBillboardList("setup.exe", IDD_ENGUI_BILLBOARD, "EnguiBillboardDlgProc", 0));
    EXPECT_FALSE(FAddToBillboardList("nosuchmodule.dll", IDD_ENGUI_BILLBOARD, "EnguiBillboardDlgProc", 5));
    EXPECT_EQ(billboards::Count(), 0u);
    Add(IDD_ENGUI_BILLBOARD, 5);
    Add(IDD_ENGUI_BILLBOARD, 5);
    EXPECT_EQ(billboards::Count(), 2u);
    EXPECT_TRUE(FClearBillboardList());
    EXPECT_EQ(billboards::Count(), 0u);
}

struct DueCase {
    std::vector<long> durations;
    unsigned long long done;
    unsigned long long total;
    int expected;
};

class DueBillboard : public Billboards, public ::testing::WithParamInterface<DueCase> {};

TEST_P(DueBillboard, ShareOfTheDurationCoversTheProgress) {
    for (long duration : GetParam().durations) Add(IDD_ENGUI_BILLBOARD, duration);
    EXPECT_EQ(billboards::DueIndex(GetParam().done, GetParam().total), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Progress, DueBillboard,
                         ::testing::Values(DueCase{{}, 5, 10, -1}, DueCase{{7}, 0, 10, 0}, DueCase{{7}, 10, 10, 0},
                                           DueCase{{1, 1}, 0, 100, 0}, DueCase{{1, 1}, 49, 100, 0},
                                           DueCase{{1, 1}, 50, 100, 1}, DueCase{{1, 1}, 100, 100, 1},
                                           DueCase{{3, 1}, 74, 100, 0}, DueCase{{3, 1}, 75, 100, 1},
                                           DueCase{{1, 1, 1}, 5, 0, 0}, DueCase{{1, 1}, 300, 100, 1},
                                           DueCase{{1, 2, 1}, 3000000000000ULL, 4000000000000ULL, 2}),
    [](const ::testing::TestParamInfo<DueCase>& info) {
        return harness::CaseName(info.index, std::to_string(info.param.done) + " of " +
                                                 std::to_string(info.param.total) + " over " +
                                                 std::to_string(info.param.durations.size()));
    });

TEST_F(Billboards, ShowsTheDueBillboardOnTheFrameAndSwitches) {
    Add(IDD_ENGUI_BILLBOARD, 1);
    Add(IDD_ENGUI_BILLBOARD2, 1);
    billboards::ShowForProgress(0, 1000);
    EXPECT_EQ(billboards::ShownTemplate(), IDD_ENGUI_BILLBOARD);
    billboards::ShowForProgress(400, 1000);  // the same one stays
    EXPECT_EQ(g_initCount, 1);
    billboards::ShowForProgress(600, 1000);
    EXPECT_EQ(billboards::ShownTemplate(), IDD_ENGUI_BILLBOARD2);
    EXPECT_EQ(g_initCount, 2);
    // One container on the frame, holding the billboard.
    HWND container = GetWindow(HwndFrame(), GW_CHILD);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(GetWindow(container, GW_HWNDNEXT), nullptr);
    HWND billboard = GetWindow(container, GW_CHILD);
    ASSERT_NE(billboard, nullptr);
    EXPECT_TRUE(GetWindowLongA(billboard, GWL_STYLE) & WS_VISIBLE);
    billboards::Close();
    EXPECT_EQ(billboards::ShownTemplate(), 0);
    EXPECT_EQ(GetWindow(HwndFrame(), GW_CHILD), nullptr);
    std::vector<std::string> trace = {"billboard|7011|shown|1", "billboard|7011|closed", "billboard|7012|shown|1",
                                      "billboard|7012|closed"};
    EXPECT_EQ(answers::TraceLines(), trace);
}

TEST_F(Billboards, ClearingTheListClosesTheBillboard) {
    Add(IDD_ENGUI_BILLBOARD, 1);
    billboards::ShowForProgress(0, 1);
    ASSERT_EQ(billboards::ShownTemplate(), IDD_ENGUI_BILLBOARD);
    FClearBillboardList();
    EXPECT_EQ(billboards::ShownTemplate(), 0);
    billboards::ShowForProgress(0, 1);  // nothing to show
    EXPECT_EQ(billboards::ShownTemplate(), 0);
}

TEST_F(Billboards, NothingWithoutAFrame) {
    Add(IDD_ENGUI_BILLBOARD, 1);
    TerminateFrame();
    billboards::ShowForProgress(0, 1);
    EXPECT_EQ(billboards::ShownTemplate(), 0);
}

// The gauge's own hooks, each called only after the gauge's drawing pause
// (it draws at most every tenth of a second), and the bar's position read
// after every call: what the user sees at each point of the copy.
std::vector<int> g_bar;

void AfterTheDrawingPause() { Sleep(150); }

void ReadTheBar() {
    HWND gauge = copy_gauge::Window();
    g_bar.push_back(gauge ? static_cast<int>(SendDlgItemMessageA(gauge, kCopyGaugeBar, PBM_GETPOS, 0, 0)) : -1);
}

// Three files of equal size: the bar and the billboards follow the bytes of
// the whole copy, counting the files copied before, both while a file is
// copied and after it; they never start again at the next file.
TEST_F(Billboards, TheGaugeFollowsTheBytesOfTheWholeCopy) {
    const std::string source = "C:\\gaugetest\\source";
    const std::string target = "C:\\gaugetest\\target";
    for (const char* name : {"one.dll", "two.dll", "three.dll"}) {
        harness::WriteTextFile(harness::JoinPath(source, name), std::string(300, 'x'));
    }
    harness::WriteTextFile("C:\\gaugetest\\STNFILES.INF", "[Files]\r\n1,one.dll\r\n1,two.dll\r\n1,three.dll\r\n");
    ASSERT_TRUE(FOpenInf("C:\\gaugetest\\STNFILES.INF", kInfOpenMode, kInfOpenReserved));
    ResetCopyList();
    ASSERT_TRUE(FAddSectionFilesToCopyList("Files", source.c_str(), target.c_str()));
    Add(IDD_ENGUI_BILLBOARD, 1);
    Add(IDD_ENGUI_BILLBOARD2, 1);
    ShowWindow(HwndFrame(), SW_SHOW);  // the gauge shows only over a shown frame

    g_bar.clear();
    CopyProgressHooks hooks = copy_gauge::Hooks();
    hooks.step = [](LPCSTR file, DWORDLONG bytes) {
        AfterTheDrawingPause();
        bool goOn = copy_gauge::Hooks().step(file, bytes);
        ReadTheBar();
        return goOn;
    };
    hooks.progress = [](LPCSTR file, DWORDLONG doneBytes) {
        AfterTheDrawingPause();
        bool goOn = copy_gauge::Hooks().progress(file, doneBytes);
        ReadTheBar();
        return goOn;
    };
    SetCopyProgressHooks(&hooks);
    int result = GrcCopyFilesInCopyList(nullptr);
    SetCopyProgressHooks(nullptr);
    ResetCopyList();

    EXPECT_EQ(result, grcOkay);
    // While each file is copied (its one block), then after it.
    EXPECT_EQ(g_bar, (std::vector<int>{333, 333, 666, 666, 1000, 1000}));
    // The second billboard is due from half of the bytes on: from the second
    // file's copy, once.
    std::vector<std::string> shown;
    for (const std::string& line : answers::TraceLines()) {
        if (line.rfind("billboard|", 0) == 0) shown.push_back(line);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"billboard|7011|shown|1", "billboard|7011|closed",
                                               "billboard|7012|shown|1", "billboard|7012|closed"}));
}

}  // namespace

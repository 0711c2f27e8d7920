// Dialog 700: its chore runs and ends the dialog; an interactive run shows
// the line for a second first, a silent run starts the chore at once.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/engine.h"
#include "engine/unattended/unattended.h"
#include "product/messages.h"
#include "product/state.h"
#include "sysfiles/wait_dialog.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

class WaitDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetSetupInstance(GetModuleHandleA(nullptr));
        SetMessageInstance(GetModuleHandleA(nullptr));
    }
    void TearDown() override {
        unattended::ResetForTests();
    }
    void MakeSilent() {
        unattended::Switches switches;
        switches.silent = true;
        unattended::SetSwitches(switches);
        unattended::InstallSilentHook();
    }
    // The join of two pieces through the dialog; its time in milliseconds.
    DWORD TimedJoin(const std::string& name) {
        WriteTextFile(dir_ / (name + ".00"), "first ");
        WriteTextFile(dir_ / (name + ".01"), "second");
        DWORD start = GetTickCount();
        EXPECT_EQ(1, ShowJoinDialog(dir_.Path().c_str(), name.c_str(), (name + ".dll").c_str()));
        DWORD elapsed = GetTickCount() - start;
        EXPECT_TRUE(FileExists(dir_ / (name + ".dll"))) << "the chore ran before the dialog ended";
        EXPECT_FALSE(FileExists(dir_ / (name + ".00")));
        return elapsed;
    }

    ScratchDirectory dir_;
};

// The interactive showing cannot end before its one-second timer; the
// silent one ends long before that. Both pay the same dialog creation, so
// the comparison holds on a busy machine.
TEST_F(WaitDialogTest, ASilentRunStartsTheChoreWithoutTheSecond) {
    DWORD interactive = TimedJoin("shown");
    MakeSilent();
    DWORD silent = TimedJoin("silent");
    EXPECT_GE(interactive, 900u);
    EXPECT_LT(silent + 500, interactive) << "silent " << silent << " ms, interactive " << interactive << " ms";
}

}  // namespace

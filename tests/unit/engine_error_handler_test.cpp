// The script error handler: its report, the exit step and the shut-down,
// each run once however the run ends, and the "Buffer Overflow" box.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/checked.h"
#include "engine/error_handler.h"
#include "tests/unit/run_end_observer.h"

namespace {

class ErrorHandlerTest : public RunEndObserver {};

TEST_F(ErrorHandlerTest, FirstEntryReportsRunsTheExitStepAndShutsDown) {
    EXPECT_FALSE(ErrorHandlerRunning());
    for (int code : {1024, 1025}) {
        SCOPED_TRACE(code);
        ResetErrorHandlerForTests();
        Events().clear();
        EXPECT_EQ(EndCodeOf([code] { ErrorHandler(code); }), 0);
        EXPECT_TRUE(ErrorHandlerRunning());
        EXPECT_EQ(Events(), (std::vector<std::string>{"report " + std::to_string(code), "exitStep", "shutDown"}));
    }
}

TEST_F(ErrorHandlerTest, ExitStepThatEndsThroughExitSetupShutsDownOnce) {
    DuringExitStep() = [] { ExitSetup(); };
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1024); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"report 1024", "exitStep", "shutDown"}));
}

TEST_F(ErrorHandlerTest, FailureInsideTheHandlerGoesStraightToExitSetup) {
    // The report's own checked call fails: no second report, no exit step.
    DuringReport() = [] {
        char buffer[16];
        CheckedGetSymbolValue("", buffer, sizeof buffer);
    };
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1025); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"report 1025", "shutDown"}));
}

TEST_F(ErrorHandlerTest, FailureInsideTheExitStepEndsAtOnce) {
    DuringExitStep() = [] { ErrorHandler(1024); };
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1025); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"report 1025", "exitStep", "shutDown"}));
}

TEST_F(ErrorHandlerTest, FailureDuringTheShutDownEndsWithoutShuttingDownAgain) {
    DuringShutDown() = [] { ErrorHandler(1024); };
    EXPECT_EQ(EndCodeOf([] { ExitSetup(); }), 0);
    // The handler reports and runs the exit step; its ExitSetup ends the
    // process without a second shut-down.
    EXPECT_EQ(Events(), (std::vector<std::string>{"shutDown", "report 1024", "exitStep"}));
    EXPECT_TRUE(ErrorHandlerRunning());
}

TEST_F(ErrorHandlerTest, ExitSetupAloneShutsDownAndEnds) {
    EXPECT_EQ(EndCodeOf([] { ExitSetup(); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"shutDown"}));
    EXPECT_FALSE(ErrorHandlerRunning());
}

TEST_F(ErrorHandlerTest, WithoutHooksTheHandlerJustEnds) {
    SetScriptErrorHooks({});
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1024); }), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ErrorHandlerTest, OverflowBoxHasItsFixedTextCaptionAndFlags) {
    ShowBufferOverflowBox();
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(IsOverflowBox(boxes[0])) << boxes[0];
    EXPECT_TRUE(Events().empty()) << "the box alone does not end setup";
}

}  // namespace

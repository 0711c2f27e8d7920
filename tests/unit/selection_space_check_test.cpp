// The Continue check of dialog 300 on given figures: the network directory,
// then the space on the target and system drives.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "selection/space_check.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {


// CheckSpaceFigures: the network directory first, then the target drive,
// then the system drive; the user's answer to 514 or 515 is the result.
struct SpaceCase {
    const char* name;
    // In order: required and available on the target drive, then required and available on the
    // system drive. {200, 100, 0, 50} is therefore short on the target only.
    SpaceFigures figures;
    int answer;  // button for the box, 0 for none expected
    int result;
    // Null when no box is expected.
    const char* box;
};

class SpaceCheck : public ::testing::TestWithParam<SpaceCase> {
protected:
    // The answerer is in place before the check runs, so its message boxes are answered without a
    // user and their texts are kept.
    void SetUp() override { BoxAnswerer::Instance().Install(); }
    void TearDown() override { BoxAnswerer::Instance().Remove(); }
};

const char kTargetShort[] = "Insufficent disk space to continue!";
const char kSystemShort[] = "Insufficent disk space on system drive! Try freeing up disk space on system drive.";
// Stands for a drive with too much free space for a plain figure. It is below any positive
// requirement, yet a negative available figure must count as enough.
const LONG kTwoGigabytesOrMore = -2097152;

TEST_P(SpaceCheck, AsksOnlyWhenAvailableIsBelowRequiredAndNotNegative) {
    const SpaceCase& c = GetParam();
    // Queued before the call, because the box opens and is answered inside CheckSpaceFigures.
    if (c.answer) BoxAnswerer::Instance().Queue(c.answer);
    EXPECT_EQ(CheckSpaceFigures("C:\\RAVELIN", c.figures), c.result);
    std::vector<std::string> expected;
    if (c.box) expected.push_back(c.box);
    // The whole list is compared, so an unexpected box fails the case even when the result is
    // right.
    EXPECT_EQ(BoxAnswerer::Instance().Texts(), expected);
}

// Equal figures pass, as 100 is not below 100. When both drives are short, Retry on the target box
// returns at once and the system box is never shown. The last case has 0 available on the system
// drive: zero is not negative, so it still counts as short.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceCheck,
    ::testing::Values(SpaceCase{"Enough", {100, 200, 10, 20}, 0, kSpaceGoOn, nullptr},
                      SpaceCase{"EqualIsEnough", {100, 100, 20, 20}, 0, kSpaceGoOn, nullptr},
                      SpaceCase{"TwoGigabytesOrMore", {2000000, kTwoGigabytesOrMore, 2000000, kTwoGigabytesOrMore},
                                0, kSpaceGoOn, nullptr},
                      SpaceCase{"TargetShortAbort", {200, 100, 0, 50}, IDABORT, kSpaceGiveUp, kTargetShort},
                      SpaceCase{"TargetShortRetry", {200, 100, 0, 50}, IDRETRY, kSpaceTryAgain, kTargetShort},
                      SpaceCase{"TargetShortIgnore", {200, 100, 0, 50}, IDIGNORE, kSpaceGoOn, kTargetShort},
                      SpaceCase{"BothShortAsksForTheTarget", {200, 100, 200, 100}, IDRETRY, kSpaceTryAgain,
                                kTargetShort},
                      SpaceCase{"SystemShortRetry", {0, 50, 200, 100}, IDRETRY, kSpaceTryAgain, kSystemShort},
                      SpaceCase{"SystemShortIgnore", {0, 50, 200, 0}, IDIGNORE, kSpaceGoOn, kSystemShort}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

TEST_F(SpaceCheck, TheDirectoryIsCheckedBeforeTheSpace) {
    // Both drives are short, so a space box would show up in the list if the directory did not
    // stop the check first.
    SpaceFigures short_ = {200, 100, 200, 100};
    EXPECT_EQ(CheckSpaceFigures("", short_), kSpaceGiveUp);
    EXPECT_EQ(CheckSpaceFigures("relative\\dir", short_), kSpaceGiveUp);
    EXPECT_EQ(BoxAnswerer::Instance().Texts(),
              (std::vector<std::string>{"Directory entry is required!", "Directory entry is not a valid directory name!"}));
}

}  // namespace

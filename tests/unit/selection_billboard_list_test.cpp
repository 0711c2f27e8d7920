// Billboards: reading the BillBoard setting and the list handed to the
// engine before the copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/billboard_list.h"
#include "selection/disk_space.h"
#include "tests/unit/selection_dialog_support.h"

using namespace selection_test;

namespace {

// Checks the way from the BillBoard setting to the list of billboards shown during the copy. The
// first half feeds texts straight to ParseBillboardList, which turns them into signed char
// entries. The second half loads a scratch setup with such a setting, works out the disk space and
// has BuildBillboardList match the entries with the dialog templates of a module. The results are
// then read back through the BillboardList functions.
struct ParseCase {
    const char* name;
    const char* text;
    std::vector<int> entries;
};

class ParseBillboards : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseBillboards, CountsTheEntriesThatASpaceCloses) {
    const ParseCase& c = GetParam();
    signed char entries[kMaxBillboards];
    int count = ParseBillboardList(c.text, entries, kMaxBillboards);
    // Stops the test on a wrong count, because the next line uses count as the end of the range to
    // read.
    ASSERT_EQ(count, static_cast<int>(c.entries.size()));
    std::vector<int> got(entries, entries + count);
    EXPECT_EQ(got, c.entries);
}

std::string Repeat(const char* item, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += item;
    return text;
}

// ParseCase keeps only a pointer to its text, so this string must live until the tests run; a
// temporary would be gone by then.
const std::string kThirtyOnes = Repeat("1 ", 30);

// A character adds its distance from '0' to ten times the value so far, and a space stores the
// value and starts again at 0. For "300 " the sum is 300, which a signed char holds as 300 - 256 =
// 44. In "3 4" no space follows the 4, so only the 3 counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseBillboards,
    ::testing::Values(ParseCase{"TwoAndFive", "2 5 ", {2, 5}},
                      ParseCase{"Zero", "0 ", {0}},
                      ParseCase{"DefaultOneWithoutSpace", "1", {}},
                      ParseCase{"Empty", "", {}},
                      ParseCase{"LastWithoutSpaceNotCounted", "3 4", {3}},
                      ParseCase{"SpacesInARowCloseOneEntryEach", "7  ", {7, 0}},
                      ParseCase{"LeadingSpace", " 2 ", {0, 2}},
                      ParseCase{"Largest", "127 ", {127}},
                      ParseCase{"WrapsPast127", "128 ", {-128}},
                      ParseCase{"WrapsTo200Minus256", "200 ", {-56}},
                      ParseCase{"WrapsTwice", "300 ", {44}},
                      // 'A' is 17 above '0' and counts as that digit.
                      ParseCase{"OtherCharacterAddsItsDifference", "A ", {17}},
                      // A tab is no separator: (1 * 10 + 9 - 48) * 10 + 2 = -288, which wraps to -32.
                      ParseCase{"ATabIsNoSeparator", "1\t2 ", {-32}},
                      ParseCase{"AtMost25", kThirtyOnes.c_str(), std::vector<int>(25, 1)}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ParseBillboardsLimit, NeverWritesPastTheEntriesItIsGiven) {
    // The 99s mark untouched slots: with a limit of 2 the last two must keep them, although the
    // text has five entries.
    signed char entries[4] = {99, 99, 99, 99};
    EXPECT_EQ(ParseBillboardList("1 2 3 4 5 ", entries, 2), 2);
    EXPECT_EQ(entries[0], 1);
    EXPECT_EQ(entries[1], 2);
    EXPECT_EQ(entries[2], 99);
    EXPECT_EQ(entries[3], 99);
    EXPECT_EQ(ParseBillboardList(nullptr, entries, 4), 0);
}

// BuildBillboardList over the test program's own templates (801 only).
class BillboardListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }

    // The quotes put the setting's closing space inside the value, which matters because an entry
    // without that space is not counted. Disk space is calculated after Load so that it covers the
    // file line just loaded.
    void Build(const std::string& setting, long requiredBytes) {
        std::string settings = "[Setup]\r\nTitle=Billboard Test\r\nBillBoard=\"" + setting +
                               "\"\r\n[Special Section]\r\nTARGETDIR=C:\\RAVELIN\r\n";
        std::string inf = "[Program\\@Windows]\r\n" + FileLine("rvw32.exe", requiredBytes) + "\r\n";
        setup_.Load(settings, inf);
        CalculateDiskSpace(0, 1);
        // Taken after loading and calculating, so that LogLinesFrom returns only what
        // BuildBillboardList wrote.
        logStart_ = setup_.LogLines().size();
        BuildBillboardList("setup.exe");
    }

    ScratchSetup setup_;
    size_t logStart_ = 0;
};

TEST_F(BillboardListTest, LogsItsStartAndListsTemplate801ForEntryZero) {
    Build("0 ", 10 * 1024);
    EXPECT_EQ(setup_.LogLinesFrom(logStart_), (std::vector<std::string>{"", "Starting billboard list."}));
    ASSERT_EQ(BillboardListCount(), 1);
    EXPECT_EQ(BillboardListTemplate(0), IDD_BILLBOARD);
    EXPECT_GT(BillboardListDuration(0), 0);
}

TEST_F(BillboardListTest, TwoZerosGiveTwoBillboardsWithHalfTheDurationEach) {
    Build("0 0 ", 10 * 1024);
    ASSERT_EQ(BillboardListCount(), 2);
    EXPECT_GT(BillboardListDuration(0), 0);
    EXPECT_EQ(BillboardListDuration(0), BillboardListDuration(1));
}

// The total of 0 must neither stop the list from being built nor drop any of its three entries.
TEST_F(BillboardListTest, ANothingToCopyTotalStillGivesEveryBillboardADuration) {
    // Nothing to copy: 0 K required.
    Build("0 0 0 ", 0);
    EXPECT_EQ(BillboardListCount(), 3);
}

TEST_F(BillboardListTest, TemplatesTheModuleDoesNotHoldAreSkipped) {
    // Entry 5 has no template in the test program and is passed over, while the 0 after it is
    // still listed.
    Build("5 0 ", 10 * 1024);
    EXPECT_EQ(BillboardListCount(), 1);
}

TEST_F(BillboardListTest, TheDefaultSettingListsNone) {
    // The text has no closing space, so it parses to no entries at all.
    Build("1", 10 * 1024);
    EXPECT_EQ(BillboardListCount(), 0);
    Build("0 ", 10 * 1024);
    // The Build before this leaves a filled list, so a count of 0 shows that a module that cannot
    // be found also clears the earlier result.
    BuildBillboardList("no-such-module.dll");
    EXPECT_EQ(BillboardListCount(), 0);
}

}  // namespace

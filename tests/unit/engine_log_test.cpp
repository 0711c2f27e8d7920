// The setup log file: new or appended, one CR LF line a write, on disk at
// once.
#include <string>

#include "engine/engine.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

// The log functions take no handle, so they all act on the one log that is currently open. Each
// test therefore closes what it opened, and reads the file back to compare its exact bytes.
class LogTest : public EngineDataTest {
protected:
    ScratchDirectory dir_;
    // Built from dir_, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::string path_ = dir_ / "stnsetup.log";
};

TEST_F(LogTest, WritesOneCrLfLineAWrite) {
    ASSERT_TRUE(FOpenLogFile(path_.c_str(), kLogNewFile));
    EXPECT_TRUE(FWriteToLogFile("Starting", kLogLineEnd));
    // Empty text still makes a line, a bare CR LF, which is the second pair in the expected text.
    EXPECT_TRUE(FWriteToLogFile("", kLogLineEnd));
    EXPECT_TRUE(FWriteToLogFile("  detail", kLogLineEnd));
    EXPECT_TRUE(FCloseLogFile());
    EXPECT_EQ("Starting\r\n\r\n  detail\r\n", FileText(path_));
}

TEST_F(LogTest, EveryLineIsInTheFileBeforeTheLogCloses) {
    ASSERT_TRUE(FOpenLogFile(path_.c_str(), kLogNewFile));
    ASSERT_TRUE(FWriteToLogFile("first", kLogLineEnd));
    // Read while the log is still open, so text held back in a buffer until the close would fail
    // here.
    EXPECT_EQ("first\r\n", FileText(path_));
    ASSERT_TRUE(FWriteToLogFile("second", kLogLineEnd));
    EXPECT_EQ("first\r\nsecond\r\n", FileText(path_));
    EXPECT_TRUE(FCloseLogFile());
}

TEST_F(LogTest, Mode1AppendsAndMode0StartsAnew) {
    WriteTextFile(path_, "earlier run\r\n");
    ASSERT_TRUE(FOpenLogFile(path_.c_str(), kLogAppend));
    ASSERT_TRUE(FWriteToLogFile("this run", kLogLineEnd));
    ASSERT_TRUE(FCloseLogFile());
    EXPECT_EQ("earlier run\r\nthis run\r\n", FileText(path_));

    // The file holds two lines by now, so finding "fresh" alone shows that this mode discards old
    // content.
    ASSERT_TRUE(FOpenLogFile(path_.c_str(), kLogNewFile));
    ASSERT_TRUE(FWriteToLogFile("fresh", kLogLineEnd));
    ASSERT_TRUE(FCloseLogFile());
    EXPECT_EQ("fresh\r\n", FileText(path_));
}

TEST_F(LogTest, Mode1CreatesAMissingFile) {
    ASSERT_TRUE(FOpenLogFile(path_.c_str(), kLogAppend));
    ASSERT_TRUE(FWriteToLogFile("created", kLogLineEnd));
    ASSERT_TRUE(FCloseLogFile());
    EXPECT_EQ("created\r\n", FileText(path_));
}

TEST_F(LogTest, LongLinesAreWrittenWhole) {
    // With its CR LF the line takes 2002 bytes, so a cut at a smaller fixed buffer would show.
    std::string line(2000, 'x');
    ASSERT_TRUE(FOpenLogFile(path_.c_str(), kLogNewFile));
    ASSERT_TRUE(FWriteToLogFile(line.c_str(), kLogLineEnd));
    ASSERT_TRUE(FCloseLogFile());
    EXPECT_EQ(line + "\r\n", FileText(path_));
}

TEST_F(LogTest, FailuresAreReported) {
    // Needs no log open at the start, so a log left open by an earlier test in the same process
    // would break it.
    EXPECT_FALSE(FWriteToLogFile("nothing open", kLogLineEnd));
    EXPECT_FALSE(FCloseLogFile());
    std::string unreachable = dir_ / "no such directory\\stnsetup.log";
    EXPECT_FALSE(FOpenLogFile(unreachable.c_str(), kLogAppend));
    EXPECT_FALSE(FOpenLogFile("", kLogAppend));
    // The two failed opens must not leave a log that accepts text.
    EXPECT_FALSE(FWriteToLogFile("still nothing open", kLogLineEnd));
}

TEST_F(LogTest, OpeningAgainClosesTheEarlierLog) {
    std::string other = dir_ / "other.log";
    ASSERT_TRUE(FOpenLogFile(path_.c_str(), kLogNewFile));
    ASSERT_TRUE(FWriteToLogFile("one", kLogLineEnd));
    // Opened without closing the first log. The single close below belongs to this second one, and
    // each file must hold just its own line.
    ASSERT_TRUE(FOpenLogFile(other.c_str(), kLogNewFile));
    ASSERT_TRUE(FWriteToLogFile("two", kLogLineEnd));
    ASSERT_TRUE(FCloseLogFile());
    EXPECT_EQ("one\r\n", FileText(path_));
    EXPECT_EQ("two\r\n", FileText(other));
}

}  // namespace

// Text utilities: the shared buffer, decimal numbers, searching and bounded
// formatting.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/text.h"
#include "tests/harness/case_name.h"
#include "tests/unit/engine_guarded_buffer_support.h"
#include "tests/unit/run_end_observer.h"

using namespace guarded_buffer_test;

namespace {

// --- ConcatToShared -----------------------------------------------------------

TEST(ConcatToShared, PutsNothingBetween) {
    // No backslash is supplied between a directory and a file name, so a caller that builds a path
    // has to bring its own.
    EXPECT_STREQ(ConcatToShared("C:\\dir", "file"), "C:\\dirfile");
    EXPECT_STREQ(ConcatToShared("", "b"), "b");
    EXPECT_STREQ(ConcatToShared("a", ""), "a");
    EXPECT_STREQ(ConcatToShared(nullptr, nullptr), "");
    // The result of one call may be an argument of the next. In the second line the inner result
    // is the second argument, so writing "x" to the start of the shared buffer before saving "yz"
    // would destroy it.
    EXPECT_STREQ(ConcatToShared(ConcatToShared("a", "b"), "c"), "abc");
    EXPECT_STREQ(ConcatToShared("x", ConcatToShared("y", "z")), "xyz");
}

TEST(ConcatToShared, LongInputIsCutAt510Characters) {
    std::string first(400, 'f');
    std::string second(400, 's');
    // The result is copied into a string at once, because the next call reuses the buffer. Of the
    // 800 characters given, the 400 of the first text and 110 of the second remain.
    std::string joined = ConcatToShared(first.c_str(), second.c_str());
    ASSERT_EQ(joined.size(), 510u);
    EXPECT_EQ(joined, (first + second).substr(0, 510));
}

// --- ParseDecimal -----------------------------------------------------------------

struct DecimalCase {
    // May be null, which reads as 0 just as text without leading digits does.
    const char* text;
    unsigned expected;
};

class ParseDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, ReadsLeadingDigits) {
    EXPECT_EQ(ParseDecimal(GetParam().text), GetParam().expected) << Str(GetParam().text);
}

// Only spaces and tabs are skipped before the number, so "\n5" gives 0, and no sign is accepted,
// not even "+". Reading stops at the first character that is no digit: "12 34" gives 12 and "
// 2048K" gives 2048. A leading zero does not switch to octal.
INSTANTIATE_TEST_SUITE_P(Cases, ParseDecimalTest,
                         ::testing::Values(DecimalCase{" 2048K", 2048}, DecimalCase{"-5", 0}, DecimalCase{"+5", 0},
                                           DecimalCase{"", 0}, DecimalCase{"abc", 0}, DecimalCase{"\t \t17", 17},
                                           DecimalCase{"0042", 42}, DecimalCase{"12 34", 12},
                                           DecimalCase{"\n5", 0}, DecimalCase{"4294967295", 4294967295u},
                                           // Too large for 32 bits: the largest number, not a wrapped one.
                                           DecimalCase{"4294967296", UINT_MAX}, DecimalCase{"99999999999", UINT_MAX},
                                           DecimalCase{nullptr, 0}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) {
        // GoogleTest needs a distinct name for each case and allows no punctuation in it, yet "-5"
        // and "+5" differ in nothing else; the index is therefore passed along with the text.
        return harness::CaseName(info.index, harness::TextOrNull(info.param.text));
    });

// --- FindTextFrom -------------------------------------------------------------------

struct FindCase {
    // Positions count from 1, both here and in the result, which leaves 0 free to mean "not
    // found".
    int start;
    const char* text;
    const char* pattern;
    int expected;
};

class FindTextFromTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTextFromTest, FindsTheFirstMatchFromStart) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindTextFrom(c.start, c.text, c.pattern), c.expected)
        << "start " << c.start << " in \"" << Str(c.text) << "\" for \"" << Str(c.pattern) << "\"";
}

// The result counts from the beginning of the text, not from the start position: "bc" in "abcabc"
// from 3 is found at 5. An empty pattern matches at the start position as long as that lies within
// the text, so 3 gives 3 but 6 in "hello" gives 0. A start below 1 finds nothing instead of being
// moved up to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextFromTest,
    ::testing::Values(FindCase{1, "hello", "l", 3}, FindCase{3, "hello", "l", 3}, FindCase{4, "hello", "l", 4},
                      FindCase{5, "hello", "l", 0}, FindCase{1, "abcabc", "bc", 2}, FindCase{3, "abcabc", "bc", 5},
                      FindCase{1, "hello", "hello", 1}, FindCase{1, "abc", "abcd", 0}, FindCase{1, "Hello", "h", 0},
                      FindCase{1, "hello", "", 1}, FindCase{3, "hello", "", 3}, FindCase{0, "hello", "h", 0},
                      FindCase{-3, "hello", "h", 0},
                      // Start beyond the end of the text.
                      FindCase{6, "hello", "", 0}, FindCase{6, "hello", "o", 0}, FindCase{1000, "hello", "h", 0},
                      FindCase{1, "", "a", 0}, FindCase{1, "", "", 0}, FindCase{1, nullptr, "a", 0}),
    [](const ::testing::TestParamInfo<FindCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.pattern) + " in " +
                                                 harness::TextOrNull(info.param.text) + " from " +
                                                 std::to_string(info.param.start));
    });

TEST(FindTextFrom, HighAnsiBytesAreSingleCharacters) {
    const char text[] = "\xE9t\xE9\xFCx";
    // Under a double-byte code page 0xE9 could be a lead byte that forms one character with the
    // "t" after it, and the positions below would no longer hold.
    if (IsDBCSLeadByte(0xE9) || IsDBCSLeadByte(0xFC)) GTEST_SKIP() << "a double-byte code page";
    EXPECT_EQ(FindTextFrom(1, text, "\xE9"), 1);
    EXPECT_EQ(FindTextFrom(2, text, "\xE9"), 3);
    // The text is five bytes long: E9, t, E9, FC, x. The match is therefore at 4, a start of 5
    // still finds the "x", and 6 is already past the end.
    EXPECT_EQ(FindTextFrom(1, text, "\xFCx"), 4);
    EXPECT_EQ(FindTextFrom(5, text, "x"), 5);
    EXPECT_EQ(FindTextFrom(6, text, "x"), 0);
    EXPECT_EQ(FindTextFrom(1, text, "\xC9"), 0);  // byte for byte: no case folding
}

// --- bounded formatting -------------------------------------------------------------------

TEST(FormatBounded, FitsOrCutsAtTheBufferEnd) {
    GuardedBuffer fits(16);
    EXPECT_TRUE(FormatBounded(fits.bytes, fits.size, "%s-%d", "abc", 42));
    EXPECT_STREQ(fits.bytes, "abc-42");

    // Six characters and the terminator fill the seven bytes exactly, which still counts as
    // fitting; an off-by-one in the limit would show here.
    GuardedBuffer exact(7);
    EXPECT_TRUE(FormatBounded(exact.bytes, exact.size, "%s", "123456"));
    EXPECT_STREQ(exact.bytes, "123456");
    EXPECT_TRUE(exact.TailIntact());

    // Eight bytes hold "[", six of the 500 letters and the terminator. The false result is how a
    // caller learns that text was lost; the buffer is a proper string either way.
    GuardedBuffer cut(8);
    std::string longText(500, 'L');
    EXPECT_FALSE(FormatBounded(cut.bytes, cut.size, "[%s]", longText.c_str()));
    EXPECT_STREQ(cut.bytes, "[LLLLLL");
    EXPECT_TRUE(cut.TailIntact());

    // One byte has room for the terminator alone, so the text is cut to nothing and the call
    // reports it.
    GuardedBuffer one(1);
    EXPECT_FALSE(FormatBounded(one.bytes, one.size, "x"));
    EXPECT_STREQ(one.bytes, "");
    EXPECT_TRUE(one.TailIntact());
}

TEST(FormatBounded, WidthPaddedStringsAsTheMessagesUseThem) {
    char out[64];
    // A width is a minimum that pads on the left and never cuts: "" becomes one space, while
    // "long" keeps its four characters in a field of three.
    EXPECT_TRUE(FormatBounded(out, sizeof out, "[%1s][%2s][%3s]", "", "a", "long"));
    EXPECT_STREQ(out, "[ ][ a][long]");
}

TEST(FormatBounded, NothingIsWrittenWithoutARoom) {
    GuardedBuffer none(0, "");
    // With size 0 not even a terminator may be written, which the check of the tail confirms. A
    // null buffer is refused whatever size is claimed for it.
    EXPECT_FALSE(FormatBounded(none.bytes, 0, "abc"));
    EXPECT_TRUE(none.TailIntact());
    EXPECT_FALSE(FormatBounded(nullptr, 10, "abc"));
}

TEST(CopyBounded, CopiesOrCuts) {
    GuardedBuffer out(5);
    EXPECT_TRUE(CopyBounded(out.bytes, out.size, "abcd"));
    EXPECT_STREQ(out.bytes, "abcd");
    // "abcde" needs six bytes with its terminator, so four characters are kept and the call
    // returns false.
    EXPECT_FALSE(CopyBounded(out.bytes, out.size, "abcde"));
    EXPECT_STREQ(out.bytes, "abcd");
    // Null is copied as the empty string and counts as success, replacing what was there before.
    EXPECT_TRUE(CopyBounded(out.bytes, out.size, nullptr));
    EXPECT_STREQ(out.bytes, "");
    EXPECT_TRUE(out.TailIntact());
}

TEST(AppendBounded, AppendsOrCuts) {
    GuardedBuffer out(8, "abc");
    EXPECT_TRUE(AppendBounded(out.bytes, out.size, "def"));
    EXPECT_STREQ(out.bytes, "abcdef");
    // After "abcdef" and its terminator one byte of the eight is free, so just the "g" goes in.
    // The buffer is then full: appending "x" fails and changes nothing, while appending the empty
    // text still succeeds.
    EXPECT_FALSE(AppendBounded(out.bytes, out.size, "ghijkl"));
    EXPECT_STREQ(out.bytes, "abcdefg");
    EXPECT_FALSE(AppendBounded(out.bytes, out.size, "x"));
    EXPECT_STREQ(out.bytes, "abcdefg");
    EXPECT_TRUE(AppendBounded(out.bytes, out.size, ""));
    EXPECT_TRUE(out.TailIntact());
}

TEST(AppendBounded, UnterminatedBufferIsCutNotOverrun) {
    GuardedBuffer out(8);
    // All eight bytes are filled, so there is no terminator within the size, and looking for one
    // without a limit would run into the guarded tail. The last byte gives way to the terminator,
    // which leaves seven.
    memset(out.bytes, 'x', 8);
    EXPECT_FALSE(AppendBounded(out.bytes, out.size, "y"));
    EXPECT_STREQ(out.bytes, "xxxxxxx");
    EXPECT_TRUE(out.TailIntact());
}

}  // namespace

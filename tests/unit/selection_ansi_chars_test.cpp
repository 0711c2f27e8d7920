// The ANSI character table: steps through texts as CharNextA does and
// compares plain texts as lstrcmpA does, checked against those calls.
#include <gtest/gtest.h>
#include <windows.h>

#include "selection/ansi_chars.h"

namespace {

TEST(AnsiChars, StepLikeCharNextA) {
    const bool* lead = ansi::LeadByteTable();
    for (int byte = 1; byte < 256; ++byte) {
        for (char follower : {'\0', '\\', 'a', '\n'}) {
            char text[3] = {static_cast<char>(byte), follower, '\0'};
            EXPECT_EQ(ansi::Next(lead, text), CharNextA(text)) << byte << " " << int(follower);
        }
    }
    EXPECT_EQ(ansi::Next(lead, ""), CharNextA(""));
}

TEST(AnsiChars, PlainTextsAreEqualByLstrcmpExactlyWhenByteEqual) {
    // The shortcut's premise, checked against lstrcmpA itself: no printable
    // ASCII character but '-' and '\'' is ignored or equal to another one.
    for (int a = 0x20; a < 0x7F; ++a) {
        char alone[] = {'x', static_cast<char>(a), 'y', '\0'};
        EXPECT_NE(lstrcmpA(alone, "xy"), 0) << a;
        for (int b = 0x20; b < 0x7F; ++b) {
            char left[] = {'F', static_cast<char>(a), '\0'};
            char right[] = {'F', static_cast<char>(b), '\0'};
            EXPECT_EQ(ansi::SameByLstrcmp(left, right), lstrcmpA(left, right) == 0) << a << " " << b;
        }
    }
    EXPECT_TRUE(ansi::SameByLstrcmp("Files", "Files"));
    EXPECT_FALSE(ansi::SameByLstrcmp("files", "Files"));
    EXPECT_FALSE(ansi::SameByLstrcmp("Files ", "Files"));
    EXPECT_EQ(ansi::SameByLstrcmp("Fi-les", "Files"), lstrcmpA("Fi-les", "Files") == 0);
    EXPECT_EQ(ansi::SameByLstrcmp("Fi\xadles", "Files"), lstrcmpA("Fi\xadles", "Files") == 0);
}

}  // namespace

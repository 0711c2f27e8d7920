// The answer file: its entries matched to real boxes (shown through
// DoMsgBox) in their order, each once, the trace, the escaped texts and the
// button words.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "tests/harness/case_name.h"
#include "tests/harness/files.h"
#include "tests/unit/engine_answers_support.h"

using namespace answers_test;

namespace {

using harness::FileText;
using harness::WriteTextFile;

// Entries 1 and 3 hold the same text, so two equal boxes get No and then Yes. Entry 2 still waits
// when entry 3 is taken, which shows that an entry not yet matched holds up none of the later
// ones.
TEST_F(AnswerFile, MatchesExactTextsAndPrefixesInOrderEachOnce) {
    Answer(
        "1=box|Do you want to exit Setup?|No\r\n"
        "2=box|Setup is complete.*|Cancel\r\n"
        "3=box|Do you want to exit Setup?|Yes\r\n"
        "4=box|Retry*|Retry\r\n");
    EXPECT_EQ(DoMsgBox("Do you want to exit Setup?", "Setup", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(DoMsgBox("Do you want to exit Setup?", "Setup", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Used up: the default button.
    EXPECT_EQ(DoMsgBox("Do you want to exit Setup?", "Setup", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(DoMsgBox("Setup is complete. Read the notes?", "Setup", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(DoMsgBox("Retry or not", "Setup", MB_ABORTRETRYIGNORE), IDRETRY);
    // Not exact, no '*': no match.
    EXPECT_EQ(DoMsgBox("Do you want to exit Setup", "Setup", MB_YESNO), IDYES);

    // The third field is the box's flags as a decimal sum: MB_YESNO 4 and MB_ICONQUESTION 32 give
    // 36, while MB_YESNO with MB_DEFBUTTON2 256 gives 260.
    std::vector<std::string> expected = {
        "box|Setup|36|Do you want to exit Setup?|No",
        "box|Setup|36|Do you want to exit Setup?|Yes",
        "box|Setup|260|Do you want to exit Setup?|No|unanswered",
        "box|Setup|1|Setup is complete. Read the notes?|Cancel",
        "box|Setup|2|Retry or not|Retry",
        "box|Setup|4|Do you want to exit Setup|Yes|unanswered",
    };
    EXPECT_EQ(answers::TraceLines(), expected);
    std::string file;
    for (const std::string& line : expected) file += line + "\r\n";
    // The trace is read while the answers are still open, so every line must have reached the file
    // by the time its box has returned.
    EXPECT_EQ(FileText(tracePath_), file);
}

TEST_F(AnswerFile, LineBreaksAndBackslashesInPatterns) {
    // In the file the pattern reads First line\nC:\\new\dir*. The first \n is a line break and
    // matches the box's CR LF; the doubled backslash keeps \new from being read as another break;
    // \d needs no doubling.
    Answer("1=box|First line\\nC:\\\\new\\dir*|Cancel\r\n");
    EXPECT_EQ(DoMsgBox("First line\r\nC:\\new\\dir is missing", "Setup", MB_RETRYCANCEL), IDCANCEL);
    ASSERT_EQ(answers::TraceLines().size(), 1u);
    EXPECT_EQ(answers::TraceLines()[0], "box|Setup|5|First line\\nC:\\\\new\\dir is missing|Cancel");
}

// Numbers order the entries by value, neither by their place in the file nor as text, which would
// put 10 before 2. Of the two entries numbered 2 the first counts, so the boxes get Yes and then
// No, never Cancel.
TEST_F(AnswerFile, EntriesTakeTheOrderOfTheirNumbers) {
    Answer("10=box|Q|No\r\n2=box|Q|Yes\r\nbroken line\r\n2=box|Q|Cancel\r\n");
    EXPECT_EQ(DoMsgBox("Q", "C", MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(DoMsgBox("Q", "C", MB_YESNOCANCEL), IDNO);
    std::vector<std::string> lines = answers::TraceLines();
    // Two remarks from reading the file come first, then one line for each of the two boxes.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "answers|broken line|not understood");
    EXPECT_EQ(lines[1], "answers|2|given twice");
}

// Opens a missing file directly instead of through Answer; the fixture's TearDown still closes it.
// The run stays active, so the box takes its second button, Cancel, without waiting for a user.
// The trace path is empty, yet the lines can still be read back from TraceLines.
TEST_F(AnswerFile, AFileThatCannotBeReadStillAnswersByDefault) {
    answers::Open(TempPath("no such answers.ini"), "");
    EXPECT_TRUE(answers::Active());
    EXPECT_EQ(DoMsgBox("Anything", "C", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    std::vector<std::string> lines = answers::TraceLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("|cannot be read"), std::string::npos);
}

struct EscapeCase {
    const char* plain;
    const char* escaped;
};

class Escaping : public ::testing::TestWithParam<EscapeCase> {};

// Escaping writes CR LF, a lone CR and a lone LF all as \n, so the way back cannot restore which
// one it was. The unescaped text is therefore compared with the plain one after its breaks are
// reduced to LF.
TEST_P(Escaping, RoundTrips) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(answers::EscapeText(c.plain), c.escaped);
    std::string plain = c.plain;
    std::string normalized;
    for (size_t i = 0; i < plain.size(); ++i) {
        if (plain[i] == '\r') {
            normalized += '\n';
            // Skips the LF of a CR LF pair, so that a\r\nb gets one break and not two; the length
            // test covers a CR at the very end.
            if (i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
        } else {
            normalized += plain[i];
        }
    }
    EXPECT_EQ(answers::UnescapeText(c.escaped), normalized);
}

// A backslash is doubled only before an n or another backslash, where it would otherwise be
// misread. So \\server starts with three: the first is doubled, the second stands before an s and
// stays single. One at the end of the text stays single too.
INSTANTIATE_TEST_SUITE_P(Texts, Escaping,
                         ::testing::Values(EscapeCase{"plain", "plain"},
                                           EscapeCase{"a\r\nb", "a\\nb"},
                                           EscapeCase{"a\nb\rc", "a\\nb\\nc"},
                                           EscapeCase{"C:\\RAVELIN\\rvw32.exe", "C:\\RAVELIN\\rvw32.exe"},
                                           EscapeCase{"C:\\new", "C:\\\\new"},
                                           EscapeCase{"\\\\server\\share", "\\\\\\server\\share"},
                                           EscapeCase{"ends in \\", "ends in \\"}),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                             return harness::CaseName(info.index, info.param.plain);
                         });

// Words are taken in any case and with blanks around them, and digits as the id itself. An unknown
// word gives 0, which is no button's id; an id without a word is written as its number.
TEST(ButtonWords, WordsAndNumbers) {
    EXPECT_EQ(answers::ButtonIdOfWord("yes"), IDYES);
    EXPECT_EQ(answers::ButtonIdOfWord(" Ignore "), IDIGNORE);
    EXPECT_EQ(answers::ButtonIdOfWord("7"), IDNO);
    EXPECT_EQ(answers::ButtonIdOfWord("Maybe"), 0);
    EXPECT_EQ(answers::ButtonWord(IDABORT), "Abort");
    EXPECT_EQ(answers::ButtonWord(42), "42");
}

}  // namespace

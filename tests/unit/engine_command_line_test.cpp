// The engine's switches and what InitializeFrame makes of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/command_line_internal.h"
#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/unattended.h"
#include "tests/harness/case_name.h"

namespace {

// One command line and what the parser must make of it. A text field is "" when its switch is
// absent.
struct SwitchCase {
    const char* line;
    bool admin;
    bool usage;
    // Separate from answerFile because "/ANSWERS=" turns the answers on without naming a file:
    // true here, "" there.
    bool answers;
    const char* answerFile;
    const char* traceFile;
    const char* infPath;
};

// The plain tests further down use the same suite name without a clash, since these are registered
// as "Lines/SwitchParsing".
class SwitchParsing : public ::testing::TestWithParam<SwitchCase> {};

// Case does not matter, but the whole word must match: "/ADMINISTRATOR" and "/ADMIN=1" do not set
// admin. Quotes may enclose the value or the whole word. Of two /INF switches the last one wins,
// so the line with one.inf and two.inf gives two.inf.
TEST_P(SwitchParsing, TakesTheEngineSwitches) {
    const SwitchCase& c = GetParam();
    EngineSwitches s = ParseEngineSwitches(c.line);
    // One row has a null line; GoogleTest prints a null pointer as "(null)", so streaming it is
    // allowed.
    EXPECT_EQ(s.admin, c.admin) << c.line;
    EXPECT_EQ(s.usage, c.usage) << c.line;
    EXPECT_EQ(s.answers, c.answers) << c.line;
    EXPECT_EQ(s.answerFile, c.answerFile) << c.line;
    EXPECT_EQ(s.traceFile, c.traceFile) << c.line;
    EXPECT_EQ(s.infPath, c.infPath) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SwitchParsing,
    ::testing::Values(
        SwitchCase{"", false, false, false, "", "", ""},
        SwitchCase{nullptr, false, false, false, "", "", ""},
        SwitchCase{"/ADMIN", true, false, false, "", "", ""},
        SwitchCase{"/admin", true, false, false, "", "", ""},
        SwitchCase{"/ADMINISTRATOR", false, false, false, "", "", ""},
        SwitchCase{"/?", false, true, false, "", "", ""},
        SwitchCase{"/INF=C:\\setup\\STNFILES.INF", false, false, false, "", "", "C:\\setup\\STNFILES.INF"},
        SwitchCase{"/inf=\"C:\\My Setup\\x.inf\" /ADMIN", true, false, false, "", "", "C:\\My Setup\\x.inf"},
        SwitchCase{"\"/INF=C:\\My Setup\\x.inf\"", false, false, false, "", "", "C:\\My Setup\\x.inf"},
        SwitchCase{"/ANSWERS=a.ini /TRACE=\"C:\\tmp dir\\t.txt\"", false, false, true, "a.ini",
                   "C:\\tmp dir\\t.txt", ""},
        SwitchCase{"/ANSWERS=", false, false, true, "", "", ""},
        SwitchCase{"/ANSWERS", false, false, false, "", "", ""},
        SwitchCase{"hello /X /INF=one.inf world /INF=two.inf", false, false, false, "", "", "two.inf"},
        SwitchCase{"\t/ADMIN\t/INF=t.inf  ", true, false, false, "", "", "t.inf"},
        // A quote never closed takes nothing: its word is left out.
        SwitchCase{"/INF=\"unterminated path", false, false, false, "", "", ""},
        SwitchCase{"/?x ?/ /ADMIN=1", false, false, false, "", "", ""}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) {
        // TextOrNull is needed for the row whose line is null, from which no name could be built
        // directly.
        return harness::CaseName(info.index, harness::TextOrNull(info.param.line));
    });

struct OpenQuoteCase {
    const char* line;
    const char* openQuote;  // the word named in the refusal
    bool silent;            // the switches around it still count
    bool exitCodes;
    const char* logFile;
};

class OpenQuote : public ::testing::TestWithParam<OpenQuoteCase> {};

// An unclosed quote loses its power to hold blanks, so its word ends at the next one. In the
// /ANSWERS row the word is /ANSWERS="C:\My, the rest of the path is a word that is no switch, and
// /SILENT, /EXITCODES and /LOG after it still count.
TEST_P(OpenQuote, NamesTheWordAndKeepsTheOtherSwitches) {
    const OpenQuoteCase& c = GetParam();
    EngineSwitches s = ParseEngineSwitches(c.line);
    EXPECT_EQ(s.openQuote, c.openQuote) << c.line;
    EXPECT_EQ(s.silent, c.silent) << c.line;
    // The word with the open quote has no effect itself: "/EXITCODES with only its opening quote
    // leaves this false.
    EXPECT_EQ(s.exitCodes, c.exitCodes) << c.line;
    EXPECT_EQ(s.logFile, c.logFile) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OpenQuote,
    ::testing::Values(
        OpenQuoteCase{"/SILENT /EXITCODES /LOG=C:\\a.log", "", true, true, "C:\\a.log"},
        OpenQuoteCase{"/LOG=\"C:\\My Logs\\a.log\" /SILENT", "", true, false, "C:\\My Logs\\a.log"},
        // Before the fix of the line, the open quote took the switches after it.
        OpenQuoteCase{"/ANSWERS=\"C:\\My Answers\\a.ini /SILENT /EXITCODES /LOG=C:\\a.log", "/ANSWERS=\"C:\\My",
                      true, true, "C:\\a.log"},
        OpenQuoteCase{"/SILENT /LOG=C:\\a.log \"", "\"", true, false, "C:\\a.log"},
        OpenQuoteCase{"\"/LOG=C:\\b.log\" x\"y /EXITCODES", "x\"y", false, true, "C:\\b.log"},
        OpenQuoteCase{"\"/EXITCODES", "\"/EXITCODES", false, false, ""}));

// The spellings administrators type from other installers, and the words
// that are refused instead of being run as something else.
struct SpellingCase {
    const char* line;
    // Set by several spellings, with "/" or "-" and in either case: /qn, /Q, /quiet, /S and
    // -silent do the same as /SILENT.
    bool silent;
    const char* logFile;
    bool usage;
    const char* refused;  // the word the refusal names; "" when none
};

class SwitchSpelling : public ::testing::TestWithParam<SpellingCase> {};

// A refused word does not stop the parser: "/BOGUS /SILENT" names /BOGUS and still sets silent.
// Switches that take no value are refused with one, such as /SILENT=1, and /LOG, /L and /INF are
// refused without one.
TEST_P(SwitchSpelling, TakesTheKnownSpellingsAndNamesTheFirstRefusedWord) {
    const SpellingCase& c = GetParam();
    EngineSwitches s = ParseEngineSwitches(c.line);
    EXPECT_EQ(s.silent, c.silent) << c.line;
    EXPECT_EQ(s.logFile, c.logFile) << c.line;
    EXPECT_EQ(s.usage, c.usage) << c.line;
    // Only the first refused word is kept: "/SILENT /X /Y" gives /X.
    EXPECT_EQ(s.refused, c.refused) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SwitchSpelling,
    ::testing::Values(
        SpellingCase{"/SILENT", true, "", false, ""}, SpellingCase{"/VERYSILENT", true, "", false, ""},
        SpellingCase{"/qn", true, "", false, ""}, SpellingCase{"/Q", true, "", false, ""},
        SpellingCase{"/quiet", true, "", false, ""}, SpellingCase{"/S", true, "", false, ""},
        SpellingCase{"-silent", true, "", false, ""}, SpellingCase{"/NORESTART /s", true, "", false, ""},
        SpellingCase{"/L=C:\\a.log", false, "C:\\a.log", false, ""},
        SpellingCase{"/LOG:C:\\a.log", false, "C:\\a.log", false, ""},
        SpellingCase{"-l:\"C:\\My Logs\\a.log\"", false, "C:\\My Logs\\a.log", false, ""},
        SpellingCase{"/HELP", false, "", true, ""}, SpellingCase{"-?", false, "", true, ""},
        // Words that begin with neither "/" nor "-" are no switches.
        SpellingCase{"hello world", false, "", false, ""},
        SpellingCase{"/BOGUS /SILENT", true, "", false, "/BOGUS"},
        SpellingCase{"/SILENT /X /Y", true, "", false, "/X"},
        SpellingCase{"/qb", false, "", false, "/qb"}, SpellingCase{"/passive", false, "", false, "/passive"},
        SpellingCase{"/SILENT=1", false, "", false, "/SILENT=1"}, SpellingCase{"/HELP:me", false, "", false, "/HELP:me"},
        SpellingCase{"/LOG=", false, "", false, "/LOG="}, SpellingCase{"/L", false, "", false, "/L"},
        SpellingCase{"/INF=", false, "", false, "/INF="}, SpellingCase{"/ANSWERS", false, "", false, "/ANSWERS"},
        SpellingCase{"/LOGFILE=C:\\a.log", false, "", false, "/LOGFILE=C:\\a.log"},
        SpellingCase{"- /", false, "", false, "-"}, SpellingCase{"/?x", false, "", false, "/?x"}),
    [](const ::testing::TestParamInfo<SpellingCase>& info) {
        return harness::CaseName(info.index, info.param.line);
    });

TEST(SwitchParsing, AValueMayFollowAColonAndHoldColonsOfItsOwn) {
    // The first colon or equals sign after the name ends the name, and what follows belongs to the
    // value, so the colons in C:\x.inf and C:\t:1.txt stay.
    EngineSwitches s = ParseEngineSwitches("/INF:C:\\x.inf /TRACE=C:\\t:1.txt");
    EXPECT_EQ(s.infPath, "C:\\x.inf");
    EXPECT_EQ(s.traceFile, "C:\\t:1.txt");
    EXPECT_EQ(s.refused, "");
}

// A message box wraps a line too wide for its share of the screen, and tab
// columns do not line up in its proportional font: the usage keeps to short
// lines without tabs, which fit a box on a 640-pixel screen.
TEST(SwitchUsage, NoLineIsWiderThanTheBoxTakesWhole) {
    std::string text = kEngineUsageText;
    size_t start = 0;
    // The end position itself is let in, so the stretch after the last line break is checked too,
    // even when it is empty.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        // The last line may have no line break; it then ends with the text.
        if (end == std::string::npos) end = text.size();
        // The width is counted in characters, not pixels.
        EXPECT_LE(static_cast<int>(end - start), kUsageLineMost) << text.substr(start, end - start);
        EXPECT_EQ(text.substr(start, end - start).find('\t'), std::string::npos) << "no columns";
        // Steps over the line break. After the last line this gives size + 1, which ends the loop.
        start = end + 1;
    }
}

TEST(SwitchParsing, HandlesAVeryLongLine) {
    // Far longer than MAX_PATH, so a parser with a buffer of that size would cut it.
    std::string longPath(5000, 'p');
    std::string line = "junk " + std::string(3000, 'x') + " /INF=\"C:\\" + longPath + "\" /ADMIN " +
                       std::string(2000, 'y');
    EngineSwitches s = ParseEngineSwitches(line.c_str());
    // /ADMIN stands after the long value, so finding it shows that parsing went on to the words
    // behind.
    EXPECT_TRUE(s.admin);
    EXPECT_EQ(s.infPath, "C:\\" + longPath);
}

TEST(CommandWords, SplitAtBlanksOutsideQuotes) {
    // Quotes inside a word join its parts: d"e f"g becomes "de fg" with its blank. The two blanks
    // before the last word make no empty word, but the pair of quotes does.
    auto words = SplitCommandWords("a \"b c\" d\"e f\"g  \"\"");
    // Fatal on failure, since the lines below index the words.
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], "a");
    EXPECT_EQ(words[1], "b c");
    EXPECT_EQ(words[2], "de fg");
    EXPECT_EQ(words[3], "");
}

// The buffer starts empty and the result of the call is ignored, so the tests read a symbol that
// was never set as "". An unset symbol and an empty one look the same here.
std::string Symbol(const char* name) {
    char buffer[1100] = "";
    CbGetSymbolValue(name, buffer, sizeof buffer);
    return buffer;
}

// Keeps the trailing backslash, as the directory symbols do. Without any backslash, npos + 1 wraps
// to 0 and the result is empty, which the test checks for.
std::string ProgramDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text = path;
    return text.substr(0, text.rfind('\\') + 1);
}

class InitializeFrameTest : public ::testing::Test {
protected:
    // Lets the boxes be answered without a user and collects them as trace lines; a usage or
    // refusal box would otherwise wait for a click.
    void SetUp() override { answers::OpenUnattended(); }
    void TearDown() override {
        // Runs after each test, also where the start was refused or the test has already ended the
        // frame or the install itself, so these calls must bear being repeated.
        TerminateFrame();
        TerminateInstall();
        answers::Close();
    }
};

TEST_F(InitializeFrameTest, SetsTheDirectorySymbolsAndMode) {
    // InitializeFrame has three results in these tests: 1 when the frame is up, -1 after the usage
    // was shown, 0 when the line was refused.
    ASSERT_EQ(InitializeFrame("/INF=\"C:\\a b\\x.inf\""), 1);
    std::string directory = ProgramDirectory();
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(Symbol("STF_SRCDIR"), directory);
    EXPECT_EQ(Symbol("STF_CWDDIR"), directory);
    EXPECT_EQ(Symbol("STF_SRCDIR").back(), '\\');
    // The quotes are gone and the blank in the path is kept.
    EXPECT_EQ(Symbol("STF_SRCINFPATH"), "C:\\a b\\x.inf");
    EXPECT_EQ(Symbol("STF_MODE"), "NORMAL");
}

TEST_F(InitializeFrameTest, AdminSwitchSetsAdminMode) {
    ASSERT_EQ(InitializeFrame("/ADMIN"), 1);
    EXPECT_EQ(Symbol("STF_MODE"), "ADMIN");
    EXPECT_EQ(Symbol("STF_SRCINFPATH"), "");
}

TEST_F(InitializeFrameTest, CreatesTheFrameHidden) {
    ASSERT_EQ(InitializeFrame(""), 1);
    HWND frame = HwndFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_EQ(GetParent(frame), nullptr);
    EXPECT_EQ(HinstFrame(), GetModuleHandleA(nullptr));
    EXPECT_TRUE(FInitializeInstall(HinstFrame(), frame));
    // A second start keeps the frame that is up.
    ASSERT_EQ(InitializeFrame(""), 1);
    // The same handle as before, so the second call made no new window.
    EXPECT_EQ(HwndFrame(), frame);
    TerminateFrame();
    EXPECT_EQ(HwndFrame(), nullptr);
    // The handle was saved earlier because HwndFrame gives null by now; this shows that the window
    // was really destroyed and not just forgotten.
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(InitializeFrameTest, UsageSwitchShowsTheUsageBoxOnly) {
    // /? wins over the other switches: /ADMIN is on the line, yet no frame is made and no mode is
    // set.
    EXPECT_EQ(InitializeFrame("/? /ADMIN"), -1);
    EXPECT_EQ(HwndFrame(), nullptr);
    // Meaningful because TearDown clears the symbols, so no mode is left from the test before.
    EXPECT_EQ(Symbol("STF_MODE"), "");
    auto lines = answers::TraceLines();
    ASSERT_EQ(lines.size(), 1u);
    // A trace line holds the kind, caption, style, text, buttons and answer, with line breaks
    // written as a backslash and n. The style 64 is MB_OK with MB_ICONINFORMATION. Searching
    // backwards from position 0 asks whether the line starts with this text.
    EXPECT_EQ(lines[0].rfind("box|Setup|64|Setup switches:\\n\\n/ADMIN", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("|OK|unanswered"), std::string::npos) << lines[0];
}

TEST_F(InitializeFrameTest, HelpShowsTheProgramsSwitchesUnderItsTitle) {
    // Has to be set before the start that shows it. The program's own switches then come ahead of
    // the engine's in the box.
    SetCommandLineUsage("Program Title", "/U <record>\n      the program's own\n");
    EXPECT_EQ(InitializeFrame("/HELP"), -1);
    // The title and text outlive the test, so they are taken back before a later usage box can
    // show them.
    SetCommandLineUsage(nullptr, nullptr);
    auto lines = answers::TraceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("box|Program Title|64|Setup switches:\\n\\n/U <record>\\n", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("/ADMIN"), std::string::npos) << lines[0];
}

TEST_F(InitializeFrameTest, AnUnknownSwitchIsRefusedBeforeTheFrame) {
    // The outcome is kept for the whole process, so it is cleared here and again at the end.
    unattended::ResetForTests();
    // The line is judged as a whole before it takes effect: /ADMIN stands ahead of the unknown
    // word and still sets no mode.
    EXPECT_EQ(InitializeFrame("/ADMIN /BOGUS /EXITCODES"), 0);
    EXPECT_EQ(HwndFrame(), nullptr);
    EXPECT_EQ(Symbol("STF_MODE"), "") << "nothing was set up";
    EXPECT_EQ(unattended::CurrentOutcome(), unattended::Outcome::kBadCommandLine);
    // 1639 is the code Windows Installer uses for an invalid command line.
    EXPECT_EQ(unattended::RunExitCode(), 1639);
    auto lines = answers::TraceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the switch /BOGUS"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("/SILENT"), std::string::npos) << "the usage follows: " << lines[0];
    unattended::ResetForTests();
}

TEST_F(InitializeFrameTest, TerminateInstallClearsTheEngineData) {
    ASSERT_EQ(InitializeFrame(""), 1);
    ASSERT_TRUE(FSetSymbolValue("SOMETHING", "value"));
    TerminateInstall();
    // The caller's own symbol and the engine's STF_SRCDIR are both gone, so the clearing covers
    // the two alike.
    EXPECT_EQ(Symbol("SOMETHING"), "");
    EXPECT_EQ(Symbol("STF_SRCDIR"), "");
}

// Does without the fixture, whose SetUp would open the answers before the switches could.
TEST(InitializeFrameAnswers, AnswerAndTraceSwitchesOpenTheAnswers) {
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    // The blanks in both file names make the quotes around the switch values necessary.
    std::string answerFile = std::string(directory) + "engui switch answers.ini";
    std::string traceFile = std::string(directory) + "engui switch trace.txt";
    HANDLE file = CreateFileA(answerFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const char content[] = "[Answers]\r\n1=box|Question?|No\r\n";
    DWORD written = 0;
    // One byte less than the array, to leave its ending zero out of the file.
    WriteFile(file, content, sizeof content - 1, &written, nullptr);
    // Opened without sharing, so it must be closed before InitializeFrame can read it.
    CloseHandle(file);

    std::string line = "/ANSWERS=\"" + answerFile + "\" /TRACE=\"" + traceFile + "\"";
    ASSERT_EQ(InitializeFrame(line.c_str()), 1);
    EXPECT_TRUE(answers::Active());
    // The default button of this box is Yes, so No can only have come from the answer file.
    EXPECT_EQ(DoMsgBox("Question?", "Caption", MB_YESNO), IDNO);
    TerminateFrame();
    TerminateInstall();
    // The trace file is read back only after the answers are closed.
    answers::Close();

    char trace[512] = "";
    file = CreateFileA(traceFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The array is zeroed and one byte is held back, so the text stays terminated. The byte count
    // is reused and not looked at.
    ReadFile(file, trace, sizeof trace - 1, &written, nullptr);
    CloseHandle(file);
    // The 4 is MB_YESNO; the last field is the answer given.
    EXPECT_STREQ(trace, "box|Caption|4|Question?|No\r\n");
}

TEST(InitializeFrameAnswers, EmptyAnswersSwitchAnswersEveryBoxByDefault) {
    ASSERT_EQ(InitializeFrame("/ANSWERS="), 1);
    EXPECT_TRUE(answers::Active());
    // Without an entry the default button is taken. MB_DEFBUTTON2 makes that No; without it the
    // answer would be Yes.
    EXPECT_EQ(DoMsgBox("Anything?", "Caption", MB_YESNO | MB_DEFBUTTON2), IDNO);
    // No fixture cleans up after this test, so it ends the frame, the install and the answers
    // itself.
    TerminateFrame();
    TerminateInstall();
    answers::Close();
}

// --- The unattended run's switches ---------------------------------------------

struct UnattendedSwitchCase {
    const char* line;
    bool silent;
    bool strict;
    bool exitCodes;
    const char* record;
    const char* log;
};

class UnattendedSwitches : public ::testing::TestWithParam<UnattendedSwitchCase> {};

// The names must match in full, so "/SILENTLY /STRICTER /EXITCODES2" sets nothing, while lower
// case is accepted.
TEST_P(UnattendedSwitches, AreTakenFromTheCommandLine) {
    const UnattendedSwitchCase& c = GetParam();
    EngineSwitches s = ParseEngineSwitches(c.line);
    EXPECT_EQ(s.silent, c.silent) << c.line;
    // Independent of silent: "/silent /exitcodes" leaves it false.
    EXPECT_EQ(s.strict, c.strict) << c.line;
    EXPECT_EQ(s.exitCodes, c.exitCodes) << c.line;
    // A repeated switch replaces the earlier value: a.ini followed by b.ini gives b.ini.
    EXPECT_EQ(s.recordFile, c.record) << c.line;
    EXPECT_EQ(s.logFile, c.log) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnattendedSwitches,
    ::testing::Values(UnattendedSwitchCase{"", false, false, false, "", ""},
                      UnattendedSwitchCase{"/SILENT /STRICT /EXITCODES", true, true, true, "", ""},
                      UnattendedSwitchCase{"/silent /exitcodes", true, false, true, "", ""},
                      // A longer word is another switch, or none.
                      UnattendedSwitchCase{"/SILENTLY /STRICTER /EXITCODES2", false, false, false, "", ""},
                      UnattendedSwitchCase{"/RECORD=\"C:\\My Files\\answers.ini\" /LOG=C:\\deploy\\setup.log", false, false,
                                 false, "C:\\My Files\\answers.ini", "C:\\deploy\\setup.log"},
                      UnattendedSwitchCase{"/RECORD=a.ini /RECORD=b.ini", false, false, false, "b.ini", ""}),
    [](const ::testing::TestParamInfo<UnattendedSwitchCase>& info) { return harness::CaseName(info.index, info.param.line); });

}  // namespace

// Message formatting: width-padded string conversions in argument order,
// missing texts, the setup-error boxes and the log wrappers.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "engine/unattended/answers.h"
#include "product/messages.h"
#include "resources/resource.h"
#include "tests/harness/case_name.h"

namespace {

// Runs setup messages through formatting, error boxes and log, and checks the text that comes out
// at each end. The parameterised cases compare FormatSetupMessage with SetupMessage on the same
// arguments. The SetupErrors tests read back two temporary files: a log opened through the engine,
// and an unattended trace in which a box leaves a line of the form "box|caption|flags|text". The
// log is closed before it is read, while the trace is read while still open. The last test takes
// the log wrappers through two open and close rounds on one file.
std::string TempFile(const char* name) {
    char directory[MAX_PATH];
    GetTempPathA(MAX_PATH, directory);
    std::string path = std::string(directory) + name;
    DeleteFileA(path.c_str());
    return path;
}

// Binary mode keeps the "\r\n" line ends that the expected texts spell out. A file that cannot be
// opened also yields "", so an empty result does not tell a missing file from an empty one.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct FormatCase {
    UINT number;
    const char* a1;
    const char* a2;
    const char* expected;
};

class MessageFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MessageFormat, PadsByWidthAndTakesArgumentsInOrder) {
    const FormatCase& c = GetParam();
    char out[512];
    FormatSetupMessage(out, sizeof out, c.number, c.a1, c.a2);
    EXPECT_STREQ(c.expected, out);
    // The second path returns the shared buffer, which is as large as out here, so both calls have
    // the same room for the text.
    EXPECT_STREQ(c.expected, SetupMessage(c.number, c.a1, c.a2));
}

// The width pads on the left and never shortens: for "%2s" an empty version becomes two blanks,
// while "1.2" is already three characters long and stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, MessageFormat,
    ::testing::Values(
        // "%2s" with an empty version: two blanks where the version stands.
        FormatCase{MSG_VERSIONS, "4.5.0.01", "", "Versions: STNSETUP.MST 4.5.0.01.  STNSETUP.DLL   ."},
        FormatCase{MSG_VERSIONS, "4.5.0.01", "1.2", "Versions: STNSETUP.MST 4.5.0.01.  STNSETUP.DLL 1.2."},
        // A one-digit number for "%1s" is as it is; for "%2s" it gets a blank.
        FormatCase{MSG_INF_SECTION, "3", "Programs", "  Section #3:  Programs"},
        // An empty argument for "%1s" yields one blank.
        FormatCase{MSG_INITIALIZING, "", "", "Initializing  ."},
        FormatCase{MSG_NOT_COMPLETE_ERROR, "Setup system error", "",
                   "Setup system error.  Setup is not complete!"},
        FormatCase{MSG_ANSWER_YES, "", "", "  Answer is YES."},
        // Numbers without text.
        FormatCase{6, "x", "y", ""}, FormatCase{43, "", "", ""}, FormatCase{20000, "", "", ""}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        // The index goes into the name as well because three cases share the empty expected text.
        return harness::CaseName(info.index, info.param.expected);
    });

TEST(MessageFormat, NeverWritesPastTheBuffer) {
    char out[16];
    memset(out, 'x', sizeof out);
    std::string longArgument(600, 'a');
    char guard[8];
    memset(guard, 'g', sizeof guard);
    // Only 12 of the 16 bytes are offered. Eleven characters and the terminator fill out[0] to
    // out[11], so the 'x' in out[12] must survive.
    FormatSetupMessage(out, 12, MSG_INITIALIZING, longArgument.c_str());
    EXPECT_EQ(11u, strlen(out));
    EXPECT_EQ('x', out[12]);
    // The shared buffer holds 512 characters; a longer text is cut.
    EXPECT_EQ(511u, strlen(SetupMessage(MSG_INITIALIZING, longArgument.c_str())));
}

class SetupErrors : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = TempFile("messages_test.log");
        trace_ = TempFile("messages_test.trace");
        // The trace has to be open before a test shows a box, since the box lines are looked up in
        // it.
        answers::OpenUnattended(trace_);
        ASSERT_TRUE(FOpenLogFile(log_.c_str(), kLogNewFile));
    }
    // Some tests have closed the log themselves by now, so FCloseLogFile must bear being called on
    // a closed log.
    void TearDown() override {
        FCloseLogFile();
        answers::Close();
    }
    std::string log_;
    std::string trace_;
};

TEST_F(SetupErrors, LogTheTextBehindErrorAndShowItCaptionedSetupError) {
    EXPECT_EQ(IDOK, ShowSetupError(MSG_WINDOWS_TOO_OLD));
    EXPECT_EQ(IDOK, LogShowError(MSG_NOT_COMPLETE_ERROR, "Setup system error", ""));
    FCloseLogFile();
    EXPECT_EQ(
        "Error:  This software can only be installed on Windows version 3.1 or greater.\r\n"
        "Error:  Setup system error.  Setup is not complete!\r\n",
        ReadFile(log_));
    std::string trace = ReadFile(trace_);
    // 16 is MB_ICONHAND with the plain OK button. The box text lacks the "Error:  " prefix that
    // the log line carries.
    EXPECT_NE(std::string::npos, trace.find("box|Setup Error|16|This software can only be installed"));
}

TEST_F(SetupErrors, AskOffersAbortRetryIgnore) {
    AskSetupError(MSG_WINDOWS_TOO_OLD);
    // 18 is the same icon, 16, plus 2 for MB_ABORTRETRYIGNORE.
    EXPECT_NE(std::string::npos, ReadFile(trace_).find("box|Setup Error|18|"));
}

TEST_F(SetupErrors, MissingTextShowsAndLogsNothing) {
    EXPECT_EQ(0, ShowSetupError(6));
    // 5 is IDIGNORE: a question without a text counts as ignored, whereas ShowSetupError reports 0
    // for it.
    EXPECT_EQ(5, AskSetupError(289));
    FCloseLogFile();
    EXPECT_EQ("", ReadFile(log_));
    EXPECT_EQ(std::string::npos, ReadFile(trace_).find("box|"));
}

// The fixture opened the log with FOpenLogFile, not OpenSetupLog, so the wrapper's flag is still
// unset although the engine can write.
TEST_F(SetupErrors, ClosedLogSkipsScriptLinesButNotEngineLines) {
    // The log wrapper writes only while open; LogSetupMessage goes straight
    // to the engine whatever the flag says.
    EXPECT_FALSE(SetupLogOpen());
    EXPECT_EQ(0, WriteSetupLog("skipped"));
    LogSetupMessage(MSG_ANSWER_NO);
    FCloseLogFile();
    EXPECT_EQ("  Answer is NO.\r\n", ReadFile(log_));
}

TEST(SetupLog, OpenWriteCloseAppends) {
    answers::OpenUnattended();
    std::string log = TempFile("messages_test_wrappers.log");
    OpenSetupLog(log.c_str(), kLogAppend);
    EXPECT_TRUE(SetupLogOpen());
    EXPECT_NE(0, WriteSetupLog("first"));
    CloseSetupLog();
    EXPECT_FALSE(SetupLogOpen());
    // Opening again in append mode must keep "first"; the blank line then accounts for the second
    // "\r\n" in a row.
    OpenSetupLog(log.c_str(), kLogAppend);
    WriteSetupLogBlank();
    WriteSetupLog("second");
    CloseSetupLog();
    EXPECT_EQ("first\r\n\r\nsecond\r\n", ReadFile(log));
    answers::Close();
}

}  // namespace

// End-to-end: input far beyond the program's buffers ends the run normally
// (exit code 0, no crash and no hang); a long command line is read whole, one
// that cannot be read is refused, and input that exhausts memory ends as a
// reported error.
#include <gtest/gtest.h>

#include <functional>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

// One row of the parameterized test. The function runs before the program starts, so it can shape
// the server's files and the command line, and it returns the answers that lead that case to its
// end.
struct BadInput {
    const char* name;
    // Edits the server and the run; returns the answers the run needs.
    std::function<AnswerFile(SampleServer&, SetupRun&)> prepare;
};

AnswerFile ExitAnswers() { return AnswerFile().ExitFromOptionsDialog(); }

// Each round appends "word", the length so far and a blank, and the last cut makes the size exact:
// Words(12) joins "word0 " and "word6 ". The blanks split the text into many arguments instead of
// one huge one.
std::string Words(size_t length) {
    std::string text;
    while (text.size() < length) text += "word" + std::to_string(text.size()) + " ";
    return text.substr(0, length);
}

const BadInput kCases[] = {
    {"CommandLineOfSeveralThousandCharacters",
     [](SampleServer&, SetupRun& run) {
         run.Arguments(Words(5000));
         return ExitAnswers();
     }},
    {"UninstallPathLongerThan259Characters",
     [](SampleServer&, SetupRun& run) {
         // 3 + 300 + 13 = 316 characters, beyond the 259 that a MAX_PATH buffer holds besides its
         // terminating null.
         run.Uninstall("C:\\" + std::string(300, 'r') + "\\rvwunins.tal");
         return AnswerFile().Box("Are you sure you want to uninstall Ravelin Zozuver?", "No");
     }},
    {"UnquotedUninstallPathLongerThan259Characters",
     [](SampleServer&, SetupRun& run) {
         // No quotes and no blank, so the 403 characters after /U form a single word.
         run.Arguments("/U C:\\" + std::string(400, 'u'));
         return AnswerFile().Box("Are you sure you want to uninstall Ravelin Zozuver?", "No");
     }},
    {"SettingsWith300CharacterValues",
     [](SampleServer& server, SetupRun&) {
         for (const char* key : {"Title", "ApplicationName", "GroupName", "BillBoard"}) {
             server.Setting("Setup", key, std::string(300, 'T'));
         }
         server.Setting("Special Section", "RVW", std::string(300, 'S'));
         // Here the key is the long part, while the line before has the long value; both sides of
         // the equals sign are covered.
         server.Setting("Special Section", std::string(300, 'K'), "Programs");
         server.Setting("Description", "Programs", std::string(300, 'D'));
         return ExitAnswers();
     }},
    {"InfWithLinesFarLongerThan255Characters",
     [](SampleServer& server, SetupRun&) {
         std::string longField(900, 'f');
         // The two lines go directly below the section header, ahead of the entries already there:
         // first one oversized field, then 1200 commas with nothing but empty fields.
         server.InfReplace("[Programs\\Designer\\@Windows]\r\n",
                           "[Programs\\Designer\\@Windows]\r\n1," + longField + ",,,,,,,,,,,,,,4096,\r\n" +
                               std::string(1200, ',') + "\r\n");
         // Section name and number are both too long: 600 digits fit no integer type.
         server.InfAppend("\r\n[" + std::string(700, 'P') + "\\@Windows]\r\n1,x.dll,,,,,,,,,,,,,," +
                          std::string(600, '7') + ",\r\n");
         server.InfAppend("\r\n[@Always]\r\nReadme = 1," + std::string(800, 'r') + ".txt,,,,,,,,,,,,,,1,\r\n");
         return ExitAnswers();
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput. Without it a failure would print the struct as raw bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

}  // namespace

TEST_P(BadInputTest, TheRunEndsNormally) {
    SampleServer server = SampleServer::LayOut();
    SetupRun run = server.Setup();
    // Must come before Run(), because it changes both the server and the run.
    AnswerFile answers = GetParam().prepare(server, run);
    RunResult result = run.Answers(answers).TimeoutSeconds(90).Run();
    EXPECT_ENDED_NORMALLY(result);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

namespace {

// Nothing is put between the two parts, so WindowsDirectory() has to end in a backslash.
std::string StatusFile() { return WindowsDirectory() + "rvssetup.ini"; }
std::string Result(const char* key) { return IniValue(StatusFile(), "Unattended", key); }

// A path of about `length` characters below C:\e2e, in directories of 60.
std::string LongPath(const std::string& stem, size_t length, const std::string& name) {
    std::string path = "C:\\e2e\\" + stem;
    while (path.size() + name.size() + 62 < length) path += "\\" + std::string(60, 'd');
    // Fills up to the exact length. Each round of the loop adds 61 characters and starts only with
    // more than 62 to spare, so after a round at least one 'n' is left to add. For "log", 250 and
    // ".log" the path grows 10, 71, 132, 193; then a backslash, 52 'n' and ".log" give 250. The
    // caller must ask for a length at least 2 above the prefix, stem and name together, or the
    // unsigned subtraction wraps.
    path += "\\" + std::string(length - path.size() - name.size() - 1, 'n');
    return path + name;
}

}  // namespace

// The engine's switches after a long /LOG= path still count: the command
// line is read whole.
TEST(LongCommandLine, ASilentInstallationOf600CharactersRunsToItsEnd) {
    SampleServer server = SampleServer::LayOut();
    // Both paths stay below MAX_PATH, so the files can be opened; only the line as a whole is
    // long.
    std::string log = LongPath("log", 250, ".log");
    std::string answers = LongPath("answers", 240, ".ini");
    AnswerFile::WholeInstallation().Write(answers);
    SetupRun run = server.Setup().Arguments("/LOG=\"" + log + "\" /SILENT /EXITCODES /ANSWERS=\"" + answers + "\"");
    RunResult result = run.TimeoutSeconds(120).Run();
    // Guards the premise of the test: the arguments alone make 528 characters, so the rest must
    // come from the other parts of the recorded line.
    ASSERT_GE(result.commandLine.size(), 600u);
    ASSERT_ENDED_NORMALLY(result);
    EXPECT_TRUE(result.DialogShown(750)) << result.Describe();
    EXPECT_EQ(Result("Result"), "Success");
    // This switch stands last, behind the long log path, so a line cut short would lose it or
    // shorten its value.
    EXPECT_EQ(Result("Answers"), answers);
    EXPECT_NE(FileText(log).find("File installation is complete."), std::string::npos) << FileText(log);
}

struct OpenQuoteCase {
    const char* name;
    const char* arguments;  // after /SILENT /EXITCODES /LOG=
    // Ends at the first blank even inside the open quote: "C:\My Setup\..." is named only up to
    // "My", while the uninstall path has no blank and is named whole.
    const char* word;       // the word the refusal names
};

class OpenQuote : public ::testing::TestWithParam<OpenQuoteCase> {};

TEST_P(OpenQuote, IsRefusedWith1639AndNothingStarts) {
    SampleServer server = SampleServer::LayOut();
    const OpenQuoteCase& c = GetParam();
    RunResult result = server.Setup()
                           .Answers(AnswerFile::WholeInstallation())
                           .Arguments(std::string("/SILENT /EXITCODES /LOG=C:\\e2e\\quote.log ") + c.arguments)
                           .TimeoutSeconds(60)
                           .Run();
    // Only finished is asserted, since a refusal ends with a nonzero exit code.
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 1639u) << result.Describe();
    EXPECT_EQ(Result("Result"), "Error");
    EXPECT_EQ(Result("ExitCode"), "1639");
    std::string reason = "Setup cannot read its command line: the quote in " + std::string(c.word) + " is never closed";
    // rfind with position 0 matches only at the start, so the value may go on after the reason.
    EXPECT_EQ(Result("Refused").rfind(reason, 0), 0u) << Result("Refused");
    EXPECT_NE(FileText("C:\\e2e\\quote.log").find(reason), std::string::npos) << FileText("C:\\e2e\\quote.log");
    EXPECT_TRUE(result.FindBox(reason)) << result.Describe();
    EXPECT_FALSE(result.DialogShown(750)) << result.Describe();
    EXPECT_TRUE(result.log.empty()) << "a setup log was begun:\n" << result.log;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OpenQuote,
    ::testing::Values(OpenQuoteCase{"InAnEngineSwitch", "/INF=\"C:\\My Setup\\STNFILES.INF", "/INF=\"C:\\My"},
                      OpenQuoteCase{"InTheUninstallPath", "/U \"C:\\windows\\Ravelin\\rvwunins.tal",
                                    "\"C:\\windows\\Ravelin\\rvwunins.tal"}),
    [](const ::testing::TestParamInfo<OpenQuoteCase>& info) { return std::string(info.param.name); });

// A section header of 70,001 backslashes exhausts the memory of the section
// tree: the run ends as a reported error, not as an uncaught exception.
TEST(ExhaustedMemory, AHeaderOf70001BackslashesEndsWith1603AndALog) {
    SampleServer server = SampleServer::LayOut();
    // The appended section is the only change to the INF; the answers are those of a whole
    // installation.
    server.InfAppend("\r\n[" + std::string(70001, '\\') + "]\r\n1,x.dll,,,,,,,,,,,,,,1,\r\n");
    RunResult result = server.Setup()
                           .Answers(AnswerFile::WholeInstallation())
                           .Arguments("/SILENT /EXITCODES /LOG=C:\\e2e\\memory.log")
                           .TimeoutSeconds(120)
                           .Run();
    ASSERT_TRUE(result.finished) << result.Describe();
    EXPECT_EQ(result.exitCode, 1603u) << result.Describe();
    EXPECT_EQ(Result("Result"), "Error");
    EXPECT_NE(Result("Operation").find("out of memory"), std::string::npos) << Result("Operation");
    // The status file holds the error code as decimal text, hence the conversion.
    EXPECT_EQ(Result("WindowsError"), std::to_string(ERROR_NOT_ENOUGH_MEMORY));
    std::string log = FileText("C:\\e2e\\memory.log");
    EXPECT_NE(log.find("out of memory"), std::string::npos) << log;
    EXPECT_TRUE(result.FindBox("Setup system error")) << result.Describe();
}

// End-to-end: input far beyond the program's buffers ends the run normally
// (exit code 0, no crash and no hang).
#include <gtest/gtest.h>

#include <functional>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

struct BadInput {
    const char* name;
    // Edits the server and the run; returns the answers the run needs.
    std::function<AnswerFile(SampleServer&, SetupRun&)> prepare;
};

AnswerFile ExitAnswers() { return AnswerFile().ExitFromOptionsDialog(); }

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
         run.Uninstall("C:\\" + std::string(300, 'r') + "\\rvwunins.tal");
         return AnswerFile().Box("Are you sure you want to uninstall Ravelin Zozuver?", "No");
     }},
    {"UnquotedUninstallPathLongerThan259Characters",
     [](SampleServer&, SetupRun& run) {
         run.Arguments("/U C:\\" + std::string(400, 'u'));
         return AnswerFile().Box("Are you sure you want to uninstall Ravelin Zozuver?", "No");
     }},
    {"SettingsWith300CharacterValues",
     [](SampleServer& server, SetupRun&) {
         for (const char* key : {"Title", "ApplicationName", "GroupName", "BillBoard"}) {
             server.Setting("Setup", key, std::string(300, 'T'));
         }
         server.Setting("Special Section", "RVW", std::string(300, 'S'));
         server.Setting("Special Section", std::string(300, 'K'), "Programs");
         server.Setting("Description", "Programs", std::string(300, 'D'));
         return ExitAnswers();
     }},
    {"InfWithLinesFarLongerThan255Characters",
     [](SampleServer& server, SetupRun&) {
         std::string longField(900, 'f');
         server.InfReplace("[Programs\\Designer\\@Windows]\r\n",
                           "[Programs\\Designer\\@Windows]\r\n1," + longField + ",,,,,,,,,,,,,,4096,\r\n" +
                               std::string(1200, ',') + "\r\n");
         server.InfAppend("\r\n[" + std::string(700, 'P') + "\\@Windows]\r\n1,x.dll,,,,,,,,,,,,,," +
                          std::string(600, '7') + ",\r\n");
         server.InfAppend("\r\n[@Always]\r\nReadme = 1," + std::string(800, 'r') + ".txt,,,,,,,,,,,,,,1,\r\n");
         return ExitAnswers();
     }},
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

}  // namespace

TEST_P(BadInputTest, TheRunEndsNormally) {
    SampleServer server = SampleServer::LayOut();
    SetupRun run = server.Setup();
    AnswerFile answers = GetParam().prepare(server, run);
    RunResult result = run.Answers(answers).TimeoutSeconds(90).Run();
    EXPECT_ENDED_NORMALLY(result);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

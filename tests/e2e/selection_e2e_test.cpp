// End-to-end: the options dialog 750 and the custom installation options
// dialog 300 in a real run of setup.exe, answered as a user would, up to the
// copy, whose files follow the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/harness.h"

using namespace harness;

namespace {

const char kConfirmExit[] = "Do you want to exit Setup?";
const char kNotComplete[] = "You have chosen to terminate Setup prematurely.*";
const char kSampleTitle[] = "Ravelin Zozuver Work Station Setup";
const char kBtrieveWarning[] =
    "Ravelin Zozuver requires Btrieve connectivity in order to use older version of Ravelin Dictionaries (dct). "
    "If it is not installed, Ravelin Zozuver will not be able to read the old Ravelin Dictionaries.";
const char kEssentialWarning[] =
    "This component is an essential part of the application. If it is not installed, the application will not "
    "run properly.";

// The top level of the sample's dialog 300, in list order; entry k has the
// check box 402 + k. Sections whose only class a workstation does not
// install ("Truegrid", "Workstation Image") are not offered.
const std::vector<std::string> kTopLevel = {"Bar Code Fonts", "Btrieve",  "Charts",      "Data Access",
                                            "Database Engine", "Help",     "ODBC",        "OLE Support",
                                            "Programs",        "Report Control"};

std::string CheckBoxOf(const std::string& section) {
    for (size_t k = 0; k < kTopLevel.size(); ++k) {
        if (kTopLevel[k] == section) return std::to_string(402 + k);
    }
    ADD_FAILURE() << section << " is not on the top level";
    return "0";
}

// Index of the first line equal to `line` at or after `from`; npos if none.
size_t Find(const std::vector<std::string>& lines, const std::string& line, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i] == line) return i;
    }
    return std::string::npos;
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    size_t n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

// The log lists the INF's optional sections (those dialog 300 offers),
// numbered from 1, after the INF's path.
TEST(InfReading, LogsTheOptionalSectionsNumberedFromOne) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup().Answers(AnswerFile().ExitFromOptionsDialog()).Run();
    ASSERT_ENDED_NORMALLY(result);

    std::vector<std::string> lines = result.LogLines();
    size_t inf = 0;
    while (inf < lines.size() && lines[inf].rfind("INF file is: ", 0) != 0) ++inf;
    ASSERT_LT(inf + kTopLevel.size(), lines.size()) << result.Describe();
    std::vector<std::string> logged(lines.begin() + inf + 1, lines.begin() + inf + 1 + kTopLevel.size() + 1);
    std::vector<std::string> expected;
    for (size_t k = 0; k < kTopLevel.size(); ++k) {
        expected.push_back("  Section #" + std::to_string(k + 1) + ":  " + kTopLevel[k]);
    }
    expected.push_back("");  // and no further section
    EXPECT_EQ(logged, expected) << result.Describe();
}

TEST(OptionsDialog, ExitAnsweredNoShowsTheDialogAgainAndContinueGoesOn) {
    SampleServer server = SampleServer::LayOut();
    RunResult result = server.Setup()
                           .Answers(AnswerFile()
                                        .Dialog(750, "click 2")
                                        .Box(kConfirmExit, "No")
                                        .Dialog(750, "click 1")
                                        .Dialog(300, "click 2")
                                        .Box(kConfirmExit, "Yes")
                                        .Box(kNotComplete, "OK"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);

    std::vector<std::string> lines = result.LogLines();
    size_t start = Find(lines, "Starting Work Station Setup Options dialog.");
    ASSERT_NE(start, std::string::npos) << result.Describe();
    EXPECT_EQ(lines[start - 1], "");
    size_t exit = Find(lines, "Exit button was pressed.", start);
    ASSERT_NE(exit, std::string::npos) << result.Describe();
    EXPECT_EQ(lines[exit + 1], kConfirmExit);
    EXPECT_EQ(lines[exit + 2], "  Answer is NO.");
    // The same dialog is shown again; Continue leads to dialog 300.
    size_t cont = Find(lines, "Continue button was pressed.", exit);
    ASSERT_NE(cont, std::string::npos) << result.Describe();
    EXPECT_TRUE(result.DialogShown(300)) << result.Describe();
    // Exit in dialog 300 asks the same question; Yes ends the run.
    size_t exit300 = Find(lines, "Exit button was pressed.", cont);
    ASSERT_NE(exit300, std::string::npos) << result.Describe();
    EXPECT_EQ(lines[exit300 + 1], kConfirmExit);
    EXPECT_EQ(lines[exit300 + 2], "  Answer is YES.");
    EXPECT_TRUE(result.LogContains("Setup was NOT completed.")) << result.Describe();
    EXPECT_FALSE(result.LogContains("Starting file copying.")) << result.Describe();
}

TEST(CustomOptionsDialog, UntickedSectionWarnsGoesBackAndForthAndIsLeftOutOfTheCopy) {
    SampleServer server = SampleServer::LayOut();
    const std::string btrieve = CheckBoxOf("Btrieve");
    RunResult result = server.Setup()
                           .Answers(AnswerFile()
                                        .Dialog(750, "click 1")
                                        .Dialog(300, "uncheck " + btrieve + "; click 305")
                                        .Box(kBtrieveWarning, "OK")
                                        .Dialog(750, "click 1")
                                        .Dialog(300, "click 1"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);

    // The warning box: over dialog 300, captioned with the Title, OK with
    // the exclamation mark.
    std::optional<TraceBox> warning = result.FindBox(kBtrieveWarning);
    ASSERT_TRUE(warning) << result.Describe();
    EXPECT_EQ(warning->caption, kSampleTitle);
    EXPECT_EQ(warning->flags, 48u);
    EXPECT_EQ(warning->answer, "OK");

    std::vector<std::string> lines = result.LogLines();
    size_t deselected = Find(lines, "     Btrieve de-selected.");
    ASSERT_NE(deselected, std::string::npos) << result.Describe();
    EXPECT_EQ(lines[deselected + 1], "");
    EXPECT_EQ(lines[deselected + 2], kBtrieveWarning);
    // Back leads to a new options dialog, which costs and logs anew.
    size_t again = Find(lines, "Starting Work Station Setup Options dialog.", deselected);
    ASSERT_NE(again, std::string::npos) << result.Describe();
    EXPECT_EQ(Count(lines, "Starting Work Station Setup Options dialog."), 2u);

    // Continue in dialog 300 logs the chosen sections, Btrieve left out.
    size_t cont = Find(lines, "Continue button was pressed.", again);
    cont = Find(lines, "Continue button was pressed.", cont + 1);
    ASSERT_NE(cont, std::string::npos) << result.Describe();
    std::vector<std::string> chosen;
    for (size_t i = cont + 1; i < lines.size() && !lines[i].empty(); ++i) {
        if (lines[i][0] != ' ') chosen.push_back(lines[i]);
    }
    std::vector<std::string> expected = kTopLevel;
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(chosen, expected) << result.Describe();
    EXPECT_NE(Find(lines, "    Designer", cont), std::string::npos) << result.Describe();

    // The copy follows the selection: Btrieve's library stays out of the
    // system directory, while a selected one of the same class is there.
    EXPECT_TRUE(result.LogContains("Starting file copying.")) << result.Describe();
    EXPECT_FALSE(FileExists(JoinPath(SystemDirectory(), "wbtrv32.dll"))) << result.Describe();
    EXPECT_TRUE(FileExists(JoinPath(SystemDirectory(), "rvchrt32.dll"))) << result.Describe();
}

TEST(CustomOptionsDialog, ChangeOptionDescendsBackClimbsAndTheEssentialSectionWarns) {
    SampleServer server = SampleServer::LayOut();
    const std::string programs = CheckBoxOf("Programs");
    // Programs holds Designer (entry 0) and Query (entry 1).
    RunResult result = server.Setup()
                           .Answers(AnswerFile()
                                        .Dialog(750, "click 1")
                                        .Dialog(300, "select 401 " + std::to_string(std::stoi(programs) - 402) +
                                                         "; click 308; uncheck 403; uncheck 402; check 402; "
                                                         "click 305; click 1")
                                        .Box(kEssentialWarning, "OK"))
                           .Run();
    ASSERT_ENDED_NORMALLY(result);

    std::vector<std::string> lines = result.LogLines();
    size_t query = Find(lines, "     Query de-selected.");
    ASSERT_NE(query, std::string::npos) << result.Describe();
    size_t designer = Find(lines, "     Designer de-selected.", query);
    ASSERT_NE(designer, std::string::npos) << result.Describe();
    EXPECT_EQ(lines[designer + 2], kEssentialWarning);
    EXPECT_NE(Find(lines, "     Designer selected.", designer), std::string::npos) << result.Describe();
    std::optional<TraceBox> warning = result.FindBox(kEssentialWarning);
    ASSERT_TRUE(warning) << result.Describe();
    EXPECT_EQ(warning->flags, 48u);
    // The query designer's library is not copied for itself; the designer's is.
    size_t cont = Find(lines, "Continue button was pressed.", designer);
    ASSERT_NE(cont, std::string::npos) << result.Describe();
    size_t programsLine = Find(lines, "Programs", cont);
    ASSERT_NE(programsLine, std::string::npos) << result.Describe();
    EXPECT_EQ(lines[programsLine + 1], "    Designer");
    EXPECT_NE(lines[programsLine + 2], "    Query");
}

}  // namespace

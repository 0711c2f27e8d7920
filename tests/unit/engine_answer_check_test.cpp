// The answer-file check: every entry that cannot be replayed is named
// with the reason, before anything changes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "engine/unattended/answers.h"
#include "tests/harness/files.h"
#include "tests/harness/paths.h"

namespace {

// The name is appended as it stands, so the harness directory has to end in a separator.
std::string TempPath(const char* name) { return harness::TempDirectory() + name; }

// One answer file and the full list of problems it must yield. The name becomes part of the test's
// name, so it has to be unique and limited to letters, digits and underscores.
struct CheckCase {
    const char* name;
    const char* file;
    std::vector<std::string> problems;
};

class AnswerCheck : public ::testing::TestWithParam<CheckCase> {};

// Each case writes its INF and answer file under the same two names, so the cases must not run at
// the same time in one temporary directory.
TEST_P(AnswerCheck, NamesEachEntryThatCannotBeReplayedAndWhy) {
    std::string inf = TempPath("check.inf");
    // The tick and untick actions name these sections without their last \@ part:
    // programs\designer finds Programs\Designer\@Windows, whatever the case of its letters.
    harness::WriteTextFile(inf, "[Programs\\Designer\\@Windows]\r\nfile1\r\n[Bar Code Fonts\\@Font]\r\n[@Always]\r\n");
    std::string file = TempPath("check-answers.ini");
    harness::WriteTextFile(file, GetParam().file);
    // Dialog 0 (one the trace cannot name) has no template to check its
    // controls against; this test program has no dialog templates at all.
    EXPECT_EQ(answers::CheckAnswerFile(file, inf), GetParam().problems);
}

INSTANTIATE_TEST_SUITE_P(
    Files, AnswerCheck,
    ::testing::Values(
        CheckCase{"Replayable",
                  "; a comment\r\n[Other]\r\nanything at all\r\n[Answers]\r\n"
                  "1=box|Setup is complete.*|No\r\n2=box|a|b|7\r\n3=dialog|0|click 1; text 5 \"a; b\"; key RETURN\r\n"
                  "5=dialog|0|untick programs\\designer; tick Bar Code Fonts; select 3 2; close\r\n"
                  "6=dialog|0|wait 1500; WAIT 0; wait 60000; click 1\r\n",
                  {}},
        CheckCase{"Empty", "", {}},
        CheckCase{"Malformed",
                  "[Answers]\r\nno equals sign\r\nx=box|a|OK\r\n1=box a OK\r\n2=box|no button\r\n3=window|0|click 1\r\n",
                  {"line 2: \"no equals sign\" is not N=<entry>", "line 3: \"x=box|a|OK\" is not N=<entry>",
                   "entry 1: not of the form box|<text>|<button> or dialog|<id>|<actions>",
                   "entry 2: a box entry needs |<button> after its text",
                   "entry 3: \"window\" is neither box nor dialog"}},
        CheckCase{"Duplicate", "[Answers]\r\n1=box|a|OK\r\n1=box|b|OK\r\n01=box|c|OK\r\n",
                  {"entry 1: the number is given twice", "entry 01: the number is given twice"}},
        CheckCase{"Buttons", "[Answers]\r\n1=box|a|Maybe\r\n2=box|a|12\r\n3=box|a|11\r\n",
                  {"entry 1: \"Maybe\" is no button of a box", "entry 2: \"12\" is no button of a box"}},
        CheckCase{"Dialogs", "[Answers]\r\n1=dialog|750|click 1\r\n2=dialog|x|click 1\r\n",
                  {"entry 1: setup has no dialog 750", "entry 2: \"x\" is no dialog number"}},
        CheckCase{"Actions",
                  "[Answers]\r\n1=dialog|0|press 1; click; click x; select 3; key F5; close 2; click 1 2; "
                  "untick Programs\\Query; tick\r\n",
                  {"entry 1: action \"press 1\": unknown action \"press\"", "entry 1: action \"click\" needs a control id",
                   "entry 1: action \"click x\" needs a control id", "entry 1: action \"select 3\" needs an entry index",
                   "entry 1: action \"key F5\" names no key this replay knows",
                   "entry 1: action \"close 2\" takes nothing after it",
                   "entry 1: action \"click 1 2\" takes nothing after the control id",
                   "entry 1: action \"untick Programs\\Query\": no section \"Programs\\Query\" in the INF",
                   "entry 1: action \"tick\" names no section"}},
        CheckCase{"Waits", "[Answers]\r\n1=dialog|0|wait; wait x; wait 60001; wait -1\r\n",
                  {"entry 1: action \"wait\" needs a number of milliseconds up to 60000",
                   "entry 1: action \"wait x\" needs a number of milliseconds up to 60000",
                   "entry 1: action \"wait 60001\" needs a number of milliseconds up to 60000",
                   "entry 1: action \"wait -1\" needs a number of milliseconds up to 60000"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(AnswerCheck, AFileThatCannotBeReadIsRefused) {
    std::vector<std::string> problems = answers::CheckAnswerFile(TempPath("no-such-answers.ini"), "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot be read"), std::string::npos) << problems[0];
}

}  // namespace

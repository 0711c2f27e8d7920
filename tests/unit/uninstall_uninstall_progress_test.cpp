// The uninstall's progress file: what a killed uninstall journalled is read
// back whole lines only, and a count it was about to lower is told lowered or
// not by its present value, so that the next uninstall never lowers it twice.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "engine/journal.h"
#include "tests/harness/harness.h"
#include "uninstall/uninstall_progress.h"

using namespace harness;

namespace {

const char kCount[] = "Software\\ODBC\\ODBCINST.INI\\ODBC Core|UsageCount";
const char kHeader[] = "P|1|C:\\Ravelin\\rvwunins.tal\n";

struct JudgeCase {
    const char* name;
    std::string lines;  // after the header (empty: no file at all)
    int occurrence;
    unsigned long present;
    CountLowering expected;
};

void PrintTo(const JudgeCase& c, std::ostream* out) { *out << c.name; }

class ProgressFileTest : public ::testing::Test {
protected:
    void TearDown() override { AbandonUninstallProgressForTests(); }
    ScratchDirectory directory_{"progress"};
    std::string record_ = JoinPath(directory_.Path(), "rvwunins.tal");
    std::string progress_ = UninstallProgressPath(record_.c_str());
};

class JudgedLowering : public ProgressFileTest, public ::testing::WithParamInterface<JudgeCase> {};

TEST_P(JudgedLowering, FollowsTheLinesAndThePresentValue) {
    const JudgeCase& c = GetParam();
    if (!c.lines.empty()) WriteTextFile(progress_, kHeader + c.lines);
    UninstallProgress progress = ReadUninstallProgress(progress_.c_str());
    EXPECT_EQ(progress.found, !c.lines.empty());
    EXPECT_EQ(JudgeLowering(progress, kCount, c.occurrence, c.present), c.expected);
}

// Lines as the progress file has them (the count's own '|' escaped).
const std::string kLowering = JournalLine({"L", kCount, "1", "5"});
std::string WithoutLineFeed(std::string line) {
    line.pop_back();
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JudgedLowering,
    ::testing::Values(
        JudgeCase{"NoProgressFile", "", 1, 5, CountLowering::kNotJournalled},
        JudgeCase{"LastLineCountUnchanged", kLowering, 1, 5, CountLowering::kNotDone},
        JudgeCase{"LastLineCountLowered", kLowering, 1, 4, CountLowering::kDone},
        JudgeCase{"LastLineCountChangedSince", kLowering, 1, 8, CountLowering::kDone},
        JudgeCase{"FollowedByALaterLine", kLowering + "S|registrations\n", 1, 5, CountLowering::kDone},
        // The kill cut the line short: the lowering after it was not begun.
        JudgeCase{"PartialLastLine", "S|files\n" + WithoutLineFeed(kLowering), 1, 5,
                  CountLowering::kNotJournalled},
        JudgeCase{"AnotherOccurrence", kLowering, 2, 4, CountLowering::kNotJournalled},
        JudgeCase{"NameInOtherCase",
                  JournalLine({"L", "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC CORE|usagecount", "1", "5"}), 1, 4,
                  CountLowering::kDone}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

}  // namespace

// A resumed run cuts the killed run's partial line off before it appends, and
// writes a lowering it makes again, so that a second kill right after it is
// told apart from one before it.
TEST_F(ProgressFileTest, AResumedRunGoesOnFromTheWholeLines) {
    WriteTextFile(progress_, std::string(kHeader) + "S|registrations\n" + kLowering +
                                 "A|C:\\WINDOWS\\SYSTEM\\rvxlat32.dll|1|6|asked\n" + "L|HKLM cut sh");
    ASSERT_TRUE(BeginUninstallProgress(record_.c_str()));
    EXPECT_TRUE(StepFinishedBefore(UninstallStep::kRegistrations));
    EXPECT_FALSE(StepFinishedBefore(UninstallStep::kFiles));
    const UninstallProgress::Answer* answer = EarlierSharedFileAnswer("c:\\windows\\system\\RVXLAT32.DLL", 1);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->answer, 6);
    EXPECT_TRUE(answer->asked);
    EXPECT_EQ(EarlierSharedFileAnswer("c:\\windows\\system\\RVXLAT32.DLL", 2), nullptr);
    // Followed by the answer line: lowered before, held back now.
    EXPECT_FALSE(MayLowerCountOccurrence(kCount, 1, 5));
    EXPECT_TRUE(MayLowerCountOccurrence("Software\\Borland\\Database Engine|UseCount", 1, 3));
    AbandonUninstallProgressForTests();  // killed before the engine's count was lowered

    std::string text = ReadTextFile(progress_).value_or("");
    EXPECT_EQ(text.find("cut sh"), std::string::npos) << text;
    UninstallProgress killed = ReadUninstallProgress(progress_.c_str());
    EXPECT_EQ(JudgeLowering(killed, "Software\\Borland\\Database Engine|UseCount", 1, 3), CountLowering::kNotDone);

    // The next run lowers it, journalled again, and is killed at once.
    ASSERT_TRUE(BeginUninstallProgress(record_.c_str()));
    EXPECT_TRUE(MayLowerCountOccurrence("Software\\Borland\\Database Engine|UseCount", 1, 3));
    AbandonUninstallProgressForTests();
    UninstallProgress again = ReadUninstallProgress(progress_.c_str());
    EXPECT_EQ(JudgeLowering(again, "Software\\Borland\\Database Engine|UseCount", 1, 2), CountLowering::kDone);
    EXPECT_EQ(JudgeLowering(again, "Software\\Borland\\Database Engine|UseCount", 1, 3), CountLowering::kNotDone);
}

// The gate counts each name's lowerings: the second lowering of a count in
// one uninstall (a second run of the record) is its own.
TEST_F(ProgressFileTest, TheGateCountsTheOccurrencesOfEachCount) {
    ASSERT_FALSE(BeginUninstallProgress(record_.c_str()));
    EXPECT_TRUE(MayLowerJournalledCount(kCount, 3));
    EXPECT_TRUE(MayLowerJournalledCount(kCount, 2));
    AbandonUninstallProgressForTests();
    UninstallProgress progress = ReadUninstallProgress(progress_.c_str());
    ASSERT_TRUE(progress.found);
    EXPECT_EQ(JudgeLowering(progress, kCount, 1, 3), CountLowering::kDone);
    EXPECT_EQ(JudgeLowering(progress, kCount, 2, 2), CountLowering::kNotDone);
    EXPECT_EQ(JudgeLowering(progress, kCount, 2, 1), CountLowering::kDone);
    EXPECT_EQ(JudgeLowering(progress, kCount, 3, 1), CountLowering::kNotJournalled);
}

// A completed uninstall removes its progress file.
TEST_F(ProgressFileTest, EndRemovesTheFile) {
    BeginUninstallProgress(record_.c_str());
    NoteStepFinished(UninstallStep::kFiles);
    ASSERT_TRUE(FileExists(progress_));
    EndUninstallProgress();
    EXPECT_FALSE(FileExists(progress_));
}

// A progress file that can be read but not written (another program holds
// it, sharing only reads): the run goes on unjournalled, yet what the killed
// run did still holds.
TEST_F(ProgressFileTest, AnUnwritableFileStillTellsWhatWasDone) {
    WriteTextFile(progress_, kHeader + kLowering + "S|registrations\n");
    HANDLE holder = CreateFileA(progress_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(BeginUninstallProgress(record_.c_str()));
    EXPECT_FALSE(UninstallProgressOpen());
    EXPECT_TRUE(StepFinishedBefore(UninstallStep::kRegistrations));
    EXPECT_FALSE(MayLowerCountOccurrence(kCount, 1, 4));
    EXPECT_FALSE(MayLowerJournalledCount(kCount, 4));
    EXPECT_TRUE(MayLowerJournalledCount(kCount, 4)) << "its second lowering was not begun";
    CloseHandle(holder);
}

// Repeated runs into one install record: SectionInstalled is never lowered
// by a later run, and the runs that raised the ODBC and database engine
// counts are counted, also on top of a record that has no such count yet.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/harness/harness.h"
#include "uninstall/raised_counts.h"

using namespace harness;

namespace {

struct StateCase {
    const char* name;
    const char* record;  // the record before the run ("" for none)
    const char* key;
    bool installedNow;
    const char* sectionInstalled;  // afterwards
    const char* raised;            // RaisedCounts afterwards ("" for none)
    int raises;                    // RecordedRaises afterwards
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

class SectionState : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override {
        MakeDirectories("C:\\raisedtest");
        harness::RemoveFile(record_);
        if (*GetParam().record) WriteTextFile(record_, GetParam().record);
    }
    std::string record_ = "C:\\raisedtest\\rvwunins.tal";
};

// The record of one run of today's format: ODBC and BDE installed, the
// control not.
const char kOneRunRecord[] =
    "[Info]\r\nTargetDir=C:\\RAVELIN\r\n"
    "[SectionInstalled]\r\nBDE=1\r\nOCX=0\r\nODBC=1\r\n";
// Two runs of the new format: ODBC by both, BDE by one.
const char kTwoRunRecord[] =
    "[Info]\r\nTargetDir=C:\\RAVELIN\r\n"
    "[SectionInstalled]\r\nBDE=1\r\nOCX=0\r\nODBC=1\r\n"
    "[RaisedCounts]\r\nODBC=2\r\nBDE=1\r\n";

TEST_P(SectionState, IsKeptOverRunsAndCountsTheRaises) {
    const StateCase& c = GetParam();
    ASSERT_TRUE(RecordSectionState(record_.c_str(), c.key, c.installedNow));
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, record_.c_str());
    EXPECT_EQ(IniValue(record_, "SectionInstalled", c.key), c.sectionInstalled);
    EXPECT_EQ(IniValue(record_, "RaisedCounts", c.key), c.raised);
    EXPECT_EQ(RecordedRaises(record_.c_str(), c.key), c.raises);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SectionState,
    ::testing::Values(
        StateCase{"FirstRunWithOdbc", "", "ODBC", true, "1", "1", 1},
        StateCase{"FirstRunWithoutOdbc", "", "ODBC", false, "0", "0", 0},
        StateCase{"OldRecordThenOdbcAgain", kOneRunRecord, "ODBC", true, "1", "2", 2},
        StateCase{"OldRecordThenWithoutOdbc", kOneRunRecord, "ODBC", false, "1", "1", 1},
        StateCase{"OldRecordWithoutControlThenControl", kOneRunRecord, "OCX", true, "1", "", 1},
        StateCase{"OldRecordThenWithoutControl", kOneRunRecord, "OCX", false, "0", "", 0},
        StateCase{"TwoRunsThenOdbc", kTwoRunRecord, "ODBC", true, "1", "3", 3},
        StateCase{"TwoRunsThenWithoutEngine", kTwoRunRecord, "BDE", false, "1", "1", 1},
        StateCase{"OldRecordControlStaysInstalled",
                  "[Info]\r\nTargetDir=C:\\RAVELIN\r\n[SectionInstalled]\r\nOCX=1\r\n", "OCX", false, "1", "", 1}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

struct ReadCase {
    const char* name;
    const char* record;
    int odbc;
    int bde;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class Raises : public ::testing::TestWithParam<ReadCase> {};

// A record without the count reads as one run where SectionInstalled says
// installed; a count that is not a number of runs is not believed.
TEST_P(Raises, ReadAsTheRecordHoldsThem) {
    const ReadCase& c = GetParam();
    MakeDirectories("C:\\raisedtest");
    std::string record = "C:\\raisedtest\\read.tal";
    WriteTextFile(record, c.record);
    EXPECT_EQ(RecordedRaises(record.c_str(), "ODBC"), c.odbc);
    EXPECT_EQ(RecordedRaises(record.c_str(), "BDE"), c.bde);
}

INSTANTIATE_TEST_SUITE_P(
    Records, Raises,
    ::testing::Values(ReadCase{"OneRunOfOldFormat", kOneRunRecord, 1, 1},
                      ReadCase{"TwoRuns", kTwoRunRecord, 2, 1},
                      ReadCase{"NothingInstalled", "[Info]\r\nTargetDir=C:\\\r\n[SectionInstalled]\r\nODBC=0\r\n", 0, 0},
                      ReadCase{"NegativeAndHuge",
                               "[SectionInstalled]\r\nODBC=1\r\nBDE=1\r\n[RaisedCounts]\r\nODBC=-2\r\nBDE=99999999\r\n",
                               0, kMostRecordedRuns}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace

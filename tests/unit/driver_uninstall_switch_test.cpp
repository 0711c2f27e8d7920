// The uninstall switch: found anywhere, taken out of the command line.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "driver/sequence.h"
#include "tests/harness/case_name.h"

namespace {

struct SwitchCase {
    const char* commandLine;
    bool present;
    const char* path;
    const char* rest;
};

class UninstallSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(UninstallSwitch, SplitsPathFromTheRest) {
    const SwitchCase& c = GetParam();
    std::string line = c.commandLine;
    char path[260] = "unchanged";
    EXPECT_EQ(c.present, ParseUninstallSwitch(&line[0], path));
    if (c.present) {
        EXPECT_STREQ(c.path, path);
    }
    EXPECT_STREQ(c.rest, line.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallSwitch,
    ::testing::Values(
        SwitchCase{"", false, "", ""},
        SwitchCase{"/ADMIN", false, "", "/ADMIN"},
        SwitchCase{"/U C:\\WIN\\Ravelin\\rvwunins.tal", true, "C:\\WIN\\Ravelin\\rvwunins.tal", ""},
        SwitchCase{"/u C:\\rec.tal /ADMIN", true, "C:\\rec.tal", "/ADMIN"},
        SwitchCase{"/ADMIN /U   C:\\rec.tal", true, "C:\\rec.tal", "/ADMIN "},
        // A quoted path keeps its blanks; the closing quote is consumed.
        SwitchCase{"/U \"C:\\My Files\\rec.tal\" /X", true, "C:\\My Files\\rec.tal", " /X"},
        // An unquoted path ends at the first blank.
        SwitchCase{"/U C:\\My Files\\rec.tal", true, "C:\\My", "Files\\rec.tal"},
        // Inside a word: the slash and U followed directly by a path.
        SwitchCase{"abc/UC:\\rec.tal def", true, "C:\\rec.tal", "abcdef"},
        // At the very end: uninstall mode with an empty path.
        SwitchCase{"/ADMIN /U", true, "", "/ADMIN "},
        // A quote that is never closed stays in the line, for the engine to
        // refuse, and names no record.
        SwitchCase{"/U \"C:\\open", true, "", "/U \"C:\\open"},
        SwitchCase{"/ADMIN /U \"C:\\open /SILENT", true, "", "/ADMIN /U \"C:\\open /SILENT"}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) {
        return harness::CaseName(info.index, info.param.commandLine);
    });

TEST(UninstallSwitchLimits, OverlongInputIsKeptWholeAndPathsCutSafely) {
    // Several thousand characters: the engine gets all of them.
    std::string line(5000, 'x');
    char path[260];
    EXPECT_FALSE(ParseUninstallSwitch(&line[0], path));
    EXPECT_EQ(5000u, strlen(line.c_str()));

    // The switches after a long record path reach the engine.
    std::string record = "C:\\" + std::string(250, 'r') + ".tal";
    std::string after = "/U \"" + record + "\" /SILENT /EXITCODES /LOG=C:\\" + std::string(200, 'l') + ".log";
    char found[260];
    EXPECT_TRUE(ParseUninstallSwitch(&after[0], found));
    EXPECT_EQ(record, found);
    EXPECT_EQ(" /SILENT /EXITCODES /LOG=C:\\" + std::string(200, 'l') + ".log", after.c_str());

    // A path longer than 259 characters names no record: it is kept empty.
    std::string longPath = "/U C:\\" + std::string(300, 'p') + " /ADMIN";
    char guarded[262];
    memset(guarded, 'g', sizeof guarded);
    EXPECT_TRUE(ParseUninstallSwitch(&longPath[0], guarded));
    EXPECT_STREQ("", guarded);
    EXPECT_EQ('g', guarded[261]);
    EXPECT_STREQ("/ADMIN", longPath.c_str());

    // Exactly 259 characters still fit.
    std::string fits = "/U " + std::string(259, 'q');
    char exact[260];
    EXPECT_TRUE(ParseUninstallSwitch(&fits[0], exact));
    EXPECT_EQ(259u, strlen(exact));
}

}  // namespace

// Path checks: valid directory names, usable network directories and
// existing files.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/paths.h"
#include "tests/harness/case_name.h"
#include "tests/unit/engine_guarded_buffer_support.h"
#include "tests/unit/run_end_observer.h"

using namespace guarded_buffer_test;

namespace {

// --- IsValidDirectoryName ---------------------------------------------------------------

struct NameCase {
    // May be null, so the messages and case names pass it through Str and TextOrNull instead of
    // using the pointer directly.
    const char* path;
    bool valid;
};

class IsValidDirectoryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsValidDirectoryNameTest, Judges) {
    EXPECT_EQ(IsValidDirectoryName(GetParam().path), GetParam().valid) << Str(GetParam().path);
}

// The accepted forms start with one ASCII letter, a colon and a backslash, so "C:" alone fails and
// so does the byte C4 as a drive. A doubled backslash fails after the drive as well as further in.
// In a list, "C:\A;B" passes although its second part has no drive, while "C:\A;BC:\D" fails
// because two letters stand before the second colon.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsValidDirectoryNameTest,
    ::testing::Values(NameCase{"C:\\", true}, NameCase{"C:", false}, NameCase{"C:\\A\\\\B", false},
                      NameCase{"C:\\A:B", false}, NameCase{"1:\\A", false}, NameCase{"C:\\A\\B", true},
                      NameCase{"z:\\lower", true}, NameCase{"C:\\A\\", true}, NameCase{"C:\\A:", false},
                      // A colon inside a name, even before a backslash.
                      NameCase{"C:\\A:\\B", false}, NameCase{"C:/A", false}, NameCase{"CC\\A", false},
                      NameCase{"C:A\\B", false}, NameCase{"\xC4:\\A", false}, NameCase{"C:\\\\", false},
                      NameCase{"\\\\\\A", false}, NameCase{"", false}, NameCase{nullptr, false},
                      NameCase{"C:\\Program Files\\Server", true},
                      // Characters Windows refuses in a file name.
                      NameCase{"C:\\bad|dir", false}, NameCase{"C:\\a<b", false}, NameCase{"C:\\a>b", false},
                      NameCase{"C:\\a\"b", false}, NameCase{"C:\\a/b", false}, NameCase{"C:\\a?b", false},
                      NameCase{"C:\\a*b", false}, NameCase{"C:\\a\tb", false}, NameCase{"C:\\a\x1F", false},
                      // A list of directories, each with its drive.
                      NameCase{"E:\\BDE;E:\\OTHER", true}, NameCase{"C:\\A;B", true},
                      NameCase{"C:\\A;BC:\\D", false}, NameCase{"C:\\A;E|\\B", false},
                      // A network path that cannot be entered.
                      NameCase{"\\\\no-such-server\\no-share", false},
                      NameCase{"\\\\no-such-server\\no-share\\STNSETUP", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        // The index goes in beside the path because gtest needs a different name for each case of
        // a suite.
        return harness::CaseName(info.index, harness::TextOrNull(info.param.path));
    });

TEST(IsValidDirectoryName, EnterableNetworkFormIsValidAndCurrentDirectoryKept) {
    char before[MAX_PATH];
    char after[MAX_PATH];
    // The current directory belongs to the whole process, so a check that enters a directory must
    // also go back. Starting in a known place that differs from the path under test makes a
    // missing return visible.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows"));
    // The starting directory is read back from Windows, so the comparison does not depend on how
    // Windows spells its case.
    GetCurrentDirectoryA(sizeof before, before);
    // The device-path form passes the network test (two backslashes, then not
    // a third) and can be entered.
    EXPECT_TRUE(IsValidDirectoryName("\\\\?\\C:\\users"));
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);

    // The failing path is checked too: a share that cannot be entered must leave the current
    // directory as it was.
    EXPECT_FALSE(IsValidDirectoryName("\\\\no-such-server\\no-share"));
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
}

class IsUsableNetworkDirectoryTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsUsableNetworkDirectoryTest, BareDriveCountsAsItsRoot) {
    EXPECT_EQ(IsUsableNetworkDirectory(GetParam().path), GetParam().valid) << Str(GetParam().path);
}

// The difference from IsValidDirectoryName is the bare drive: "c:" passes here while "C:" fails
// there. The colon is still needed, so "N" fails, and text straight after it, as in "N:x", is
// refused. The remaining results follow the directory name rules, such as no doubled backslash.
INSTANTIATE_TEST_SUITE_P(Cases, IsUsableNetworkDirectoryTest,
                         ::testing::Values(NameCase{"N:", true}, NameCase{"c:", true}, NameCase{"1:", false},
                                           NameCase{"N", false}, NameCase{"N:\\", true},
                                           NameCase{"N:\\Server", true}, NameCase{"N:\\A\\\\B", false},
                                           NameCase{"N:x", false}, NameCase{"", false}, NameCase{nullptr, false}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.path));
    });

// --- IsExistingFile ---------------------------------------------------------------------------

TEST(IsExistingFile, TellsExistingFilesFromOthers) {
    // The running test program is a file that surely exists, so the positive case needs no file of
    // its own.
    char self[MAX_PATH];
    // GetModuleFileNameA returns 0 on failure, and self would then hold no usable path.
    ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
    EXPECT_TRUE(IsExistingFile(self, kFileExists));
    EXPECT_FALSE(IsExistingFile("C:\\no-such-directory\\no-such-file.txt", kFileExists));
    // Empty and null paths are answered with a plain false, so a caller may pass them unchecked.
    EXPECT_FALSE(IsExistingFile("", kFileExists));
    EXPECT_FALSE(IsExistingFile(nullptr, kFileExists));
}

}  // namespace

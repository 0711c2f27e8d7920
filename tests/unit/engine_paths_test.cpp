// Path utilities: joining, the trailing backslash, the parent, the start-up
// directory and the Windows directory with its drive.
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

// --- JoinPath ----------------------------------------------------------------

struct JoinCase {
    // Either part may be null, which gives the same result as an empty one.
    const char* directory;
    const char* name;
    const char* expected;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsWithOneBackslash) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(Str(JoinPath(c.directory, c.name)), c.expected) << Str(c.directory) << " + " << Str(c.name);
}

// A backslash goes in when both parts have text and the directory does not already end in one. So
// "C:" with "x" gives "C:\x", "C:" with an empty name stays "C:", and an empty directory with "x"
// gives "x" without a leading backslash. Backslashes inside the name are kept.
INSTANTIATE_TEST_SUITE_P(Cases, JoinPathTest,
                         ::testing::Values(JoinCase{"", "x", "x"}, JoinCase{"C:\\", "x", "C:\\x"},
                                           JoinCase{"C:", "", "C:"}, JoinCase{"C:", "x", "C:\\x"},
                                           JoinCase{"C:\\dir", "file.txt", "C:\\dir\\file.txt"},
                                           JoinCase{"C:\\dir\\", "file.txt", "C:\\dir\\file.txt"},
                                           JoinCase{"C:\\dir\\", "", "C:\\dir\\"}, JoinCase{"", "", ""},
                                           JoinCase{nullptr, "x", "x"}, JoinCase{"C:\\dir", nullptr, "C:\\dir"},
                                           JoinCase{"\\\\srv\\share", "a\\b", "\\\\srv\\share\\a\\b"}),
    [](const ::testing::TestParamInfo<JoinCase>& info) {
        return harness::CaseName(info.index,
                                 harness::TextOrNull(info.param.directory) + " " + harness::TextOrNull(info.param.name));
    });

TEST(JoinPath, ResultMayBeJoinedAgain) {
    // The shared buffer as directory and as name of the next join.
    EXPECT_STREQ(JoinPath(JoinPath("C:\\a", "b"), "c"), "C:\\a\\b\\c");
    // The harder direction: the name lies in the buffer that the result goes to, so copying the
    // directory there first would overwrite "d\e" before it was read.
    EXPECT_STREQ(JoinPath("C:\\x", JoinPath("d", "e")), "C:\\x\\d\\e");
}

TEST(JoinPath, LongInputIsCutAtTheSharedBufferEnd) {
    std::string directory(200, 'd');
    std::string name(200, 'n');
    // Copied into a string because the returned pointer refers to the shared buffer, which the
    // later joins overwrite.
    std::string joined = JoinPath(directory.c_str(), name.c_str());
    ASSERT_EQ(joined.size(), 259u);
    // The whole text would be 200 + 1 + 200 = 401 characters. Cut to 259, which with the ending
    // null makes MAX_PATH, it keeps the 200 d, the backslash and 58 n.
    EXPECT_EQ(joined, (directory + "\\" + name).substr(0, 259));

    // Here one part alone overruns the buffer, first the directory, so that neither backslash nor
    // name fits, then the name after an empty directory.
    std::string huge(5000, 'h');
    EXPECT_EQ(strlen(JoinPath(huge.c_str(), "x")), 259u);
    EXPECT_EQ(strlen(JoinPath("", huge.c_str())), 259u);
}

// --- SetTrailingBackslash -------------------------------------------------------

struct BackslashCase {
    const char* path;
    // True cuts one trailing backslash, false adds one where it is absent.
    bool remove;
    const char* expected;
};

class SetTrailingBackslashTest : public ::testing::TestWithParam<BackslashCase> {};

TEST_P(SetTrailingBackslashTest, AddsOrCuts) {
    const BackslashCase& c = GetParam();
    GuardedBuffer buffer(MAX_PATH, c.path);
    SetTrailingBackslash(buffer.bytes, c.remove);
    EXPECT_STREQ(buffer.bytes, c.expected) << c.path << (c.remove ? " remove" : " add");
    // The right text alone would not show a write beyond the buffer, so the bytes behind it are
    // checked as well.
    EXPECT_TRUE(buffer.TailIntact());
}

// Cutting goes by length, not by looking for a drive: three characters or fewer stay whole, which
// keeps the root "C:\" and equally "AB\", while "ABC\" loses its backslash. One call cuts one
// backslash, so two at the end leave one. Adding leaves empty text empty, since a lone backslash
// would mean a root.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetTrailingBackslashTest,
    ::testing::Values(BackslashCase{"C:\\", true, "C:\\"}, BackslashCase{"C:\\DIR\\", true, "C:\\DIR"},
                      BackslashCase{"C:\\DIR", true, "C:\\DIR"}, BackslashCase{"AB\\", true, "AB\\"},
                      BackslashCase{"ABC\\", true, "ABC"}, BackslashCase{"C:\\DIR\\\\", true, "C:\\DIR\\"},
                      BackslashCase{"C:\\DIR", false, "C:\\DIR\\"}, BackslashCase{"C:\\DIR\\", false, "C:\\DIR\\"},
                      BackslashCase{"C:", false, "C:\\"}, BackslashCase{"", false, ""},
                      BackslashCase{"", true, ""}),
    [](const ::testing::TestParamInfo<BackslashCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.path) + (info.param.remove ? " remove" : " add"));
    });

TEST(SetTrailingBackslash, NullPathIsLeftAlone) {
    // There is nothing to compare here; the test passes if both calls return.
    SetTrailingBackslash(nullptr, false);
    SetTrailingBackslash(nullptr, true);
}

TEST(SetTrailingBackslash, NeverAppendsPastTheBuffer) {
    GuardedBuffer full(8, "1234567");  // 7 characters: no room for one more
    SetTrailingBackslash(full.bytes, false, full.size);
    EXPECT_STREQ(full.bytes, "1234567");
    EXPECT_TRUE(full.TailIntact());

    // Six characters, the backslash and the ending null fill the 8 bytes exactly, so a limit that
    // is one too strict fails here.
    GuardedBuffer roomForOne(8, "123456");
    SetTrailingBackslash(roomForOne.bytes, false, roomForOne.size);
    EXPECT_STREQ(roomForOne.bytes, "123456\\");
    EXPECT_TRUE(roomForOne.TailIntact());
}

// --- ParentDirectory ------------------------------------------------------------

struct ParentCase {
    const char* path;
    const char* expected;
};

class ParentDirectoryTest : public ::testing::TestWithParam<ParentCase> {};

TEST_P(ParentDirectoryTest, CutsTheLastComponent) {
    const ParentCase& c = GetParam();
    // Filled beforehand so that the cases without a parent prove that the function writes an empty
    // string and does not just leave the buffer alone.
    GuardedBuffer out(MAX_PATH, "garbage");
    // The function returns its output buffer, so a call can be used directly as an argument.
    EXPECT_EQ(ParentDirectory(c.path, out.bytes), out.bytes);
    EXPECT_STREQ(out.bytes, c.expected) << Str(c.path);
    EXPECT_TRUE(out.TailIntact());
}

// A trailing backslash does not count as a separator: "X:\A\B\" and "X:\A\B" both give "X:\A". The
// parent comes without its own trailing backslash, so "X:\A" gives "X:", not the root "X:\". Once
// its last backslash is set aside, "X:\" has none left to cut at and gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, ParentDirectoryTest,
                         ::testing::Values(ParentCase{"X:\\A\\B\\", "X:\\A"}, ParentCase{"X:\\A\\B", "X:\\A"},
                                           ParentCase{"X:\\A\\", "X:"}, ParentCase{"X:\\A", "X:"},
                                           ParentCase{"C:\\Server\\Product\\STNSETUP", "C:\\Server\\Product"},
                                           ParentCase{"\\\\srv\\share\\STNSETUP", "\\\\srv\\share"},
                                           // No backslash before the last component: no parent.
                                           ParentCase{"X:\\", ""}, ParentCase{"X:", ""}, ParentCase{"name", ""},
                                           ParentCase{"\\", ""}, ParentCase{"", ""}, ParentCase{nullptr, ""}),
    [](const ::testing::TestParamInfo<ParentCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.path));
    });

TEST(ParentDirectory, WorksInPlace) {
    char path[MAX_PATH] = "C:\\one\\two\\three";
    // Source and output are the same buffer, and the second call climbs from the result of the
    // first.
    ParentDirectory(path, path);
    EXPECT_STREQ(path, "C:\\one\\two");
    ParentDirectory(path, path);
    EXPECT_STREQ(path, "C:\\one");
}

TEST(ParentDirectory, SmallOutBufferGetsTheCutParent) {
    // Six bytes hold five characters and the ending null, so the parent "C:\abcdefgh" is cut to
    // "C:\ab".
    GuardedBuffer out(6);
    ParentDirectory("C:\\abcdefgh\\x", out.bytes, out.size);
    EXPECT_STREQ(out.bytes, "C:\\ab");
    EXPECT_TRUE(out.TailIntact());

    // The parent fits even though the path does not.
    GuardedBuffer fits(6);
    // The parent must be found in the whole path before the size limit applies. Cutting the path
    // to five characters first would leave "C:\ab", whose parent is "C:".
    ParentDirectory("C:\\ab\\a-long-last-component", fits.bytes, fits.size);
    EXPECT_STREQ(fits.bytes, "C:\\ab");
    EXPECT_TRUE(fits.TailIntact());
}

// --- start-up directory --------------------------------------------------------------------

TEST(StartupDirectory, KeptAndCutTo254Characters) {
    // The directory is kept for the whole process and handed back as given, trailing backslash
    // included.
    SetStartupDirectory("D:\\setup\\");
    EXPECT_STREQ(StartupDirectory(), "D:\\setup\\");
    std::string longPath = "D:\\" + std::string(400, 'p');
    SetStartupDirectory(longPath.c_str());
    // The 254 characters are "D:\" and 251 of the 400 p.
    EXPECT_EQ(std::string(StartupDirectory()), longPath.substr(0, 254));
    // Null clears the stored directory, which also leaves nothing behind for later tests.
    SetStartupDirectory(nullptr);
    EXPECT_STREQ(StartupDirectory(), "");
}

// --- WindowsDirectoryWithDrive -------------------------------------------------------------

class WindowsDirectoryWithDriveTest : public RunEndObserver {};

TEST_F(WindowsDirectoryWithDriveTest, DriveDirectoryAndOneTrailingBackslash) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    // The length is checked first because the lines below read windows[1] and windows[length - 1].
    ASSERT_GT(length, 2u);
    ASSERT_EQ(windows[1], ':');
    // Windows may report a root directory, which already ends in a backslash, so one is added just
    // where it is absent.
    std::string expected = std::string(windows) + (windows[length - 1] == '\\' ? "" : "\\");

    GuardedBuffer out(MAX_PATH);
    WindowsDirectoryWithDrive(out.bytes, out.size);
    EXPECT_EQ(std::string(out.bytes), expected);

    // Exactly large enough.
    GuardedBuffer exact(static_cast<int>(expected.size()) + 1);
    WindowsDirectoryWithDrive(exact.bytes, exact.size);
    EXPECT_EQ(std::string(exact.bytes), expected);
    EXPECT_TRUE(exact.TailIntact());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(BoxesHolding("Buffer Overflow"), 0);
}

TEST_F(WindowsDirectoryWithDriveTest, TooSmallBufferShowsTheBoxAndEndsSetup) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    // One short: the directory fits, its backslash does not. Then far too small.
    for (int size : {static_cast<int>(length) + 1, 4}) {
        SCOPED_TRACE(size);
        // Both sizes run in one test, so the error handler and the events are reset on each pass,
        // and the single code 1024 expected below belongs to that pass.
        ResetErrorHandlerForTests();
        Events().clear();
        GuardedBuffer out(size);
        // The call is expected to end setup instead of returning, so it runs inside EndCodeOf,
        // which hands back the end code for the test to go on with.
        EXPECT_EQ(EndCodeOf([&] { WindowsDirectoryWithDrive(out.bytes, out.size); }), 0);
        EXPECT_TRUE(out.TailIntact());
        EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    }
    // The boxes are counted over the whole loop, one for each size.
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(IsOverflowBox(boxes[0])) << boxes[0];
    EXPECT_TRUE(IsOverflowBox(boxes[1])) << boxes[1];
}

struct ComposeCase {
    const char* startup;
    // The directory as Windows might report it, with or without a drive and with or without a
    // trailing backslash.
    const char* windows;
    const char* expected;
};

// Takes the parameter through WithParamInterface because RunEndObserver already brings the gtest
// Test base. TestWithParam would bring a second one.
class ComposeWindowsDirectoryTest : public RunEndObserver, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(ComposeWindowsDirectoryTest, TakesAMissingDriveFromTheStartupDirectory) {
    const ComposeCase& c = GetParam();
    // ComposeWindowsDirectory reads the start-up directory from process-wide state, so it must be
    // set before the call. The test empties it again at the end.
    SetStartupDirectory(c.startup);
    GuardedBuffer out(MAX_PATH);
    ComposeWindowsDirectory(c.windows, out.bytes, out.size);
    EXPECT_STREQ(out.bytes, c.expected);
    EXPECT_TRUE(Events().empty());
    SetStartupDirectory("");
}

// Only the drive comes from the start-up directory, so "D:\setup\" adds "D:" and not "setup". A
// name without a leading backslash gets one after the drive, and "C:\WINDOWS" keeps its own drive
// although setup started from D:.
INSTANTIATE_TEST_SUITE_P(Cases, ComposeWindowsDirectoryTest,
                         ::testing::Values(ComposeCase{"D:\\setup\\", "C:\\WINDOWS", "C:\\WINDOWS\\"},
                                           ComposeCase{"D:\\setup\\", "C:\\WINDOWS\\", "C:\\WINDOWS\\"},
                                           ComposeCase{"D:\\setup\\", "\\WINDOWS", "D:\\WINDOWS\\"},
                                           ComposeCase{"D:\\setup\\", "WINDOWS", "D:\\WINDOWS\\"},
                                           ComposeCase{"E:\\", "WIN\\", "E:\\WIN\\"}),
    [](const ::testing::TestParamInfo<ComposeCase>& info) {
        return harness::CaseName(info.index,
                                 harness::TextOrNull(info.param.startup) + " " + harness::TextOrNull(info.param.windows));
    });

TEST_F(WindowsDirectoryWithDriveTest, ComposedTextExactlyFittingIsKept) {
    SetStartupDirectory("D:\\setup\\");
    // Together with the ending null this fills all 12 bytes, so the limit must allow an exact fit.
    GuardedBuffer out(12);  // "D:\WINDOWS\" is 11 characters
    ComposeWindowsDirectory("\\WINDOWS", out.bytes, out.size);
    EXPECT_STREQ(out.bytes, "D:\\WINDOWS\\");
    EXPECT_TRUE(out.TailIntact());
    EXPECT_TRUE(Events().empty());
    SetStartupDirectory("");
}

TEST_F(WindowsDirectoryWithDriveTest, ComposedTextOneTooLongShowsTheBox) {
    SetStartupDirectory("D:\\setup\\");
    // Three ways to outgrow 11 bytes, which hold 10 characters: a drive put before "\WINDOWS", a
    // drive and a backslash put before "WINDOWS", and a path with its own drive that already has
    // 11 characters before its trailing backslash.
    for (const char* windows : {"\\WINDOWS", "WINDOWS", "C:\\WINDOWSX"}) {
        SCOPED_TRACE(windows);
        ResetErrorHandlerForTests();
        Events().clear();
        GuardedBuffer out(11);
        EXPECT_EQ(EndCodeOf([&] { ComposeWindowsDirectory(windows, out.bytes, out.size); }), 0);
        // The guard is checked after the failed call too, because an overflow must be noticed
        // before anything is written past the end.
        EXPECT_TRUE(out.TailIntact());
        EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    }
    std::vector<std::string> boxes = Boxes();
    // One box for each of the three texts, as the boxes are not reset between passes.
    ASSERT_EQ(boxes.size(), 3u);
    for (const std::string& box : boxes) EXPECT_TRUE(IsOverflowBox(box)) << box;
    SetStartupDirectory("");
}

}  // namespace

// Path, text and platform utilities.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/text.h"
#include "tests/harness/case_name.h"
#include "tests/unit/run_end_observer.h"

namespace {

std::string Str(LPCSTR text) { return text ? std::string(text) : std::string("<null>"); }

// A buffer with a guarded tail: the utilities get `size`, the bytes after it
// must never change.
struct GuardedBuffer {
    static const int kGuard = 16;
    explicit GuardedBuffer(int size, const char* initial = "") : size(size) {
        memset(bytes, 0x7F, sizeof bytes);
        size_t length = strlen(initial);
        if (length < static_cast<size_t>(size)) memcpy(bytes, initial, length + 1);
    }
    bool TailIntact() const {
        for (int i = size; i < size + kGuard; ++i) {
            if (bytes[i] != 0x7F) return false;
        }
        return true;
    }
    int size;
    char bytes[600 + kGuard];
};

// --- JoinPath ----------------------------------------------------------------

struct JoinCase {
    const char* directory;
    const char* name;
    const char* expected;
};

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, JoinsWithOneBackslash) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(Str(JoinPath(c.directory, c.name)), c.expected) << Str(c.directory) << " + " << Str(c.name);
}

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
    EXPECT_STREQ(JoinPath("C:\\x", JoinPath("d", "e")), "C:\\x\\d\\e");
}

TEST(JoinPath, LongInputIsCutAtTheSharedBufferEnd) {
    std::string directory(200, 'd');
    std::string name(200, 'n');
    std::string joined = JoinPath(directory.c_str(), name.c_str());
    ASSERT_EQ(joined.size(), 259u);
    EXPECT_EQ(joined, (directory + "\\" + name).substr(0, 259));

    std::string huge(5000, 'h');
    EXPECT_EQ(strlen(JoinPath(huge.c_str(), "x")), 259u);
    EXPECT_EQ(strlen(JoinPath("", huge.c_str())), 259u);
}

// --- ConcatToShared -----------------------------------------------------------

TEST(ConcatToShared, PutsNothingBetween) {
    EXPECT_STREQ(ConcatToShared("C:\\dir", "file"), "C:\\dirfile");
    EXPECT_STREQ(ConcatToShared("", "b"), "b");
    EXPECT_STREQ(ConcatToShared("a", ""), "a");
    EXPECT_STREQ(ConcatToShared(nullptr, nullptr), "");
    EXPECT_STREQ(ConcatToShared(ConcatToShared("a", "b"), "c"), "abc");
    EXPECT_STREQ(ConcatToShared("x", ConcatToShared("y", "z")), "xyz");
}

TEST(ConcatToShared, LongInputIsCutAt510Characters) {
    std::string first(400, 'f');
    std::string second(400, 's');
    std::string joined = ConcatToShared(first.c_str(), second.c_str());
    ASSERT_EQ(joined.size(), 510u);
    EXPECT_EQ(joined, (first + second).substr(0, 510));
}

// --- SetTrailingBackslash -------------------------------------------------------

struct BackslashCase {
    const char* path;
    bool remove;
    const char* expected;
};

class SetTrailingBackslashTest : public ::testing::TestWithParam<BackslashCase> {};

TEST_P(SetTrailingBackslashTest, AddsOrCuts) {
    const BackslashCase& c = GetParam();
    GuardedBuffer buffer(MAX_PATH, c.path);
    SetTrailingBackslash(buffer.bytes, c.remove);
    EXPECT_STREQ(buffer.bytes, c.expected) << c.path << (c.remove ? " remove" : " add");
    EXPECT_TRUE(buffer.TailIntact());
}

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
    SetTrailingBackslash(nullptr, false);
    SetTrailingBackslash(nullptr, true);
}

TEST(SetTrailingBackslash, NeverAppendsPastTheBuffer) {
    GuardedBuffer full(8, "1234567");  // 7 characters: no room for one more
    SetTrailingBackslash(full.bytes, false, full.size);
    EXPECT_STREQ(full.bytes, "1234567");
    EXPECT_TRUE(full.TailIntact());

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
    GuardedBuffer out(MAX_PATH, "garbage");
    EXPECT_EQ(ParentDirectory(c.path, out.bytes), out.bytes);
    EXPECT_STREQ(out.bytes, c.expected) << Str(c.path);
    EXPECT_TRUE(out.TailIntact());
}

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
    ParentDirectory(path, path);
    EXPECT_STREQ(path, "C:\\one\\two");
    ParentDirectory(path, path);
    EXPECT_STREQ(path, "C:\\one");
}

TEST(ParentDirectory, SmallOutBufferGetsTheCutParent) {
    GuardedBuffer out(6);
    ParentDirectory("C:\\abcdefgh\\x", out.bytes, out.size);
    EXPECT_STREQ(out.bytes, "C:\\ab");
    EXPECT_TRUE(out.TailIntact());

    // The parent fits even though the path does not.
    GuardedBuffer fits(6);
    ParentDirectory("C:\\ab\\a-long-last-component", fits.bytes, fits.size);
    EXPECT_STREQ(fits.bytes, "C:\\ab");
    EXPECT_TRUE(fits.TailIntact());
}

// --- ParseDecimal -----------------------------------------------------------------

struct DecimalCase {
    const char* text;
    unsigned expected;
};

class ParseDecimalTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ParseDecimalTest, ReadsLeadingDigits) {
    EXPECT_EQ(ParseDecimal(GetParam().text), GetParam().expected) << Str(GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseDecimalTest,
                         ::testing::Values(DecimalCase{" 2048K", 2048}, DecimalCase{"-5", 0}, DecimalCase{"+5", 0},
                                           DecimalCase{"", 0}, DecimalCase{"abc", 0}, DecimalCase{"\t \t17", 17},
                                           DecimalCase{"0042", 42}, DecimalCase{"12 34", 12},
                                           DecimalCase{"\n5", 0}, DecimalCase{"4294967295", 4294967295u},
                                           // Too large for 32 bits: the largest number, not a wrapped one.
                                           DecimalCase{"4294967296", UINT_MAX}, DecimalCase{"99999999999", UINT_MAX},
                                           DecimalCase{nullptr, 0}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.text));
    });

// --- FindTextFrom -------------------------------------------------------------------

struct FindCase {
    int start;
    const char* text;
    const char* pattern;
    int expected;
};

class FindTextFromTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTextFromTest, FindsTheFirstMatchFromStart) {
    const FindCase& c = GetParam();
    EXPECT_EQ(FindTextFrom(c.start, c.text, c.pattern), c.expected)
        << "start " << c.start << " in \"" << Str(c.text) << "\" for \"" << Str(c.pattern) << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextFromTest,
    ::testing::Values(FindCase{1, "hello", "l", 3}, FindCase{3, "hello", "l", 3}, FindCase{4, "hello", "l", 4},
                      FindCase{5, "hello", "l", 0}, FindCase{1, "abcabc", "bc", 2}, FindCase{3, "abcabc", "bc", 5},
                      FindCase{1, "hello", "hello", 1}, FindCase{1, "abc", "abcd", 0}, FindCase{1, "Hello", "h", 0},
                      FindCase{1, "hello", "", 1}, FindCase{3, "hello", "", 3}, FindCase{0, "hello", "h", 0},
                      FindCase{-3, "hello", "h", 0},
                      // Start beyond the end of the text.
                      FindCase{6, "hello", "", 0}, FindCase{6, "hello", "o", 0}, FindCase{1000, "hello", "h", 0},
                      FindCase{1, "", "a", 0}, FindCase{1, "", "", 0}, FindCase{1, nullptr, "a", 0}),
    [](const ::testing::TestParamInfo<FindCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.pattern) + " in " +
                                                 harness::TextOrNull(info.param.text) + " from " +
                                                 std::to_string(info.param.start));
    });

TEST(FindTextFrom, HighAnsiBytesAreSingleCharacters) {
    const char text[] = "\xE9t\xE9\xFCx";
    if (IsDBCSLeadByte(0xE9) || IsDBCSLeadByte(0xFC)) GTEST_SKIP() << "a double-byte code page";
    EXPECT_EQ(FindTextFrom(1, text, "\xE9"), 1);
    EXPECT_EQ(FindTextFrom(2, text, "\xE9"), 3);
    EXPECT_EQ(FindTextFrom(1, text, "\xFCx"), 4);
    EXPECT_EQ(FindTextFrom(5, text, "x"), 5);
    EXPECT_EQ(FindTextFrom(6, text, "x"), 0);
    EXPECT_EQ(FindTextFrom(1, text, "\xC9"), 0);  // byte for byte: no case folding
}

// --- IsValidDirectoryName ---------------------------------------------------------------

struct NameCase {
    const char* path;
    bool valid;
};

class IsValidDirectoryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsValidDirectoryNameTest, Judges) {
    EXPECT_EQ(IsValidDirectoryName(GetParam().path), GetParam().valid) << Str(GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsValidDirectoryNameTest,
    ::testing::Values(NameCase{"C:\\", true}, NameCase{"C:", false}, NameCase{"C:\\A\\\\B", false},
                      NameCase{"C:\\A:B", false}, NameCase{"1:\\A", false}, NameCase{"C:\\A\\B", true},
                      NameCase{"z:\\lower", true}, NameCase{"C:\\A\\", true}, NameCase{"C:\\A:", false},
                      NameCase{"C:\\A:\\B", true}, NameCase{"C:/A", false}, NameCase{"CC\\A", false},
                      NameCase{"C:A\\B", false}, NameCase{"\xC4:\\A", false}, NameCase{"C:\\\\", false},
                      NameCase{"\\\\\\A", false}, NameCase{"", false}, NameCase{nullptr, false},
                      NameCase{"C:\\Program Files\\Server", true},
                      // A network path that cannot be entered.
                      NameCase{"\\\\no-such-server\\no-share", false},
                      NameCase{"\\\\no-such-server\\no-share\\STNSETUP", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.path));
    });

TEST(IsValidDirectoryName, EnterableNetworkFormIsValidAndCurrentDirectoryKept) {
    char before[MAX_PATH];
    char after[MAX_PATH];
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows"));
    GetCurrentDirectoryA(sizeof before, before);
    // The device-path form passes the network test (two backslashes, then not
    // a third) and can be entered.
    EXPECT_TRUE(IsValidDirectoryName("\\\\?\\C:\\users"));
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);

    EXPECT_FALSE(IsValidDirectoryName("\\\\no-such-server\\no-share"));
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
}

class IsUsableNetworkDirectoryTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IsUsableNetworkDirectoryTest, BareDriveCountsAsItsRoot) {
    EXPECT_EQ(IsUsableNetworkDirectory(GetParam().path), GetParam().valid) << Str(GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsUsableNetworkDirectoryTest,
                         ::testing::Values(NameCase{"N:", true}, NameCase{"c:", true}, NameCase{"1:", false},
                                           NameCase{"N", false}, NameCase{"N:\\", true},
                                           NameCase{"N:\\Server", true}, NameCase{"N:\\A\\\\B", false},
                                           NameCase{"N:x", false}, NameCase{"", false}, NameCase{nullptr, false}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        return harness::CaseName(info.index, harness::TextOrNull(info.param.path));
    });

// --- bounded formatting -------------------------------------------------------------------

TEST(FormatBounded, FitsOrCutsAtTheBufferEnd) {
    GuardedBuffer fits(16);
    EXPECT_TRUE(FormatBounded(fits.bytes, fits.size, "%s-%d", "abc", 42));
    EXPECT_STREQ(fits.bytes, "abc-42");

    GuardedBuffer exact(7);
    EXPECT_TRUE(FormatBounded(exact.bytes, exact.size, "%s", "123456"));
    EXPECT_STREQ(exact.bytes, "123456");
    EXPECT_TRUE(exact.TailIntact());

    GuardedBuffer cut(8);
    std::string longText(500, 'L');
    EXPECT_FALSE(FormatBounded(cut.bytes, cut.size, "[%s]", longText.c_str()));
    EXPECT_STREQ(cut.bytes, "[LLLLLL");
    EXPECT_TRUE(cut.TailIntact());

    GuardedBuffer one(1);
    EXPECT_FALSE(FormatBounded(one.bytes, one.size, "x"));
    EXPECT_STREQ(one.bytes, "");
    EXPECT_TRUE(one.TailIntact());
}

TEST(FormatBounded, WidthPaddedStringsAsTheMessagesUseThem) {
    char out[64];
    EXPECT_TRUE(FormatBounded(out, sizeof out, "[%1s][%2s][%3s]", "", "a", "long"));
    EXPECT_STREQ(out, "[ ][ a][long]");
}

TEST(FormatBounded, NothingIsWrittenWithoutARoom) {
    GuardedBuffer none(0, "");
    EXPECT_FALSE(FormatBounded(none.bytes, 0, "abc"));
    EXPECT_TRUE(none.TailIntact());
    EXPECT_FALSE(FormatBounded(nullptr, 10, "abc"));
}

TEST(CopyBounded, CopiesOrCuts) {
    GuardedBuffer out(5);
    EXPECT_TRUE(CopyBounded(out.bytes, out.size, "abcd"));
    EXPECT_STREQ(out.bytes, "abcd");
    EXPECT_FALSE(CopyBounded(out.bytes, out.size, "abcde"));
    EXPECT_STREQ(out.bytes, "abcd");
    EXPECT_TRUE(CopyBounded(out.bytes, out.size, nullptr));
    EXPECT_STREQ(out.bytes, "");
    EXPECT_TRUE(out.TailIntact());
}

TEST(AppendBounded, AppendsOrCuts) {
    GuardedBuffer out(8, "abc");
    EXPECT_TRUE(AppendBounded(out.bytes, out.size, "def"));
    EXPECT_STREQ(out.bytes, "abcdef");
    EXPECT_FALSE(AppendBounded(out.bytes, out.size, "ghijkl"));
    EXPECT_STREQ(out.bytes, "abcdefg");
    EXPECT_FALSE(AppendBounded(out.bytes, out.size, "x"));
    EXPECT_STREQ(out.bytes, "abcdefg");
    EXPECT_TRUE(AppendBounded(out.bytes, out.size, ""));
    EXPECT_TRUE(out.TailIntact());
}

TEST(AppendBounded, UnterminatedBufferIsCutNotOverrun) {
    GuardedBuffer out(8);
    memset(out.bytes, 'x', 8);
    EXPECT_FALSE(AppendBounded(out.bytes, out.size, "y"));
    EXPECT_STREQ(out.bytes, "xxxxxxx");
    EXPECT_TRUE(out.TailIntact());
}

// --- start-up directory, existence, platform -------------------------------------------------

TEST(StartupDirectory, KeptAndCutTo254Characters) {
    SetStartupDirectory("D:\\setup\\");
    EXPECT_STREQ(StartupDirectory(), "D:\\setup\\");
    std::string longPath = "D:\\" + std::string(400, 'p');
    SetStartupDirectory(longPath.c_str());
    EXPECT_EQ(std::string(StartupDirectory()), longPath.substr(0, 254));
    SetStartupDirectory(nullptr);
    EXPECT_STREQ(StartupDirectory(), "");
}

TEST(IsExistingFile, TellsExistingFilesFromOthers) {
    char self[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
    EXPECT_TRUE(IsExistingFile(self, kFileExists));
    EXPECT_FALSE(IsExistingFile("C:\\no-such-directory\\no-such-file.txt", kFileExists));
    EXPECT_FALSE(IsExistingFile("", kFileExists));
    EXPECT_FALSE(IsExistingFile(nullptr, kFileExists));
}

TEST(Platform, TestsFollowTheVersionInformation) {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(IsWindows95(), info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(IsWindowsNT(), info.dwPlatformId == VER_PLATFORM_WIN32_NT);
    EXPECT_FALSE(IsWindows95() && IsWindowsNT());
}

TEST(CallWinExec, StartsTheProgram) {
    char marker[MAX_PATH];
    GetTempPathA(sizeof marker, marker);
    strcat(marker, "callwinexec-marker.txt");
    DeleteFileA(marker);
    std::string command = std::string("cmd.exe /c echo started> \"") + marker + "\"";
    EXPECT_GT(CallWinExec(command.c_str(), 0), 31u);
    for (int i = 0; i < 100 && GetFileAttributesA(marker) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    EXPECT_NE(GetFileAttributesA(marker), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(marker);
    EXPECT_LE(CallWinExec("C:\\no-such-program.exe", 1), 31u);
}

// --- WindowsDirectoryWithDrive -------------------------------------------------------------

class WindowsDirectoryWithDriveTest : public RunEndObserver {};

TEST_F(WindowsDirectoryWithDriveTest, DriveDirectoryAndOneTrailingBackslash) {
    char windows[MAX_PATH];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    ASSERT_GT(length, 2u);
    ASSERT_EQ(windows[1], ':');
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
        ResetErrorHandlerForTests();
        Events().clear();
        GuardedBuffer out(size);
        EXPECT_EQ(EndCodeOf([&] { WindowsDirectoryWithDrive(out.bytes, out.size); }), 0);
        EXPECT_TRUE(out.TailIntact());
        EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    }
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(IsOverflowBox(boxes[0])) << boxes[0];
    EXPECT_TRUE(IsOverflowBox(boxes[1])) << boxes[1];
}

struct ComposeCase {
    const char* startup;
    const char* windows;
    const char* expected;
};

class ComposeWindowsDirectoryTest : public RunEndObserver, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(ComposeWindowsDirectoryTest, TakesAMissingDriveFromTheStartupDirectory) {
    const ComposeCase& c = GetParam();
    SetStartupDirectory(c.startup);
    GuardedBuffer out(MAX_PATH);
    ComposeWindowsDirectory(c.windows, out.bytes, out.size);
    EXPECT_STREQ(out.bytes, c.expected);
    EXPECT_TRUE(Events().empty());
    SetStartupDirectory("");
}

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
    GuardedBuffer out(12);  // "D:\WINDOWS\" is 11 characters
    ComposeWindowsDirectory("\\WINDOWS", out.bytes, out.size);
    EXPECT_STREQ(out.bytes, "D:\\WINDOWS\\");
    EXPECT_TRUE(out.TailIntact());
    EXPECT_TRUE(Events().empty());
    SetStartupDirectory("");
}

TEST_F(WindowsDirectoryWithDriveTest, ComposedTextOneTooLongShowsTheBox) {
    SetStartupDirectory("D:\\setup\\");
    for (const char* windows : {"\\WINDOWS", "WINDOWS", "C:\\WINDOWSX"}) {
        SCOPED_TRACE(windows);
        ResetErrorHandlerForTests();
        Events().clear();
        GuardedBuffer out(11);
        EXPECT_EQ(EndCodeOf([&] { ComposeWindowsDirectory(windows, out.bytes, out.size); }), 0);
        EXPECT_TRUE(out.TailIntact());
        EXPECT_EQ(ReportedCodes(), std::vector<int>{1024});
    }
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const std::string& box : boxes) EXPECT_TRUE(IsOverflowBox(box)) << box;
    SetStartupDirectory("");
}

}  // namespace

// Detection: path syntax, files and directories, free space, environment
// variables, version resources and file searches.
#include <climits>
#include <string>

#include "engine/engine.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

using DetectionTest = EngineDataTest;

// Calls the engine's detection functions on known input, such as scratch directories, fixture
// libraries and environment variables the tests set themselves, and compares the answers. The
// functions that return text give its length and leave an empty string when there is nothing to
// return. For environment values and versions, the full length comes back even when a small buffer
// cuts the text. The tests do not depend on one another, and their files go into a scratch
// directory of their own.
TEST_F(DetectionTest, ValidPathsNameADriveOrAShare) {
    struct Case {
        const char* path;
        bool valid;
    };
    // In C escapes "\\\\server" is \\server. A valid path starts with a letter, colon and
    // backslash, or with both a server and a share name. After that, a doubled backslash, a second
    // colon, a forward slash, a wildcard or a control character such as the tab makes it invalid.
    const Case cases[] = {
        {"C:\\", true},
        {"c:\\windows\\system", true},
        {"C:\\Program Files\\Ravelin\\", true},
        {"\\\\server\\share", true},
        {"\\\\server\\share\\dir\\file.dll", true},
        {"C:", false},
        {"C:dir", false},
        {"1:\\dir", false},
        {"dir\\file", false},
        {"\\dir", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\\\share", false},
        {"C:\\a\\\\b", false},
        {"C:\\a:b", false},
        {"C:\\a*b", false},
        {"C:\\a?b", false},
        {"C:\\a<b", false},
        {"C:\\a>b", false},
        {"C:\\a|b", false},
        {"C:\\a\"b", false},
        {"C:\\a/b", false},
        {"C:\\a\tb", false},
        {"", false},
    };
    // Comparing with FALSE turns the BOOL into a bool, so a nonzero result other than 1 still
    // counts as valid.
    for (const Case& c : cases) EXPECT_EQ(c.valid, FValidPath(c.path) != FALSE) << c.path;
    EXPECT_FALSE(FValidPath(nullptr));
    // 3 + 260 characters exceed MAX_PATH although each character is allowed, so length alone must
    // reject this path.
    std::string tooLong = "C:\\" + std::string(MAX_PATH, 'a');
    EXPECT_FALSE(FValidPath(tooLong.c_str()));
}

TEST_F(DetectionTest, FilesAndDirectoriesAreToldApart) {
    ScratchDirectory dir;
    std::string file = dir / "file.txt";
    WriteTextFile(file, "x");
    EXPECT_TRUE(FDoesFileExist(file.c_str(), kFileExists));
    EXPECT_FALSE(FDoesFileExist(dir.Path().c_str(), kFileExists));
    EXPECT_FALSE(FDoesFileExist((dir / "missing.txt").c_str(), kFileExists));
    EXPECT_TRUE(FDirExists(dir.Path().c_str()));
    // A trailing backslash must not change the answer, since callers may pass directories in
    // either form.
    EXPECT_TRUE(FDirExists((dir.Path() + "\\").c_str()));
    EXPECT_FALSE(FDirExists(file.c_str()));
    EXPECT_FALSE(FDirExists((dir / "missing").c_str()));
    EXPECT_FALSE(FDirExists(""));
}

TEST_F(DetectionTest, WritableDirectoriesAreReallyTriedAndLeftClean) {
    ScratchDirectory dir;
    EXPECT_TRUE(FIsDirWritable(dir.Path().c_str()));
    EXPECT_TRUE(FIsDirWritable((dir.Path() + "\\").c_str()));
    WIN32_FIND_DATAA entry;
    // The directory is listed before the test writes its own file.txt below; at this point an
    // entry could come just from the two calls above.
    HANDLE search = FindFirstFileA((dir / "*").c_str(), &entry);
    int entries = 0;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            // Only the exact names "." and ".." are skipped, so a probe file whose name begins
            // with a dot would still be counted.
            if (name != "." && name != "..") ++entries;
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    EXPECT_EQ(0, entries) << "the probe file was left behind";

    std::string file = dir / "file.txt";
    WriteTextFile(file, "x");
    // A path that names a file is not a writable directory, even though the file itself can be
    // written.
    EXPECT_FALSE(FIsDirWritable(file.c_str()));
    EXPECT_FALSE(FIsDirWritable((dir / "missing").c_str()));
}

// The answer LcbFreeDrive should give for this root. LONG holds 32 bits: 0x7FFFFFFF free bytes
// still come back as a count, while 0x80000000 (2 GB) and above become LONG_MIN. A drive that
// cannot be queried gives 0.
LONG Expected(const char* root) {
    ULARGE_INTEGER available;
    ULARGE_INTEGER total;
    if (!GetDiskFreeSpaceExA(root, &available, &total, nullptr)) return 0;
    return available.QuadPart >= 0x80000000ULL ? LONG_MIN : static_cast<LONG>(available.QuadPart);
}

TEST_F(DetectionTest, FreeSpaceOf2GbOrMoreIsTheMostNegativeCount) {
    // Both drives of the test prefix lie on the build machine's disk.
    for (int drive : {3, 26}) {
        // Drive numbers start at 1 for A, so 3 gives "C:\" and 26 gives "Z:\".
        char root[] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
        LONG expected = Expected(root);
        LONG got = LcbFreeDrive(drive);
        if (expected == LONG_MIN) {
            EXPECT_EQ(LONG_MIN, got) << root;
        } else {
            // An exact comparison could fail because other programs write to the disk between the
            // two queries.
            EXPECT_GT(got, 0) << root;  // less than 2 GB: a plain count, which may move a little
        }
    }
}

// Drive numbers run from 1 to 26, so 0, 27 and -1 lie just outside the range or below zero.
TEST_F(DetectionTest, FreeSpaceOfNoDriveIsZero) {
    EXPECT_EQ(0, LcbFreeDrive(0));
    EXPECT_EQ(0, LcbFreeDrive(27));
    EXPECT_EQ(0, LcbFreeDrive(-1));
    DWORD drives = GetLogicalDrives();
    for (int drive = 26; drive >= 4; --drive) {
        // Bit 0 of the mask is A, so drive 26 is bit 25. The loop looks for the first unused
        // letter from Z down to D and tests that one; if all are in use, nothing more is checked.
        if (drives & (1u << (drive - 1))) continue;
        EXPECT_EQ(0, LcbFreeDrive(drive)) << static_cast<char>('A' + drive - 1);
        break;
    }
}

TEST_F(DetectionTest, EnvironmentValuesFollowTheReadRules) {
    std::string value(400, 'e');
    ASSERT_TRUE(SetEnvironmentVariableA("ENGDATA_VALUE", value.c_str()));
    char buffer[512];
    EXPECT_EQ(400, CbGetEnvVariableValue("ENGDATA_VALUE", buffer, sizeof buffer));
    EXPECT_EQ(value, buffer);
    char small[10];
    // The result is the full 400, by which a caller can see that the value was cut; the buffer
    // holds 9 characters and the terminator.
    EXPECT_EQ(400, CbGetEnvVariableValue("ENGDATA_VALUE", small, sizeof small));
    EXPECT_EQ(std::string(9, 'e'), small);
    EXPECT_EQ(0, CbGetEnvVariableValue("ENGDATA_NOT_SET", buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
}

TEST_F(DetectionTest, VersionsAreDottedAndEmptyWithoutResource) {
    struct Case {
        const char* fixture;
        const char* version;
    };
    const Case cases[] = {
        {"version_1_0_0_0.dll", "1.0.0.0"},
        {"version_2_0_0_1.dll", "2.0.0.1"},
        {"no_version.dll", ""},
        {"missing.dll", ""},
    };
    for (const Case& c : cases) {
        // The starting text shows that the function writes the buffer itself: a file without a
        // version, or no file at all, must turn "untouched" into an empty string.
        char buffer[64] = "untouched";
        int length = CbGetVersionOfFile(FixturePath(c.fixture).c_str(), buffer, sizeof buffer);
        EXPECT_STREQ(c.version, buffer) << c.fixture;
        EXPECT_EQ(lstrlenA(c.version), length) << c.fixture;
    }
    char small[4];
    EXPECT_EQ(7, CbGetVersionOfFile(FixturePath("version_2_0_0_1.dll").c_str(), small, sizeof small));
    EXPECT_STREQ("2.0", small);
}

TEST_F(DetectionTest, TheVersionIsTheFilesOwnWhateverItsName) {
    // A library named like one the system provides itself is still read
    // from the file at that path.
    ScratchDirectory dir;
    std::string named = dir / "ctl3d32.dll";
    ASSERT_TRUE(CopyFileA(FixturePath("version_2_0_0_1.dll").c_str(), named.c_str(), FALSE));
    char buffer[64];
    // An empty string or another version here would mean that the answer did not come from the
    // copied fixture.
    EXPECT_EQ(7, CbGetVersionOfFile(named.c_str(), buffer, sizeof buffer));
    EXPECT_STREQ("2.0.0.1", buffer);
}

TEST_F(DetectionTest, ACutLibraryNeverGivesAWrongVersion) {
    ScratchDirectory dir;
    std::string whole = FileText(FixturePath("version_2_0_0_1.dll"));
    // Makes sure the fixture was read and is long enough for the loop to try at least 17 cuts (0,
    // 61, ... 976).
    ASSERT_GT(whole.size(), 1024u);
    std::string cut = dir / "cut.dll";
    // The step is odd, so the cuts end on even and odd offsets in turn rather than always on an
    // aligned boundary.
    for (size_t length = 0; length < whole.size(); length += 61) {
        WriteTextFile(cut, whole.substr(0, length));
        char buffer[64] = "untouched";
        // The length is ignored because either outcome is fine for a cut file: no version or the
        // right one. A buffer left as "untouched" would fail the check below.
        CbGetVersionOfFile(cut.c_str(), buffer, sizeof buffer);
        EXPECT_TRUE(std::string(buffer).empty() || std::string(buffer) == "2.0.0.1") << length << ": " << buffer;
    }
}

TEST_F(DetectionTest, TheFirstDirectoryOfTheListThatHoldsTheFileWins) {
    ScratchDirectory dir;
    std::string empty = dir / "empty";
    std::string second = dir / "second dir";
    std::string third = dir / "third";
    for (const std::string& d : {empty, second, third}) ASSERT_TRUE(CreateDirectoryA(d.c_str(), nullptr));
    WriteTextFile(second + "\\share.exe", "2");
    WriteTextFile(third + "\\share.exe", "3");
    ASSERT_TRUE(CreateDirectoryA((empty + "\\share.exe").c_str(), nullptr));  // a directory is no match
    // The list begins with an empty item, and the second directory is quoted, contains a space and
    // has spaces around its quotes. The search must get past the first, strip the quotes and
    // spaces from the second, and stop there before reaching third.
    std::string list = ";" + empty + "; \"" + second + "\" ;" + third;
    ASSERT_TRUE(SetEnvironmentVariableA("ENGDATA_PATH", list.c_str()));

    char buffer[MAX_PATH];
    std::string expected = second + "\\share.exe";
    EXPECT_EQ(static_cast<int>(expected.size()), CbFindTargetOnEnvVar("share.exe", "ENGDATA_PATH", buffer, sizeof buffer));
    EXPECT_EQ(expected, buffer);
    EXPECT_EQ(0, CbFindTargetOnEnvVar("absent.exe", "ENGDATA_PATH", buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, CbFindTargetOnEnvVar("share.exe", "ENGDATA_NOT_SET", buffer, sizeof buffer));
}

TEST_F(DetectionTest, TreeSearchFindsFilesAtAnyDepth) {
    ScratchDirectory dir;
    std::string deep = dir / "a";
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((deep + "\\b").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((deep + "\\b\\c").c_str(), nullptr));
    // An empty sibling of "a": a directory without a match must not end or upset the search.
    ASSERT_TRUE(CreateDirectoryA((dir / "z").c_str(), nullptr));
    WriteTextFile(deep + "\\b\\c\\idapi32.cfg", "cfg");
    WriteTextFile(dir / "top.txt", "top");

    char buffer[MAX_PATH];
    std::string expected = deep + "\\b\\c\\idapi32.cfg";
    EXPECT_EQ(static_cast<int>(expected.size()), CbFindFileInTree("IDAPI32.CFG", dir.Path().c_str(), buffer, sizeof buffer));
    // The name was asked for in capitals and the file is in small letters, so the comparison
    // leaves open which case is returned.
    EXPECT_EQ(0, lstrcmpiA(expected.c_str(), buffer)) << buffer;
    // The root ends in a backslash here; joining it with another one would make the result a
    // character too long.
    EXPECT_EQ(static_cast<int>((dir / "top.txt").size()), CbFindFileInTree("top.txt", (dir.Path() + "\\").c_str(), buffer, sizeof buffer));
    EXPECT_EQ(0, CbFindFileInTree("absent.txt", dir.Path().c_str(), buffer, sizeof buffer));
    EXPECT_STREQ("", buffer);
    // A root that does not exist gives 0, the same as a name that is not found.
    EXPECT_EQ(0, CbFindFileInTree("top.txt", (dir / "missing").c_str(), buffer, sizeof buffer));
}

}  // namespace

// The one-pass section writer against the profile's own
// WritePrivateProfileSectionA: from the same file, both must leave what the
// profile reads back the same, section by section.
#include <string>
#include <vector>

#include "engine/ini_section_writer_internal.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

// ReplaceIniSection and the system's WritePrivateProfileSectionA each replace one section in a
// copy of the same text, and the profile calls then read both files back for comparison. A table
// supplies the starting files. Further tests hold what that comparison cannot show: the untouched
// bytes around the section, a value written through the profile just before, and a file in UTF-16.
const std::vector<std::string> kLines = {"0=C:\\APP\\ONE.DLL", "1=C:\\APP\\TWO DLL.DLL", "2=C:\\APP\\THREE.EXE"};

// Every section as the profile reads it: its name, then its lines.
std::vector<std::string> ProfileView(const std::string& path) {
    std::vector<std::string> view;
    // The vector starts as zeros, so if nothing is written to it the loop below ends at once.
    std::vector<char> names(65536);
    GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    // The names come each ended by a null, with one more null after the last. Stepping by length +
    // 1 lands on the next name or on that final null, which ends the loop. The lines below are
    // walked the same way.
    for (const char* name = names.data(); *name; name += lstrlenA(name) + 1) {
        view.push_back(std::string("[") + name + "]");
        std::vector<char> lines(65536);
        // Sections are fetched by name, so a name listed twice brings the same lines twice.
        GetPrivateProfileSectionA(name, lines.data(), static_cast<DWORD>(lines.size()), path.c_str());
        for (const char* line = lines.data(); *line; line += lstrlenA(line) + 1) view.push_back(line);
    }
    return view;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

struct Case {
    const char* what;
    const char* before;  // nullptr: no file yet
    // Rows with two values take this default; just the read-only row gives its own.
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
};

const Case kCases[] = {
    {"no file yet", nullptr},
    {"an empty file", ""},
    {"the section absent", "[Info]\r\nTargetDir=N:\\RAV\r\n"},
    {"the section first", "[Files]\r\n0=C:\\OLD.DLL\r\n7=C:\\SEVEN.DLL\r\n\r\n[Info]\r\nTargetDir=N:\\RAV\r\n"},
    {"the section between two others", "[Info]\r\nA=1\r\n[Files]\r\n0=C:\\OLD.DLL\r\n[Dirs]\r\n0=C:\\APP\r\n"},
    {"the section last, without a final line end", "[Info]\r\nA=1\r\n[Files]\r\n0=C:\\OLD.DLL"},
    {"another section last, without a final line end", "[Files]\r\n0=C:\\OLD.DLL\r\n[Info]\r\nA=1"},
    {"the header in other case", "[files]\r\n0=C:\\OLD.DLL\r\n[Info]\r\nA=1\r\n"},
    {"blanks around the header", "  [ Files ]  \r\n0=C:\\OLD.DLL\r\n[Info]\r\nA=1\r\n"},
    {"comments and blank lines", "; made by hand\r\n\r\n[Info]\r\n; a note\r\nA=1\r\n\r\n[Files]\r\n; old\r\n0=X\r\n\r\n"},
    {"two sections of the name", "[Files]\r\n0=FIRST\r\n[Info]\r\nA=1\r\n[Files]\r\n0=SECOND\r\n"},
    {"lines ended by LF alone", "[Info]\nA=1\n[Files]\n0=C:\\OLD.DLL\n[Dirs]\n0=C:\\APP\n"},
    {"a name that only starts like the section", "[Files2]\r\n0=KEEP\r\n[Info]\r\nA=1\r\n"},
    // Whether the write fails is the profile's to say (it depends on the
    // account the system runs under), but the answer must be the same.
    {"a read-only file", "[Files]\r\n0=C:\\OLD.DLL\r\n", FILE_ATTRIBUTE_READONLY},
};

TEST(IniSectionWriter, LeavesWhatTheProfileCallLeaves) {
    ScratchDirectory dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string ours = dir / "ours.ini";
        std::string theirs = dir / "theirs.ini";
        // Both paths are used again for each case, so the files of the case before must go first.
        DeleteFileA(ours.c_str());
        DeleteFileA(theirs.c_str());
        if (c.before) {
            WriteTextFile(ours, c.before);
            WriteTextFile(theirs, c.before);
            SetFileAttributesA(ours.c_str(), c.attributes);
            SetFileAttributesA(theirs.c_str(), c.attributes);
        }
        bool wrote = engine_internal::ReplaceIniSection(ours.c_str(), "Files", kLines);
        std::string lines;
        // The profile call takes its lines as null-ended strings with an extra null after the
        // last. Appending to a std::string keeps the embedded nulls.
        for (const std::string& line : kLines) lines += line + '\0';
        lines += '\0';
        bool profileWrote = WritePrivateProfileSectionA("Files", lines.c_str(), theirs.c_str()) != FALSE;
        // Null for section, key and value asks the profile to flush what it has cached for this
        // file before it is read back.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());
        EXPECT_EQ(profileWrote, wrote);
        // Equal results could also be two failures; that is accepted for the read-only file alone.
        EXPECT_TRUE(wrote || c.attributes & FILE_ATTRIBUTE_READONLY);
        // DeleteFileA refuses a read-only file, so the attributes are reset before the next case
        // starts.
        SetFileAttributesA(ours.c_str(), FILE_ATTRIBUTE_NORMAL);
        SetFileAttributesA(theirs.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(Joined(ProfileView(theirs)), Joined(ProfileView(ours)));
    }
}

TEST(IniSectionWriter, KeepsTheOtherSectionsByteForByte) {
    ScratchDirectory dir;
    std::string path = dir / "record.tal";
    // The comments, the blanks around "=" and the one at the line end would be at risk if the
    // writer rebuilt these lines instead of copying them.
    const std::string head = "; made by hand\r\n[Info]\r\n; a note\r\nTargetDir = N:\\RAV \r\n";
    const std::string tail = "[UsageCount]\r\nC:\\WINDOWS\\SYSTEM\\A.DLL=2\r\n";
    WriteTextFile(path, head + "[Files]\r\n0=C:\\OLD.DLL\r\n" + tail);
    ASSERT_TRUE(engine_internal::ReplaceIniSection(path.c_str(), "Files", kLines));
    std::string after = FileText(path);
    EXPECT_EQ(head, after.substr(0, head.size()));
    // Sizes are unsigned: with a file shorter than the tail, the subtraction below would wrap
    // round.
    ASSERT_GE(after.size(), tail.size());
    EXPECT_EQ(tail, after.substr(after.size() - tail.size()));
    EXPECT_EQ(std::string::npos, after.find("OLD.DLL"));
}

// A value the profile still holds unwritten is not lost by the rewrite.
TEST(IniSectionWriter, KeepsWhatTheProfileHadNotWrittenYet) {
    ScratchDirectory dir;
    std::string path = dir / "record.tal";
    ASSERT_TRUE(WritePrivateProfileStringA("Info", "TargetDir", "N:\\RAV", path.c_str()));
    ASSERT_TRUE(engine_internal::ReplaceIniSection(path.c_str(), "Files", kLines));
    char value[64];
    GetPrivateProfileStringA("Info", "TargetDir", "", value, sizeof value, path.c_str());
    EXPECT_STREQ("N:\\RAV", value);
    GetPrivateProfileStringA("Files", "1", "", value, sizeof value, path.c_str());
    EXPECT_STREQ("C:\\APP\\TWO DLL.DLL", value);
}

// A Unicode file is left to the profile call, which reads it its own way.
TEST(IniSectionWriter, LeavesAUnicodeFileToTheProfile) {
    ScratchDirectory dir;
    std::string path = dir / "record.tal";
    // The escape puts a byte order mark first and ends at the bracket, which is no hex digit.
    const wchar_t text[] = L"\xfeff[Info]\r\nA=1\r\n";
    // The length is given in bytes, less the terminator, because each ASCII character in UTF-16
    // has a zero byte that would end a C string.
    WriteTextFile(path, std::string(reinterpret_cast<const char*>(text), sizeof text - sizeof(wchar_t)));
    ASSERT_TRUE(engine_internal::ReplaceIniSection(path.c_str(), "Files", kLines));
    char value[64];
    GetPrivateProfileStringA("Info", "A", "", value, sizeof value, path.c_str());
    EXPECT_STREQ("1", value);
    GetPrivateProfileStringA("Files", "2", "", value, sizeof value, path.c_str());
    EXPECT_STREQ("C:\\APP\\THREE.EXE", value);
}

}  // namespace

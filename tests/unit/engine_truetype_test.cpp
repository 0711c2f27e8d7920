// The family name of TrueType fonts, and files that are not fonts or that
// claim more than they hold.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

struct NameRecord {
    unsigned platform;
    unsigned encoding;
    unsigned language;
    unsigned nameId;
    // The string as it stands in the file: big-endian UTF-16 for the Windows records, single bytes
    // for the Macintosh ones.
    std::string bytes;
};

// TrueType files store numbers with the high byte first, whatever the machine uses: 0x0409 goes
// out as 04 09.
void PutWord(std::string* out, unsigned value) {
    out->push_back(static_cast<char>((value >> 8) & 0xFF));
    out->push_back(static_cast<char>(value & 0xFF));
}

void PutLong(std::string* out, unsigned long value) {
    PutWord(out, (value >> 16) & 0xFFFF);
    PutWord(out, value & 0xFFFF);
}

std::string Utf16(const std::wstring& text) {
    std::string bytes;
    // On Windows a wchar_t is one UTF-16 code unit, so each can be written as a word without
    // further encoding.
    for (wchar_t c : text) PutWord(&bytes, c);
    return bytes;
}

// A font file with one other table and a 'name' table of these records.
std::string MakeFont(const std::vector<NameRecord>& records, unsigned long version = 0x00010000) {
    std::string names;
    // The table's header is three words: format, number of records, and where the string storage
    // begins. That is after 6 header bytes and 12 per record, so at 18 for a single record.
    PutWord(&names, 0);
    PutWord(&names, static_cast<unsigned>(records.size()));
    PutWord(&names, static_cast<unsigned>(6 + 12 * records.size()));
    std::string strings;
    for (const NameRecord& r : records) {
        PutWord(&names, r.platform);
        PutWord(&names, r.encoding);
        PutWord(&names, r.language);
        PutWord(&names, r.nameId);
        PutWord(&names, static_cast<unsigned>(r.bytes.size()));
        // The position is relative to the string storage and has to be taken before this record's
        // bytes are appended; afterwards it would point behind them.
        PutWord(&names, static_cast<unsigned>(strings.size()));
        strings += r.bytes;
    }
    names += strings;

    const unsigned long tables = 2;
    // The file header takes 12 bytes and each table record 16, so with two tables the first one
    // starts at 44.
    const unsigned long headOffset = 12 + 16 * tables;
    // The table is all zeros and serves to put the name table at 44 + 54 = 98. A reader that took
    // the first table, or looked right behind the directory, would not find the names.
    const std::string head(54, '\0');
    std::string font;
    PutLong(&font, version);
    PutWord(&font, tables);
    // The three search words of the header follow from the table count: for two tables 16 * 2 =
    // 32, the logarithm 1, and 2 * 16 - 32 = 0.
    PutWord(&font, 32);
    PutWord(&font, 1);
    PutWord(&font, 0);
    font += "head";
    // Table checksums stay 0 here, so the tests that expect a name pass only as long as the reader
    // does not insist on correct ones.
    PutLong(&font, 0);
    PutLong(&font, headOffset);
    PutLong(&font, static_cast<unsigned long>(head.size()));
    font += "name";
    PutLong(&font, 0);
    PutLong(&font, headOffset + head.size());
    PutLong(&font, static_cast<unsigned long>(names.size()));
    return font + head + names;
}

class TrueTypeTest : public EngineDataTest {
protected:
    // The face name read from a file with these bytes; "<false>" when the
    // read failed.
    std::string FaceName(const std::string& bytes, int size = 128) {
        std::string path = dir_ / "font.ttf";
        WriteTextFile(path, bytes);
        // At least one byte is allocated even for size 0, so that the pointer passed is a real
        // one, while the call is still told 0. The fill leaves no terminator behind, so the string
        // returned below ends where the reader ended it.
        std::vector<char> buffer(size > 0 ? size : 1, 'Z');
        if (!GetTypeFaceNameFromTTF(path.c_str(), buffer.data(), size)) return "<false>";
        return buffer.data();
    }
    ScratchDirectory dir_;
};

TEST_F(TrueTypeTest, ReadsTheFamilyNameByPlatformPreference) {
    const NameRecord windowsEnglish = {3, 1, 0x0409, 1, Utf16(L"Bar Code 39")};
    const NameRecord windowsGerman = {3, 1, 0x0407, 1, Utf16(L"Strichcode 39")};
    const NameRecord windowsSymbol = {3, 0, 0x0409, 1, Utf16(L"Symbol Bars")};
    const NameRecord mac = {1, 0, 0, 1, "Mac Bars"};
    const NameRecord subfamily = {3, 1, 0x0409, 2, Utf16(L"Regular")};
    struct Case {
        std::vector<NameRecord> records;
        std::string expected;
    };
    // A Windows record wins over a Macintosh one, and English over German, wherever they stand in
    // the table; the others serve when nothing better is there. Name id 2 is the subfamily and
    // never stands in for the family, so a font with only that record fails.
    const Case cases[] = {
        {{windowsEnglish}, "Bar Code 39"},
        {{mac, subfamily, windowsEnglish}, "Bar Code 39"},
        {{windowsGerman, windowsEnglish}, "Bar Code 39"},
        {{windowsGerman}, "Strichcode 39"},
        {{windowsSymbol}, "Symbol Bars"},
        {{mac}, "Mac Bars"},
        {{mac, subfamily}, "Mac Bars"},
        {{subfamily}, "<false>"},
        {{}, "<false>"},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        EXPECT_EQ(cases[i].expected, FaceName(MakeFont(cases[i].records))) << "case " << i;
    }
}

TEST_F(TrueTypeTest, ConvertsNamesToTheAnsiCodePage) {
    // e-acute: U+00E9 in the Windows record, 0x8E in Macintosh Roman.
    std::string expected = "Caf\xE9";
    // 0xE9 is e-acute in code page 1252, so the expectation rests on an ANSI code page that has it
    // there. The Macintosh case shows a real conversion: copying its byte would give 0x8E.
    EXPECT_EQ(expected, FaceName(MakeFont({{3, 1, 0x0409, 1, Utf16(L"Caf\u00E9")}})));
    EXPECT_EQ(expected, FaceName(MakeFont({{1, 0, 0, 1, "Caf\x8E"}})));
}

TEST_F(TrueTypeTest, AcceptsTheAppleTag) {
    // The number is "true" in ASCII, the version tag that Apple's fonts may carry in place of
    // 0x00010000.
    EXPECT_EQ("Apple Bars", FaceName(MakeFont({{1, 0, 0, 1, "Apple Bars"}}, 0x74727565)));
}

TEST_F(TrueTypeTest, CutsALongNameToTheBuffer) {
    std::wstring longName(200, L'w');
    // A cut name is still a success: 128 bytes take 127 characters and the terminator. Size 0
    // fails, since it leaves no room even for an empty string.
    EXPECT_EQ(std::string(127, 'w'), FaceName(MakeFont({{3, 1, 0x0409, 1, Utf16(longName)}}), 128));
    EXPECT_EQ("<false>", FaceName(MakeFont({{3, 1, 0x0409, 1, Utf16(L"x")}}), 0));
}

TEST_F(TrueTypeTest, FilesThatAreNoTrueTypeFontFail) {
    EXPECT_EQ("<false>", FaceName(""));
    EXPECT_EQ("<false>", FaceName("This is a text file, not a font at all.\r\n"));
    // Apart from its version this file is built like the ones that are read, so it is the tag
    // alone that makes it fail.
    EXPECT_EQ("<false>", FaceName(MakeFont({{3, 1, 0x0409, 1, Utf16(L"CFF")}}, 0x4F54544F /* OTTO */)));
    char buffer[128];
    EXPECT_FALSE(GetTypeFaceNameFromTTF((dir_ / "missing.ttf").c_str(), buffer, sizeof buffer));
    // A directory exists but cannot be read as a font file, which differs from the missing path
    // above.
    EXPECT_FALSE(GetTypeFaceNameFromTTF(dir_.Path().c_str(), buffer, sizeof buffer));
}

TEST_F(TrueTypeTest, EveryCutOfAFontFailsCleanly) {
    std::string font = MakeFont({{3, 1, 0x0409, 1, Utf16(L"Bars")}});
    // The whole font must read first, or the failures below would prove nothing. It is 98 + 6 + 12
    // + 8 = 124 bytes long with the string at its very end, so even the cut at 123 loses half of
    // the last character.
    ASSERT_EQ("Bars", FaceName(font));
    for (size_t length = 0; length < font.size(); ++length) {
        EXPECT_EQ("<false>", FaceName(font.substr(0, length))) << "cut at " << length;
    }
}

TEST_F(TrueTypeTest, OffsetsBeyondTheFileAreNeverFollowed) {
    std::string font = MakeFont({{3, 1, 0x0409, 1, Utf16(L"Bars")}});
    // Within a table record the offset is at +8 and the length at +12. Within a name record, the
    // first of which is at nameTable + 6, the string's length is at +8 and its position at +10.
    const size_t nameRecord = 12 + 16;  // the second table record: 'name'
    const size_t nameTable = 12 + 32 + 54;
    struct Patch {
        size_t at;
        std::string bytes;
        const char* what;
    };
    // Each patch makes one field reach past the 124 bytes of the file; a record count of 0x1000,
    // for instance, would need 4096 * 12 = 49152 bytes. The strings are given their lengths
    // explicitly because several contain zero bytes, at which a plain literal would end.
    const Patch patches[] = {
        {4, std::string("\xFF\xFF", 2), "table count"},
        {nameRecord + 8, std::string("\x7F\xFF\xFF\xFF", 4), "name table offset"},
        {nameRecord + 12, std::string("\x00\x10\x00\x00", 4), "name table length"},
        {nameTable + 2, std::string("\x10\x00", 2), "record count"},
        {nameTable + 4, std::string("\xFF\xF0", 2), "string offset"},
        {nameTable + 6 + 8, std::string("\x7F\x00", 2), "string length"},
        {nameTable + 6 + 10, std::string("\xFF\x00", 2), "string position"},
    };
    for (const Patch& patch : patches) {
        // Each patch starts from the intact font and replaces as many bytes as it brings, so
        // exactly one field is wrong and nothing behind it moves.
        std::string damaged = font;
        damaged.replace(patch.at, patch.bytes.size(), patch.bytes);
        EXPECT_EQ("<false>", FaceName(damaged)) << patch.what;
    }
}

TEST_F(TrueTypeTest, ReadsARealFontOfTheSystem) {
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    std::string tahoma = std::string(windows) + "\\Fonts\\tahoma.ttf";
    // The font may be absent from a given system, which says nothing about the reader, so the test
    // is skipped and not failed.
    if (GetFileAttributesA(tahoma.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no " << tahoma;
    char buffer[128];
    ASSERT_TRUE(GetTypeFaceNameFromTTF(tahoma.c_str(), buffer, sizeof buffer));
    EXPECT_STREQ("Tahoma", buffer);
}

}  // namespace

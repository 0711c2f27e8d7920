// The engine's INF held as one buffer with an index: the same answers as a
// plain line-by-line reading of the format on awkward input, an INF opened
// again for the same file read only once, and a copy list that keeps its
// INF when another one is opened.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tests/unit/engine_data_test_support.h"

using namespace engdata_test;

namespace {

// --- the format, read the plain way ------------------------------------------------

struct ModelLine {
    // Empty for a line without a key. Such a line cannot be asked for by key but still counts in
    // the lists.
    std::string key;
    // Numbered from 0 in line order. ReadModel stores at least one field for each line, even if it
    // is an empty one.
    std::vector<std::string> fields;
};
using Model = std::map<std::string, std::vector<ModelLine>>;  // by upper-cased section name

// Folds case by the Windows rules, so that headers such as "Alpha" and "ALPHA" lead to the same
// section of the model.
std::string Upper(std::string text) {
    if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// A carriage return is not blank. Of a line ending in "\r\r\n" only the last return is dropped,
// and the other stays in the final field.
bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && Blank(text[begin])) ++begin;
    while (end > begin && Blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Blanks around the field go first, then one pair of quotes, so blanks inside the quotes are kept.
// The size test protects a field that is a single quote mark, which is both its first and its last
// character.
std::string Unquote(const std::string& field) {
    std::string text = Trim(field);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// Each line on its own: a header opens (or continues) its section; a data
// line is an optional key ("text" = or text =) and comma-separated fields.
Model ReadModel(const std::string& contents) {
    Model model;
    // Null until the first header, so lines before it are dropped. The pointer stays valid while
    // sections are added, because a std::map does not move its elements.
    std::vector<ModelLine>* current = nullptr;
    size_t position = 0;
    while (position <= contents.size()) {
        size_t end = contents.find('\n', position);
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(position, end - position);
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The mark ends the file wherever it stands: the line is cut there and the position is set
        // past the end, so no further line is read. The line's own return was removed before this,
        // so "cut.dll\r\x1a\r\n" leaves the field "cut.dll\r", with its first return.
        size_t mark = line.find('\x1a');
        if (mark != std::string::npos) {
            line.resize(mark);
            position = contents.size() + 1;
        }
        size_t start = 0;
        while (start < line.size() && Blank(line[start])) ++start;
        if (start == line.size() || line[start] == ';') continue;
        if (line[start] == '[') {
            // CharNextA steps over whole characters, so in a double-byte code page a trail byte
            // equal to ']' does not close the header. The first real ']' does: "[a]b]" opens
            // section "a".
            const char* begin = line.c_str() + start + 1;
            const char* p = begin;
            while (*p && *p != ']') p = CharNextA(p);
            std::string name(begin, p - begin);
            // A closed header keeps its blanks, so "[alpha ]" and "[Alpha]" are two sections. An
            // unclosed one takes the rest of the line, trimmed. Asking the map for a name that is
            // already there continues that section.
            current = &model[Upper(*p == ']' ? name : Trim(name))];
            continue;
        }
        if (current == nullptr) continue;
        ModelLine parsed;
        size_t data = start;
        // A quoted start is a key only if '=' follows the closing quote, with blanks allowed
        // between. Otherwise data stays at the start of the line, and the quoted text is read as
        // the first field.
        if (line[start] == '"') {
            size_t close = line.find('"', start + 1);
            if (close != std::string::npos) {
                size_t after = close + 1;
                while (after < line.size() && Blank(line[after])) ++after;
                if (after < line.size() && line[after] == '=') {
                    parsed.key = line.substr(start + 1, close - start - 1);
                    data = after + 1;
                }
            }
        } else {
            // Whichever of '=', ',' and '"' comes first decides. "key = 1" has a key, but "1,x=y"
            // has none because the comma comes first, and neither has a"b = 1 because of its
            // quote.
            size_t stop = line.find_first_of("=,\"", start);
            if (stop != std::string::npos && line[stop] == '=') {
                parsed.key = Trim(line.substr(start, stop - start));
                data = stop + 1;
            }
        }
        std::string field;
        // Quotes stay in the field and only switch the splitting at commas; Unquote removes the
        // outer pair later. So "q, r" in quotes is one field, and a quote that is never closed
        // takes in every comma up to the line's end.
        bool quoted = false;
        for (size_t i = data; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ',' && !quoted) {
                parsed.fields.push_back(Unquote(field));
                field.clear();
            } else {
                field += line[i];
            }
        }
        // The last field has no comma behind it, so it is stored here, even when empty: "k = "
        // gives one empty field, and "1," gives two fields.
        parsed.fields.push_back(Unquote(field));
        current->push_back(parsed);
    }
    return model;
}

// --- awkward INFs --------------------------------------------------------------------

class Random {
public:
    // A xorshift state of zero would stay zero for ever; adding 1 makes even seed 0 usable. The
    // sequence depends on the seed alone, so the INF of a failing seed can be made again.
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // Returns 0 to n - 1. n must not be zero, as it is the divisor.
    uint32_t Below(uint32_t n) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % n;
    }
    template <size_t N>
    const char* Pick(const char* const (&items)[N]) {
        return items[Below(N)];
    }

private:
    uint32_t state_;
};

// Some of these are the same section in different case, and others differ from one another only by
// a blank, which keeps them apart in a closed header.
const char* const kNames[] = {"Alpha", "ALPHA", "alpha ", "Beta\\@Winsys", "beta\\@WINSYS", "", " Gamma", "a]b"};
// The '%' is where AwkwardInf puts a name. The last header has none and stays an unclosed bracket
// with an empty name.
const char* const kHeaders[] = {"[%]", " [%]", "\t[%] trailing", "[%", "[% ", "[%]]", "["};
// Three empty entries out of twelve make keyless lines more frequent. The entries with '=' behind
// nothing or behind "" have an empty key, which the model treats like no key.
const char* const kKeys[] = {"", "", "", "k = ", "K=", " key\t= ", "\"Quoted K\" = ", "\"quoted k\"=",
                             "\"open ", "= ", "\"\" = ", "a\"b = "};
const char* const kFields[] = {"",       " ",     "\t",    "1",         "b.dll",   "\"q, r\"", "\"",
                               "x=y",    " spaced ", "\"  in quotes \"", ";",   "[",      "\r",
                               "\"a\"b\"", "long"};
const char* const kEnds[] = {"\r\n", "\n", "\r\n", "\n", "\r\r\n", "\n\n"};

std::string AwkwardInf(Random& random) {
    std::string text;
    int lines = 5 + static_cast<int>(random.Below(40));
    for (int i = 0; i < lines; ++i) {
        // Of eight draws one gives a header, one a comment or a blank line, and the other six a
        // data line, so sections tend to hold several lines.
        switch (random.Below(8)) {
        case 0: {
            std::string header = random.Pick(kHeaders);
            size_t hole = header.find('%');
            if (hole != std::string::npos) header.replace(hole, 1, random.Pick(kNames));
            text += header;
            break;
        }
        case 1:
            text += random.Below(2) ? "; a comment, with = and \"" : "  ";
            break;
        default: {
            text += random.Below(3) == 0 ? "  " : "";
            text += random.Pick(kKeys);
            int fields = static_cast<int>(random.Below(6));
            // Writes one to six fields, as the loop includes its upper bound. A stray quote among
            // them can join several into one when the line is read.
            for (int f = 0; f <= fields; ++f) {
                if (f) text += ",";
                std::string field = random.Pick(kFields);
                // The word "long" stands for a run of 300 to 3299 letters, far longer than the
                // other fields.
                text += field == "long" ? std::string(300 + random.Below(3000), 'L') : field;
            }
        }
        }
        text += random.Pick(kEnds);
    }
    switch (random.Below(7)) {
    case 0:  // an end-of-file mark, and text behind it
        // The mark can land anywhere, even inside a header or a quoted field, and nothing of
        // [Hidden] may be found afterwards. The text is never empty here, since each line adds at
        // least its line end, so Below gets no zero.
        text.insert(random.Below(static_cast<uint32_t>(text.size())), "\x1a[Hidden]\nk = 1,hidden.dll\n");
        break;
    case 1:  // a last line without its line end
        text += "k = 1,last.dll";
        break;
    case 2:
        text += "k = 1,last.dll\r";
        break;
    case 3:  // the mark right behind a carriage return
        text += "k = 1,cut.dll\r\x1a\r\n";
        break;
    default:
        break;
    }
    return text;
}

// Every question the engine answers about an INF, asked of the engine and
// of the model: each field of each key of each section (names and keys in
// two spellings), and the lists of fields 0 to 3.
void ExpectSameAnswers(const Model& model) {
    std::vector<char> buffer(1 << 16);  // longer than any field of these INFs
    for (const auto& [name, lines] : model) {
        std::string lower = name;
        if (!lower.empty()) CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
        for (const std::string& section : {name, lower}) {
            SCOPED_TRACE("section [" + section + "]");
            // Asked in each section, so that the answer for an absent key is checked even where no
            // line has a key.
            std::vector<std::string> keys = {"missing"};
            for (const ModelLine& line : lines) {
                if (!line.key.empty()) keys.push_back(line.key);
            }
            for (const std::string& key : keys) {
                // When a key occurs more than once, the first line with it answers, whatever its
                // case. The pointer stays null for "missing".
                const ModelLine* first = nullptr;
                for (const ModelLine& line : lines) {
                    if (!line.key.empty() && lstrcmpiA(line.key.c_str(), key.c_str()) == 0) {
                        first = &line;
                        break;
                    }
                }
                for (const std::string& spelling : {key, Upper(key)}) {
                    // Starting at -1 and running to 7 asks for fields before the first and past
                    // the last. For these the engine must return -1 and leave an empty string in
                    // the buffer.
                    for (int field = -1; field < 8; ++field) {
                        SCOPED_TRACE("key \"" + spelling + "\", field " + std::to_string(field));
                        bool present = first && field >= 0 && static_cast<size_t>(field) < first->fields.size();
                        int length = CbGetInfSectionKeyField(section.c_str(), spelling.c_str(), field, buffer.data(),
                                                             static_cast<int>(buffer.size()));
                        ASSERT_EQ(present ? static_cast<int>(first->fields[field].size()) : -1, length);
                        ASSERT_EQ(present ? first->fields[field] : "", buffer.data());
                    }
                }
            }
            for (int field = 0; field < 4; ++field) {
                SCOPED_TRACE("list of field " + std::to_string(field));
                std::vector<std::string> expected;
                for (const ModelLine& line : lines) {
                    // Lists take keyed and keyless lines alike, in file order, but leave out empty
                    // fields and lines that are too short.
                    if (static_cast<size_t>(field) < line.fields.size() && !line.fields[field].empty()) {
                        expected.push_back(line.fields[field]);
                    }
                }
                // The same list name is used each time, so the sizes below match only if the call
                // replaces the old items instead of adding to them.
                ASSERT_TRUE(FMakeListInfSectionField("LIST", section.c_str(), field));
                std::vector<std::string> got;
                // List items are numbered from 1, unlike the fields of a line.
                for (unsigned i = 1; i <= UsGetListLength("LIST"); ++i) {
                    CbGetListItem("LIST", i, buffer.data(), static_cast<int>(buffer.size()));
                    got.push_back(buffer.data());
                }
                ASSERT_EQ(expected.size(), got.size());
                for (size_t i = 0; i < expected.size(); ++i) {
                    ASSERT_EQ(expected[i], got[i]) << "item " << i + 1;
                }
            }
        }
    }
    // A section that is not in the INF makes the call fail; it does not count as an empty list.
    EXPECT_FALSE(FMakeListInfSectionField("LIST", "No Such Section", 1));
}

class InfIndexTest : public EngineDataTest {
protected:
    ScratchDirectory dir_;
};

TEST_F(InfIndexTest, AwkwardInfsReadAsTheFormatSays) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Random random(seed);
        std::string text = AwkwardInf(random);
        // A file of its own for each: an INF opened again for the same
        // unchanged file is not read again.
        std::string path = dir_ / ("AWKWARD" + std::to_string(seed) + ".INF");
        WriteTextFile(path, text);
        ASSERT_TRUE(FOpenInf(path.c_str(), kInfOpenMode, kInfOpenReserved));
        ExpectSameAnswers(ReadModel(text));
        // A failed ASSERT inside ExpectSameAnswers returns only from that function. This check
        // ends the loop, so that the first failing seed is the one reported.
        if (HasFatalFailure()) return;
    }
}

TEST_F(InfIndexTest, ManySectionsAndKeysAreAllFound) {
    std::string text;
    const int kSections = 5000;
    for (int s = 0; s < kSections; ++s) {
        // Each part number is unique, while the 5000 names share 40 group prefixes and one ending,
        // so a name has to be compared as a whole. Section 43 is "Group3\Part43\@Winsys".
        text += "[Group" + std::to_string(s % 40) + "\\Part" + std::to_string(s) + "\\@Winsys]\r\n";
        text += "1,plain" + std::to_string(s) + ".dll,,,,,,,,,,,,,,100\r\n";
        text += "KEY" + std::to_string(s % 7) + " = 1,keyed" + std::to_string(s) + ".dll\r\n";
        text += "Same = 1,first" + std::to_string(s) + ".dll\r\nsame = 1,second.dll\r\n";
    }
    std::string path = dir_ / "MANY.INF";
    WriteTextFile(path, text);
    ASSERT_TRUE(FOpenInf(path.c_str(), kInfOpenMode, kInfOpenReserved));
    for (int s = 0; s < kSections; ++s) {
        // The section and its key are asked for in another case than the file has them, so each
        // lookup has to ignore case.
        std::string section = "group" + std::to_string(s % 40) + "\\PART" + std::to_string(s) + "\\@winsys";
        char buffer[64];
        ASSERT_GT(CbGetInfSectionKeyField(section.c_str(), ("key" + std::to_string(s % 7)).c_str(), 1, buffer,
                                          sizeof buffer),
                  0)
            << section;
        ASSERT_EQ("keyed" + std::to_string(s) + ".dll", buffer);
        // The key asked for here exists in other sections but not in this one: section 7 holds
        // KEY0, and KEY1 is asked for. A hit would mean that the search ran on past the section's
        // end.
        ASSERT_EQ(-1, CbGetInfSectionKeyField(section.c_str(), ("key" + std::to_string((s + 1) % 7)).c_str(), 1,
                                              buffer, sizeof buffer));
        CbGetInfSectionKeyField(section.c_str(), "SAME", 1, buffer, sizeof buffer);
        ASSERT_EQ("first" + std::to_string(s) + ".dll", buffer);  // the first line with the key
    }
}

TEST_F(InfIndexTest, LinesOfAnyLengthKeepEveryField) {
    // At 200000 characters a field no longer fits a 16-bit length, and neither does its line.
    const std::string kHuge(200000, 'h');
    std::string path = dir_ / "HUGE.INF";
    WriteTextFile(path, "[S]\r\nk = 1," + kHuge + ",after\r\n1," + kHuge + "\r\nnext = 1,n.dll");
    ASSERT_TRUE(FOpenInf(path.c_str(), kInfOpenMode, kInfOpenReserved));
    // One more than the field, for the terminating null; a smaller buffer could not hold the whole
    // value.
    std::vector<char> buffer(kHuge.size() + 1);
    EXPECT_EQ(static_cast<int>(kHuge.size()),
              CbGetInfSectionKeyField("S", "k", 1, buffer.data(), static_cast<int>(buffer.size())));
    EXPECT_EQ(kHuge, buffer.data());
    // A field behind the huge one must still be found, and so must the last line below, which has
    // no line end. Both "after" and "n.dll" are five characters long.
    EXPECT_EQ(5, CbGetInfSectionKeyField("S", "k", 2, buffer.data(), static_cast<int>(buffer.size())));
    EXPECT_EQ(5, CbGetInfSectionKeyField("S", "next", 1, buffer.data(), static_cast<int>(buffer.size())));
    ASSERT_TRUE(FMakeListInfSectionField("LIST", "S", 1));
    // Field 1 is filled in three lines: the one with k, the one without a key, and the last one.
    EXPECT_EQ(3u, UsGetListLength("LIST"));
}

// --- the same INF opened again ------------------------------------------------------

const char kFirst[] = "[S]\r\nk = 1,first.dll\r\n";
const char kOther[] = "[S]\r\nk = 1,other.dll\r\n";  // the same size

// Gives an empty string when there is no such field, which is what the case with the deleted file
// expects.
std::string FieldOfK() {
    char buffer[64] = "";
    CbGetInfSectionKeyField("S", "k", 1, buffer, sizeof buffer);
    return buffer;
}

FILETIME WriteTime(const std::string& path) {
    FILETIME time{};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) time = data.ftLastWriteTime;
    return time;
}

// Returns void because the ASSERT macros return from the function without a value.
// FILE_WRITE_ATTRIBUTES is all that SetFileTime needs, so the contents are not opened for writing.
void SetWriteTime(const std::string& path, FILETIME time) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
}

struct ReopenCase {
    const char* name;
    // What happens to the file between the two opens; the path to open.
    std::string (*change)(const ScratchDirectory& dir, const std::string& path);
    BOOL opened;
    const char* field;  // what k's field 1 reads then
};

const ReopenCase kReopenCases[] = {
    // The same bytes under a different write would read the same; the
    // write time put back shows that the file was not read again.
    {"TheSameUnchangedFileIsNotReadAgain",
     [](const ScratchDirectory&, const std::string& path) {
         // The size is the same and the write time is put back, so "first.dll" can only come from
         // the INF already held; a new reading would give "other.dll".
         FILETIME time = WriteTime(path);
         WriteTextFile(path, kOther);
         SetWriteTime(path, time);
         return path;
     },
     TRUE, "first.dll"},
    {"AnotherSpellingOfTheSamePathIsTheSameFile",
     [](const ScratchDirectory& dir, const std::string& path) {
         FILETIME time = WriteTime(path);
         WriteTextFile(path, kOther);
         SetWriteTime(path, time);
         std::string folder = dir.Path();
         size_t slash = folder.find_last_of('\\');
         // Leaves the folder and enters it again, as in C:\TMP\DIR\..\dir\stnfiles.inf, with the
         // case changed as well. Comparing the two paths as plain text would take this for another
         // file.
         return Upper(folder) + "\\..\\" + folder.substr(slash + 1) + "\\stnfiles.inf";
     },
     TRUE, "first.dll"},
    {"AFileWrittenSinceIsReadAgain",
     [](const ScratchDirectory&, const std::string& path) {
         FILETIME time = WriteTime(path);
         WriteTextFile(path, kOther);
         // FILETIME counts in units of 100 nanoseconds, split over two 32-bit halves. Adding to
         // the joined value carries from the low half into the high one.
         ULARGE_INTEGER later{{time.dwLowDateTime, time.dwHighDateTime}};
         later.QuadPart += 20000000;  // two seconds
         SetWriteTime(path, {later.LowPart, later.HighPart});
         return path;
     },
     TRUE, "other.dll"},
    {"AFileOfAnotherSizeIsReadAgain",
     [](const ScratchDirectory&, const std::string& path) {
         FILETIME time = WriteTime(path);
         WriteTextFile(path, "[S]\r\nk = 1,longer.dll\r\n");
         // With the old time restored only the size differs, by one character, so the write time
         // alone is not enough to recognise an unchanged file.
         SetWriteTime(path, time);
         return path;
     },
     TRUE, "longer.dll"},
    {"AnotherFileReplacesIt",
     [](const ScratchDirectory& dir, const std::string&) {
         std::string other = dir / "OTHER.INF";
         WriteTextFile(other, kOther);
         return other;
     },
     TRUE, "other.dll"},
    {"AFileGoneSinceLeavesNoInfOpen",
     [](const ScratchDirectory&, const std::string& path) {
         // The earlier contents must not answer in place of the missing file: the open fails, and
         // afterwards k is no longer found.
         DeleteFileA(path.c_str());
         return path;
     },
     FALSE, ""},
};

// The parameter comes through WithParamInterface because EngineDataTest already is a test fixture;
// TestWithParam would bring in a second Test base.
class InfReopenTest : public EngineDataTest, public ::testing::WithParamInterface<ReopenCase> {
protected:
    ScratchDirectory dir_;
};

TEST_P(InfReopenTest, OpensAsTheFileNowIs) {
    std::string path = dir_ / "STNFILES.INF";
    WriteTextFile(path, kFirst);
    ASSERT_TRUE(FOpenInf(path.c_str(), kInfOpenMode, kInfOpenReserved));
    ASSERT_EQ("first.dll", FieldOfK());
    std::string again = GetParam().change(dir_, path);
    EXPECT_EQ(GetParam().opened, FOpenInf(again.c_str(), kInfOpenMode, kInfOpenReserved));
    EXPECT_EQ(GetParam().field, FieldOfK());
}

INSTANTIATE_TEST_SUITE_P(Cases, InfReopenTest, ::testing::ValuesIn(kReopenCases),
                         [](const ::testing::TestParamInfo<ReopenCase>& info) { return info.param.name; });

// --- the copy list and its INF ------------------------------------------------------

TEST_F(InfIndexTest, TheCopyListKeepsTheFilesOfTheInfTheyCameFrom) {
    std::string source = dir_ / "source";
    std::string target = dir_ / "target";
    ASSERT_TRUE(CreateDirectoryA(source.c_str(), nullptr));
    for (const char* name : {"a.dll", "b.dll", "k.dll", "other.dll"}) {
        // Each file contains its own name, so the check after the copy shows which source a target
        // came from.
        WriteTextFile(source + "\\" + name, name);
    }
    std::string first = dir_ / "FIRST.INF";
    std::string second = dir_ / "SECOND.INF";
    // Section S is split around T, so both a.dll and b.dll must be copied. The second INF has the
    // same section and key names but leads to other.dll.
    WriteTextFile(first, "[S]\r\n1,a.dll\r\n[T]\r\nk = 1,k.dll\r\n[S]\r\n1,b.dll\r\n");
    WriteTextFile(second, "[S]\r\n1,other.dll\r\n[T]\r\nk = 1,other.dll\r\n");
    ASSERT_TRUE(FOpenInf(first.c_str(), kInfOpenMode, kInfOpenReserved));
    ASSERT_TRUE(FAddSectionFilesToCopyList("s", source.c_str(), target.c_str()));
    ASSERT_TRUE(FAddSectionKeyFileToCopyList("T", "K", source.c_str(), target.c_str()));
    // Another INF opened before the copy, and the first one gone.
    ASSERT_TRUE(FOpenInf(second.c_str(), kInfOpenMode, kInfOpenReserved));
    ASSERT_TRUE(DeleteFileA(first.c_str()));

    // Only now are the files copied, with the second INF open and the first deleted from disk. A
    // list that looked its sections up again at this point would copy other.dll, which the last
    // check rules out.
    ASSERT_EQ(grcOkay, GrcCopyFilesInCopyList(nullptr));
    for (const char* name : {"a.dll", "b.dll", "k.dll"}) {
        EXPECT_EQ(name, FileText(target + "\\" + name)) << name;
    }
    EXPECT_FALSE(FileExists(target + "\\other.dll"));
}

}  // namespace

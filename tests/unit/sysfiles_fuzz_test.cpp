// A deterministic, bounded fuzz test of the system file readers: mutated
// TrueType files through the face-name reader, mutated AUTOEXEC.BAT files
// through the line search and the rewrite, mutated INI pairs through the
// distribution INI merge. Fixed seeds, fixed counts: every run feeds the same
// inputs. Each reader must neither crash nor write past the buffer it is
// given, and its result must hold what a simple model of it says.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ini_keys.h"
#include "engine/text.h"
#include "product/state.h"
#include "sysfiles/dist_ini_merge.h"
#include "sysfiles/line_file_change.h"
#include "tests/unit/selection_dialog_support.h"
#include "tests/unit/sysfiles_line_file_support.h"

using namespace selection_test;
using namespace line_file_test;

namespace {

const unsigned kSeed = 20261221;

class Fuzz : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureFrame(); }
    void SetUp() override {
        setup_.Load("[Setup]\r\nTitle=Fuzz\r\n", "[A\\@Windows]\r\n" + FileLine("a.txt", 10));
        directory_ = FreshDirectory("fuzz");
        BoxAnswerer::Instance().Install();
    }
    void TearDown() override {
        BoxAnswerer::Instance().Remove();
        for (const std::string& name : FilesIn(directory_)) DeleteFileA((directory_ + "\\" + name).c_str());
        RemoveDirectoryA(directory_.c_str());
    }
    ScratchSetup setup_;
    std::string directory_;
    std::mt19937 random_{kSeed};

    int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
};

// --- TrueType files -------------------------------------------------------------

TEST_F(Fuzz, MutatedTrueTypeFilesNeverOverrunTheFaceNameBuffer) {
    const std::string original = FileText(TEST_FONT_PATH);
    ASSERT_GT(original.size(), 4096u);
    const std::string path = directory_ + "\\mutated.ttf";
    int named = 0;
    for (int round = 0; round < 200; ++round) {
        std::string bytes = original;
        switch (round % 4) {
        case 0:  // bytes of the header and the table directory changed
            for (int i = 0; i < 1 + Below(8); ++i) bytes[Below(512)] = static_cast<char>(random_());
            break;
        case 1:  // cut anywhere
            bytes.resize(Below(static_cast<int>(original.size())));
            break;
        case 2:  // bytes anywhere changed
            for (int i = 0; i < 1 + Below(64); ++i) bytes[Below(static_cast<int>(bytes.size()))] = static_cast<char>(random_());
            break;
        default:  // a table directory entry's offset or length set to extremes
            {
                int entry = 12 + 16 * Below(20) + 8 + 4 * Below(2);
                static const unsigned char extremes[][4] = {{0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xF0},
                                                            {0, 0, 0, 0}, {0, 0x05, 0x3C, 0x00}};
                const unsigned char* value = extremes[Below(4)];
                for (int i = 0; i < 4; ++i) bytes[entry + i] = static_cast<char>(value[i]);
            }
            break;
        }
        WriteTextFile(path, bytes);
        int size = 2 + Below(127);
        std::vector<char> buffer(size + 64, '\xAB');
        BOOL ok = GetTypeFaceNameFromTTF(path.c_str(), buffer.data(), size);
        for (int i = size; i < size + 64; ++i) ASSERT_EQ(buffer[i], '\xAB') << "round " << round << " wrote past " << size;
        if (ok) {
            ASSERT_LT(strnlen(buffer.data(), size), static_cast<size_t>(size)) << "round " << round;
            ++named;
        }
    }
    // Mutations away from the name table leave the name readable: the
    // fuzzing reaches the reader's end, not only its first check.
    EXPECT_GT(named, 20);
}

// --- AUTOEXEC.BAT files ---------------------------------------------------------

// The file's text as read in text mode: up to the first Ctrl-Z, each
// CR LF read as LF.
std::string TextOf(const std::string& bytes) {
    std::string text;
    for (size_t at = 0; at < bytes.size() && bytes[at] != '\x1A'; ++at) {
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
        text.push_back(bytes[at]);
    }
    return text;
}

// The file's text as pieces the way the reader cuts it.
std::vector<std::string> Pieces(const std::string& bytes) {
    const std::string text = TextOf(bytes);
    std::vector<std::string> pieces;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && end - at < 255) {
            if (text[end++] == '\n') break;
        }
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

std::string RandomBatchFile(std::mt19937& random) {
    static const char* const fragments[] = {"share", "SHARE.EXE", "c:\\dos\\", "rem ", "REM\t", ":", "  ", "\t",
                                            "noshare", "/L:500", "%PATH%", ";", "=", "\r\n", "\n", "\r", "@echo off",
                                            "lh ", "x", "\x1A", std::string(1, '\0').c_str(), "\xE4\xF6"};
    std::string text;
    int lines = static_cast<int>(random() % 30);
    for (int line = 0; line < lines; ++line) {
        int parts = static_cast<int>(random() % 8);
        for (int part = 0; part < parts; ++part) {
            unsigned pick = random() % 24;
            if (pick == 22) {
                text.push_back('\0');
            } else if (pick == 23) {
                text.append(200 + random() % 200, static_cast<char>('a' + random() % 26));  // a long line
            } else {
                text += fragments[pick];
            }
        }
        if (random() % 5) text += random() % 2 ? "\r\n" : "\n";
    }
    return text;
}

TEST_F(Fuzz, MutatedBatchFilesAreSearchedAndRewrittenAsTheirPiecesSay) {
    const std::string path = directory_ + "\\autoexec.bat";
    for (int round = 0; round < 200; ++round) {
        std::string bytes = RandomBatchFile(random_);
        WriteTextFile(path, bytes);
        FSetSymbolValue("ORIGFILE", path.c_str());
        FSetSymbolValue("SEARCHSTR1", "share");
        FSetSymbolValue("SEARCHSTR2", round % 3 ? "" : "dos");
        FSetSymbolValue("OLDSTRING", "");
        FSetSymbolValue("LINENUM", "");
        ASSERT_EQ(GetOldStringFromFile(), 1) << "round " << round;

        char oldString[512] = "";
        char lineText[32] = "";
        ASSERT_LT(CbGetSymbolValue("OLDSTRING", oldString, sizeof oldString), 256) << "round " << round;
        CbGetSymbolValue("LINENUM", lineText, sizeof lineText);
        std::vector<std::string> pieces = Pieces(bytes);
        unsigned line = ParseDecimal(lineText);
        ASSERT_LE(line, pieces.size()) << "round " << round;
        if (line > 0) {
            // OLDSTRING is the piece without its line end, up to a zero byte.
            std::string piece = pieces[line - 1];
            if (!piece.empty() && piece.back() == '\n') piece.pop_back();
            ASSERT_EQ(std::string(oldString), std::string(piece.c_str())) << "round " << round;
        }

        // The rewrite against the model: the matching piece replaced, or the
        // text added as a last line; every line end written as CR LF, and
        // the Ctrl-Z with what follows it kept last.
        std::string accepted = "share /L:500 /F:5100";
        std::string model;
        for (size_t i = 0; i < pieces.size(); ++i) {
            std::string piece = pieces[i];
            if (!piece.empty() && piece.back() == '\n') piece.replace(piece.size() - 1, 1, "\r\n");
            model += i + 1 == line ? accepted + "\r\n" : piece;
        }
        if (line == 0) {
            if (!pieces.empty() && pieces.back().back() != '\n') model += "\r\n";
            model += accepted + "\r\n";
        }
        size_t mark = bytes.find('\x1A');
        if (mark != std::string::npos) model += bytes.substr(mark);
        ASSERT_TRUE(RewriteChangedFile(accepted.c_str())) << "round " << round;
        ASSERT_EQ(FileText(path), model) << "round " << round;
        ASSERT_EQ(FilesIn(directory_).size(), 1u) << "round " << round;
    }
    EXPECT_TRUE(BoxAnswerer::Instance().Boxes().empty());
}

// --- INI pairs ------------------------------------------------------------------

std::string RandomIniFile(std::mt19937& random, const std::vector<std::string>& sections,
                          const std::vector<std::string>& keys) {
    std::string text;
    int lines = static_cast<int>(random() % 25);
    for (int line = 0; line < lines; ++line) {
        switch (random() % 9) {
        case 0:
        case 1:
            text += "[" + sections[random() % sections.size()] + "]";
            break;
        case 2:
            text += "[";  // a lone bracket
            break;
        case 3:
            text += "[" + std::string(600, 'S') + "]";  // longer than a piece
            break;
        case 4:
            text += keys[random() % keys.size()] + "=";
            break;
        case 5:
            text += "; " + std::string(random() % 700, 'c');
            break;
        default:
            text += keys[random() % keys.size()] + "=" + (random() % 2 ? "Value" : "MiXeD") + std::to_string(random() % 9);
            break;
        }
        if (random() % 6) text += "\r\n";
    }
    return text;
}

std::map<std::string, std::string> NonEmptyValues(const std::string& file) {
    std::map<std::string, std::string> values;
    std::vector<char> sections(65536);
    GetPrivateProfileSectionNamesA(sections.data(), static_cast<DWORD>(sections.size()), file.c_str());
    for (const char* section = sections.data(); *section; section += strlen(section) + 1) {
        std::vector<char> keys = ProfileKeyNames(section, file.c_str());
        for (const char* key = keys.data(); *key; key += strlen(key) + 1) {
            char value[1024] = "";
            GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
            std::string name = std::string(section) + "|" + key;
            CharLowerBuffA(&name[0], static_cast<DWORD>(name.size()));
            if (value[0] && !values.count(name)) values[name] = value;
        }
    }
    return values;
}

TEST_F(Fuzz, MutatedIniPairsMergeWithoutOverridingTheNewFile) {
    const std::vector<std::string> sections = {"Main", "MAIN", "Fonts", "fonts", "Export", "", "A b", "]", "x]y"};
    const std::vector<std::string> keys = {"A", "a", "Path", "Font Name", "K", "k2"};
    const std::string oldFile = std::string(WindowsDirectory()) + "rvwd32.old";
    const std::string newFile = std::string(WindowsDirectory()) + "rvwd32.ini";
    for (int round = 0; round < 60; ++round) {
        std::string oldText = RandomIniFile(random_, sections, keys);
        WriteTextFile(oldFile, oldText);
        WriteTextFile(newFile, RandomIniFile(random_, sections, keys));
        std::map<std::string, std::string> before = NonEmptyValues(newFile);
        ASSERT_EQ(MergeRVWDistIni(), 1) << "round " << round;
        std::map<std::string, std::string> after = NonEmptyValues(newFile);
        for (const auto& kept : before) {
            ASSERT_EQ(after[kept.first], kept.second) << "round " << round << " " << kept.first;
        }
        ASSERT_EQ(FileText(oldFile), oldText) << "round " << round;
        ASSERT_EQ(UsGetListLength("TMP"), 0u);
    }
    DeleteFileA(oldFile.c_str());
    DeleteFileA(newFile.c_str());
}

}  // namespace

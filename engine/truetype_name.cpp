// The family name of a TrueType font, read from the font file's 'name'
// table. Every offset and length read from the file is checked against the
// file's size before it is used, so a damaged or foreign file gives false.
#include <string>
#include <vector>

#include "engine/bounded_file_internal.h"
#include "engine/engine.h"
#include "engine/text_out_internal.h"

namespace {

const WORD kFamilyNameId = 1;
const WORD kPlatformUnicode = 0;
const WORD kPlatformMacintosh = 1;
const WORD kPlatformWindows = 3;
const WORD kMacintoshRoman = 0;
const WORD kWindowsSymbol = 0;
const WORD kWindowsUnicodeBmp = 1;
const WORD kEnglishUnitedStates = 0x0409;
const UINT kMacintoshRomanCodePage = 10000;

using FontFile = engine_internal::BoundedFile;

WORD Word(const std::vector<BYTE>& data, size_t at) {
    return static_cast<WORD>((data[at] << 8) | data[at + 1]);
}

DWORD Long(const std::vector<BYTE>& data, size_t at) {
    return (static_cast<DWORD>(data[at]) << 24) | (static_cast<DWORD>(data[at + 1]) << 16) |
           (static_cast<DWORD>(data[at + 2]) << 8) | data[at + 3];
}

// Where the 'name' table lies; false when the file is not a TrueType font.
bool FindNameTable(const FontFile& font, DWORD* offset, DWORD* length) {
    std::vector<BYTE> header;
    if (!font.Read(0, 12, &header)) return false;
    DWORD version = Long(header, 0);
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */) return false;
    WORD tables = Word(header, 4);
    std::vector<BYTE> directory;
    if (!font.Read(12, static_cast<DWORDLONG>(tables) * 16, &directory)) return false;
    for (WORD i = 0; i < tables; ++i) {
        size_t record = static_cast<size_t>(i) * 16;
        if (Long(directory, record) == 0x6E616D65 /* 'name' */) {
            *offset = Long(directory, record + 8);
            *length = Long(directory, record + 12);
            return true;
        }
    }
    return false;
}

// How well a name record suits: higher is better, 0 unusable.
int Preference(WORD platform, WORD encoding, WORD language) {
    if (platform == kPlatformWindows && (encoding == kWindowsUnicodeBmp || encoding == kWindowsSymbol)) {
        return language == kEnglishUnitedStates ? 6 : 5;
    }
    if (platform == kPlatformUnicode) return 4;
    if (platform == kPlatformMacintosh && encoding == kMacintoshRoman) return language == 0 ? 3 : 2;
    return 0;
}

// UTF-16 (big-endian) to the ANSI code page.
std::string FromUtf16BigEndian(const std::vector<BYTE>& bytes) {
    std::wstring wide;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) wide += static_cast<wchar_t>((bytes[i] << 8) | bytes[i + 1]);
    if (wide.empty()) return "";
    int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr);
    if (needed <= 0) return "";
    std::string text(needed, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], needed, nullptr, nullptr);
    return text;
}

// Macintosh Roman to the ANSI code page; where the system cannot convert it,
// its ASCII part is kept and other characters become '?'.
std::string FromMacintoshRoman(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return "";
    const char* text = reinterpret_cast<const char*>(bytes.data());
    int count = static_cast<int>(bytes.size());
    int wideCount = MultiByteToWideChar(kMacintoshRomanCodePage, 0, text, count, nullptr, 0);
    if (wideCount > 0) {
        std::wstring wide(wideCount, L'\0');
        MultiByteToWideChar(kMacintoshRomanCodePage, 0, text, count, &wide[0], wideCount);
        int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideCount, nullptr, 0, nullptr, nullptr);
        if (needed > 0) {
            std::string ansi(needed, '\0');
            WideCharToMultiByte(CP_ACP, 0, wide.data(), wideCount, &ansi[0], needed, nullptr, nullptr);
            return ansi;
        }
    }
    std::string ascii;
    for (BYTE b : bytes) ascii += b < 0x80 ? static_cast<char>(b) : '?';
    return ascii;
}

bool ReadFamilyName(const FontFile& font, std::string* name) {
    DWORD tableOffset = 0;
    DWORD tableLength = 0;
    if (!FindNameTable(font, &tableOffset, &tableLength)) return false;
    std::vector<BYTE> table;
    if (tableLength < 6 || !font.Read(tableOffset, tableLength, &table)) return false;
    WORD count = Word(table, 2);
    WORD stringOffset = Word(table, 4);
    if (6 + static_cast<DWORDLONG>(count) * 12 > table.size()) return false;

    int best = 0;
    std::vector<BYTE> bestBytes;
    WORD bestPlatform = 0;
    for (WORD i = 0; i < count; ++i) {
        size_t record = 6 + static_cast<size_t>(i) * 12;
        WORD platform = Word(table, record);
        WORD encoding = Word(table, record + 2);
        WORD language = Word(table, record + 4);
        WORD nameId = Word(table, record + 6);
        WORD length = Word(table, record + 8);
        WORD offset = Word(table, record + 10);
        if (nameId != kFamilyNameId || length == 0) continue;
        int preference = Preference(platform, encoding, language);
        if (preference <= best) continue;
        DWORDLONG start = static_cast<DWORDLONG>(stringOffset) + offset;
        if (start + length > table.size()) continue;
        best = preference;
        bestPlatform = platform;
        bestBytes.assign(table.begin() + static_cast<size_t>(start), table.begin() + static_cast<size_t>(start + length));
    }
    if (best == 0) return false;
    *name = bestPlatform == kPlatformMacintosh ? FromMacintoshRoman(bestBytes) : FromUtf16BigEndian(bestBytes);
    size_t terminator = name->find('\0');
    if (terminator != std::string::npos) name->resize(terminator);
    return !name->empty();
}

}  // namespace

// The font's family name (cut to the buffer when longer); false for a file
// that cannot be read, is no TrueType font, or is too short for what its
// tables claim.
BOOL GetTypeFaceNameFromTTF(LPCSTR file, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    if (!file || !file[0] || !buffer || size < 2) return FALSE;
    FontFile font(file);
    std::string name;
    if (!ReadFamilyName(font, &name)) return FALSE;
    engine_internal::CopyTextOut(name, buffer, size);
    return TRUE;
}

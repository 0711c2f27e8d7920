// Writes one section of an INI file in a single pass over the file. The
// profile's own WritePrivateProfileSectionA looks every line of the section
// up among the lines already stored, which makes a section of many thousand
// lines (the files of a large installation) cost the square of its length.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/detection_internal.h"
#include "engine/engine.h"
#include "engine/ini_section_writer_internal.h"
#include "engine/journal.h"
#include "engine/whole_file_internal.h"

namespace {

// The name of a section header line ("[name]", blanks around it allowed),
// or false when the line is not one. Everything up to the last ']' belongs
// to the name, as the profile reads headers.
bool HeaderName(const std::string& text, size_t begin, size_t end, std::string* name) {
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    if (begin >= end || text[begin] != '[') return false;
    size_t close = text.rfind(']', end - 1);
    if (close == std::string::npos || close <= begin) return false;
    size_t first = begin + 1;
    size_t last = close;
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    name->assign(text, first, last - first);
    return true;
}

// A file that starts with a byte-order mark holds Unicode text, which the
// profile reads in its own way: left to the profile.
bool IsPlainText(const std::string& text) {
    if (text.size() >= 2 && ((text[0] == '\xff' && text[1] == '\xfe') || (text[0] == '\xfe' && text[1] == '\xff'))) {
        return false;
    }
    return !(text.size() >= 3 && text.compare(0, 3, "\xef\xbb\xbf") == 0);
}

// The directory part of a path, with its backslash; "" for a bare name.
std::string DirectoryOf(LPCSTR path) {
    const char* separator = nullptr;
    for (const char* p = path; *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == ':') separator = p;
    }
    return separator ? std::string(path, separator + 1 - path) : std::string();
}

// Writes the text to a new file beside the path and moves it over the path,
// so that a failed write leaves the old file whole.
bool WriteThenMove(LPCSTR path, const std::string& text) {
    std::string directory = DirectoryOf(path);
    char temporary[MAX_PATH];
    if (GetTempFileNameA(directory.empty() ? "." : directory.c_str(), "ini", 0, temporary) == 0) return false;
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool written = file != INVALID_HANDLE_VALUE;
    for (size_t done = 0; written && done < text.size();) {
        DWORD wrote = 0;
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
        written = WriteFile(file, text.data() + done, chunk, &wrote, nullptr) && wrote == chunk;
        done += wrote;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (written && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileA(temporary);
    return false;
}

}  // namespace

namespace engine_internal {

// The section's lines take the place of the first section of that name
// (compared without regard to case), or go at the end of the file as a new
// section; every other byte of the file stays as it was. Line by line what
// WritePrivateProfileSectionA would have left, which it does when this
// cannot: the file holds Unicode text, is read-only, or cannot be read or
// replaced.
bool ReplaceIniSection(LPCSTR path, LPCSTR section, const std::vector<std::string>& lines) {
    if (!path || !path[0] || !section) return false;
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);  // what the profile holds, onto the disk
    // A read-only file is left to the profile call, which fails on it as
    // it should (a move would replace it).
    DWORD attributes = PathAttributes(path);
    bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    std::string old;
    bool readable = !exists || (!(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) &&
                                ReadWholeFile(path, &old));
    if (readable && IsPlainText(old)) {
        std::string body;
        for (const std::string& line : lines) {
            body += line;
            body += "\r\n";
        }
        std::string text;
        text.reserve(old.size() + body.size() + lstrlenA(section) + 8);
        bool placed = false;
        bool skipping = false;  // inside the old lines of the section
        std::string name;
        for (size_t begin = 0; begin < old.size();) {
            size_t newline = old.find('\n', begin);
            size_t end = newline == std::string::npos ? old.size() : newline + 1;
            if (HeaderName(old, begin, end, &name)) {
                if (skipping) text += "\r\n";  // a blank line between the sections
                skipping = false;
                if (!placed && lstrcmpiA(name.c_str(), section) == 0) {
                    text.append(old, begin, end - begin);
                    if (newline == std::string::npos) text += "\r\n";
                    text += body;
                    placed = skipping = true;
                    begin = end;
                    continue;
                }
            }
            if (!skipping) text.append(old, begin, end - begin);
            begin = end;
        }
        if (!placed) {
            if (!text.empty() && text.back() != '\n') text += "\r\n";
            if (!text.empty()) text += "\r\n";
            text += "[";
            text += section;
            text += "]\r\n";
            text += body;
        }
        if (WriteThenMove(path, text)) return true;
    }
    std::string profileLines;
    for (const std::string& line : lines) {
        profileLines += line;
        profileLines += '\0';
    }
    profileLines += '\0';
    return WritePrivateProfileSectionA(section, profileLines.c_str(), path) != FALSE;
}

}  // namespace engine_internal

BOOL FReplaceIniSection(LPCSTR file, LPCSTR section, LPCSTR lines) {
    std::vector<std::string> list;
    for (LPCSTR line = lines; line && *line; line += lstrlenA(line) + 1) list.push_back(line);
    JournalFileContents(file);
    return engine_internal::ReplaceIniSection(file, section, list) ? TRUE : FALSE;
}

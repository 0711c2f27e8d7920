/*
 * Reads, writes, lists, copies and removes files through the Win32 ANSI calls, and compares the
 * state of a directory at two times. Steps that set a test up throw through Fail, while probes
 * answer with false, nullopt, an empty string or an empty list. RemoveTree, CopyTree and Walk
 * share one pattern: list with a "*" search, step over "." and "..", and recurse into directories.
 * For a comparison Walk fills the map of a FileSnapshot, and ChangesTo sets two such maps against
 * each other.
 */
#include "tests/harness/files.h"

#include <windows.h>

#include "tests/harness/harness_error.h"
#include "tests/harness/paths.h"

namespace harness {

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // The failure value has every bit set, the directory bit too, so it has to be ruled out before
    // that bit is tested; otherwise a missing path would count as a directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadTextFile(const std::string& path) {
    // The share modes let a file be read that another process still has open for writing, as long
    // as that process shares reading.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

std::string FileText(const std::string& path) { return ReadTextFile(path).value_or("<missing>"); }

void WriteTextFile(const std::string& path, const std::string& text) {
    std::string directory = DirectoryOf(path);
    if (!directory.empty()) MakeDirectories(directory);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot create " + path, GetLastError());
    DWORD written = 0;
    BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != text.size()) Fail("cannot write " + path, GetLastError());
}

void RemoveFile(const std::string& path) {
    if (!DeleteFileA(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND &&
        GetLastError() != ERROR_PATH_NOT_FOUND) {
        Fail("cannot delete " + path, GetLastError());
    }
}

void MakeDirectories(const std::string& path) {
    if (path.empty() || DirectoryExists(path)) return;
    std::string parent = DirectoryOf(path);
    // CreateDirectoryA makes one level only, so the parent comes first. For "C:\a\b" that is
    // "C:\a", whose own parent "C:" has just 2 characters, which ends the recursion at the drive.
    if (!parent.empty() && parent.size() > 2 && parent != path) MakeDirectories(parent);
    if (!CreateDirectoryA(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        Fail("cannot create directory " + path, GetLastError());
    }
}

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(JoinPath(directory, "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

std::string FreshDirectory(const std::string& stem) {
    static int counter = 0;
    std::string directory = TempDirectory() + stem + std::to_string(GetCurrentProcessId()) + "_" +
                            std::to_string(++counter);
    // Process ids are used again, so an earlier run may have left a directory of this name; its
    // contents must go before the new test sees it.
    RemoveTree(directory);
    MakeDirectories(directory);
    return directory;
}

void RemoveTree(const std::string& path) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(JoinPath(path, "*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            // In a do-while loop continue goes to the condition, so the search still moves on.
            // Following these two entries would recurse without end or climb into the parent.
            if (name == "." || name == "..") continue;
            std::string child = JoinPath(path, name);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(child.c_str());
            }
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    RemoveDirectoryA(path.c_str());
}

void CopyTree(const std::string& from, const std::string& to) {
    MakeDirectories(to);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinPath(from, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) Fail("cannot list " + from, GetLastError());
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        std::string source = JoinPath(from, name);
        std::string target = JoinPath(to, name);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            CopyTree(source, target);
        } else if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) {
            // Saved at once, because FindClose may replace the last error before Fail reports it.
            DWORD error = GetLastError();
            FindClose(search);
            Fail("cannot copy " + source + " to " + target, error);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end still counts, and a line end at the very end starts no
        // further line: "a\r\n\nb" gives "a", "" and "b", while "a\n" gives "a" alone. Empty text
        // gives no lines.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string IniValue(const std::string& file, const std::string& section, const std::string& key) {
    char buffer[4096] = "";
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer, sizeof buffer, file.c_str());
    return buffer;
}

void WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
        Fail("cannot write [" + section + "] " + key + " of " + file, GetLastError());
    }
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());  // flush to disk
}

std::string FileVersion(const std::string& path) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    if (size == 0) return "";
    std::string data(size, '\0');
    if (!GetFileVersionInfoA(path.c_str(), 0, size, &data[0])) return "";
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(&data[0], "\\", reinterpret_cast<void**>(&info), &length) || !info) return "";
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) +
           "." + std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

namespace {

void Walk(const std::string& directory, const std::set<std::string>& excluded,
          std::map<std::string, FileSnapshot::Entry>& entries) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinPath(directory, "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        std::string path = JoinPath(directory, name);
        std::string key = ToLower(path);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            bool skip = false;
            for (const std::string& prefix : excluded) {
                // The prefix is matched as plain text without case, not by path component:
                // "C:\tmp" skips "C:\tmp2" as well. Only directories are tested, so a file in a
                // directory that is walked is recorded whatever its name.
                if (key.compare(0, prefix.size(), ToLower(prefix)) == 0) skip = true;
            }
            if (!skip) {
                // The trailing backslash marks a directory, and its zero size and time keep a
                // changed directory time from being reported; a directory can only appear or
                // vanish.
                entries[key + "\\"] = FileSnapshot::Entry{};
                Walk(path, excluded, entries);
            }
            continue;
        }
        FileSnapshot::Entry entry;
        entry.size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        entry.writeTime = (static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                          found.ftLastWriteTime.dwLowDateTime;
        entries[key] = entry;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace

FileSnapshot FileSnapshot::Take(const std::string& root, const std::set<std::string>& excluded) {
    FileSnapshot snapshot;
    Walk(root, excluded, snapshot.entries_);
    return snapshot;
}

// The first pass finds what is gone or different, the second what is new, so additions come last;
// within each pass the map's order sorts the paths. Equal size and write time count as unchanged,
// as contents are not read.
std::vector<std::string> FileSnapshot::ChangesTo(const FileSnapshot& later) const {
    std::vector<std::string> changes;
    for (const auto& [path, entry] : entries_) {
        auto other = later.entries_.find(path);
        if (other == later.entries_.end()) {
            changes.push_back("- " + path);
        } else if (!(other->second == entry)) {
            changes.push_back("~ " + path);
        }
    }
    for (const auto& [path, entry] : later.entries_) {
        if (!entries_.count(path)) changes.push_back("+ " + path);
    }
    return changes;
}

}  // namespace harness

// The engine's uninstall data: the files this run copied, the directories it
// created and the program groups and items it made. FStoreUninstallData
// writes them into an install record, FUninstall removes what a record lists
// (the record's sections are named in engine.h).
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/detection_internal.h"
#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/ini_section_writer_internal.h"
#include "engine/paths.h"
#include "engine/start_menu_folder.h"
#include "engine/text.h"
#include "engine/uninstall_data_internal.h"

namespace {

// One kind of entry: the entries in recording order, and a hashed set of
// their upper-cased forms so that recording stays constant time per entry.
struct EntryList {
    std::vector<std::string> entries;
    std::unordered_set<std::string> known;

    void Add(const std::string& entry) {
        if (entry.empty()) return;
        if (known.insert(UpperCase(entry)).second) entries.push_back(entry);
    }
};

struct UninstallData {
    EntryList files;
    EntryList directories;
    EntryList groups;
    EntryList items;
};

UninstallData& Data() {
    static UninstallData data;
    return data;
}

std::string NumberKey(int number) {
    char key[16];
    wsprintfA(key, "%i", number);
    return key;
}

// The section's "key=value" lines, read in one call (a profile read per key
// would search the whole section for each), by key; the first of two equal
// keys wins, as for GetPrivateProfileString, and values come as it returns
// them (blanks and one pair of enclosing quotes removed).
std::unordered_map<std::string, std::string> ReadSectionValues(LPCSTR record, LPCSTR section) {
    std::vector<char> buffer(16384);
    for (;;) {
        DWORD got = GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), record);
        if (got + 2 < buffer.size()) break;
        buffer.resize(buffer.size() * 4);
    }
    std::unordered_map<std::string, std::string> values;
    for (const char* p = buffer.data(); *p; p += lstrlenA(p) + 1) {
        std::string line = p;
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = TrimBlanks(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        values.emplace(TrimBlanks(line.substr(0, equals)), value);
    }
    return values;
}

// The section's entries from "0" upwards. With stopAtEmpty the walk ends at
// the first empty value (how entries are numbered); without it, at the first
// missing key, and empty values are skipped.
std::vector<std::string> ReadEntries(LPCSTR record, LPCSTR section, bool stopAtEmpty) {
    std::unordered_map<std::string, std::string> values = ReadSectionValues(record, section);
    std::vector<std::string> entries;
    for (int number = 0;; ++number) {
        auto found = values.find(NumberKey(number));
        if (found == values.end()) break;
        if (found->second.empty()) {
            if (stopAtEmpty) break;
            continue;
        }
        entries.push_back(found->second);
    }
    return entries;
}

// The whole section as the profile holds it: "key=value" lines in order.
std::vector<std::string> ReadSectionLines(LPCSTR record, LPCSTR section) {
    std::vector<char> buffer(16384);
    for (;;) {
        DWORD got = GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), record);
        if (got + 2 < buffer.size()) {
            std::vector<std::string> lines;
            for (const char* p = buffer.data(); *p; p += lstrlenA(p) + 1) lines.push_back(p);
            return lines;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The names that directories hold, each directory listed once, to pass over
// record entries that name no file: after the uninstaller's own file pass
// nearly every entry of the record is gone, and a DeleteFileA that finds
// nothing still costs a whole name look-up, where one listing answers for a
// directory. Only a plain ASCII name (no short-name form, no trailing dot or
// blank, which the system would read as another name) of a directory that
// could be listed counts as surely absent; every other file is deleted.
class DirectoryNames {
public:
    bool SurelyAbsent(const std::string& path) {
        size_t slash = path.find_last_of('\\');
        if (slash == std::string::npos || slash + 1 >= path.size()) return false;
        for (unsigned char c : path) {
            if (c >= 0x80 || c == '~' || c == '*' || c == '?' || c == '/') return false;
        }
        char last = path.back();
        if (last == '.' || last == ' ') return false;
        std::string directory = path.substr(0, slash + 1);
        auto listing = listings_.find(AsciiUpper(directory));
        if (listing == listings_.end()) listing = listings_.emplace(AsciiUpper(directory), List(directory)).first;
        return listing->second.listed && !listing->second.names.count(AsciiUpper(path.substr(slash + 1)));
    }

private:
    struct Listing {
        bool listed = false;
        std::unordered_set<std::string> names;  // upper case
    };

    static std::string AsciiUpper(std::string text) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return text;
    }

    static Listing List(const std::string& directory) {
        Listing listing;
        if (directory.size() + 1 >= MAX_PATH) return listing;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((directory + "*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return listing;
        do {
            listing.names.insert(AsciiUpper(found.cFileName));
            if (found.cAlternateFileName[0]) listing.names.insert(AsciiUpper(found.cAlternateFileName));
        } while (FindNextFileA(search, &found));
        listing.listed = GetLastError() == ERROR_NO_MORE_FILES;
        FindClose(search);
        return listing;
    }

    std::unordered_map<std::string, Listing> listings_;
};

// Appends the entries that the section does not hold yet, numbered from its
// first unused number (the first missing or empty one), and writes the
// section back in one pass. Lines that are not ours stay as they were.
bool StoreSection(LPCSTR record, LPCSTR section, const std::vector<std::string>& entries) {
    std::vector<std::string> lines = ReadSectionLines(record, section);
    std::unordered_map<std::string, size_t> lineOfKey;  // key -> index in lines
    std::unordered_map<std::string, std::string> valueOfKey;
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t equals = lines[i].find('=');
        if (equals == std::string::npos) continue;
        std::string key = lines[i].substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        if (lineOfKey.count(key)) continue;  // the profile reads the first one
        lineOfKey[key] = i;
        std::string value = lines[i].substr(equals + 1);
        size_t first = value.find_first_not_of(" \t");
        valueOfKey[key] = first == std::string::npos ? "" : value.substr(first);
    }
    std::unordered_set<std::string> stored;
    int next = 0;
    for (;; ++next) {
        auto found = valueOfKey.find(NumberKey(next));
        if (found == valueOfKey.end() || found->second.empty()) break;
        stored.insert(UpperCase(found->second));
    }
    bool changed = false;
    for (const std::string& entry : entries) {
        if (!stored.insert(UpperCase(entry)).second) continue;
        std::string key = NumberKey(next++);
        std::string line = key + "=" + entry;
        auto existing = lineOfKey.find(key);
        if (existing != lineOfKey.end()) {
            lines[existing->second] = line;
        } else {
            lines.push_back(line);
        }
        changed = true;
    }
    if (!changed) return true;
    return engine_internal::ReplaceIniSection(record, section, lines);
}

std::string InProgramsFolder(const std::string& programs, const std::string& name) {
    return JoinDirectory(programs.c_str(), name);
}

}  // namespace

namespace engine_internal {

void RecordInstalledFile(const std::string& path) {
    char full[MAX_PATH];
    LPSTR namePart = nullptr;
    DWORD got = GetFullPathNameA(path.c_str(), sizeof full, full, &namePart);
    Data().files.Add(got > 0 && got < sizeof full ? std::string(full) : path);
}
void RecordCreatedDirectory(const std::string& path) { Data().directories.Add(path); }
void RecordCreatedGroup(const std::string& name) { Data().groups.Add(name); }
void RecordCreatedItem(const std::string& group, const std::string& title) { Data().items.Add(group + "," + title); }

const std::vector<std::string>& RecordedFiles() { return Data().files.entries; }
const std::vector<std::string>& RecordedDirectories() { return Data().directories.entries; }
const std::vector<std::string>& RecordedGroups() { return Data().groups.entries; }
const std::vector<std::string>& RecordedItems() { return Data().items.entries; }

void ResetUninstallData() { Data() = UninstallData(); }

}  // namespace engine_internal

ULONGLONG RecordedFileBytes() {
    ULONGLONG total = 0;
    for (const std::string& path : engine_internal::RecordedFiles()) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        total += (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return total;
}

// Files recorded as copied that are gone again by now (pieces joined into
// one file, say) are not listed: the record names only what is there.
BOOL FStoreUninstallData(LPCSTR recordPath) {
    if (!recordPath || !recordPath[0]) return FALSE;
    const UninstallData& data = Data();
    std::vector<std::string> files;
    files.reserve(data.files.entries.size());
    for (const std::string& file : data.files.entries) {
        if (engine_internal::IsFilePath(file)) files.push_back(file);
    }
    bool ok = StoreSection(recordPath, kRecordFilesSection, files) &&
              StoreSection(recordPath, kRecordDirsSection, data.directories.entries) &&
              StoreSection(recordPath, kRecordGroupsSection, data.groups.entries) &&
              StoreSection(recordPath, kRecordItemsSection, data.items.entries);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, recordPath);  // flush the profile cache
    return ok;
}

// Files are deleted, shortcuts removed, then program-group folders and the
// directories (newest first) removed when they are empty. Each section is
// read as every reader of the record reads it, up to its first empty entry:
// the uninstaller empties the entries it keeps, so nothing after them is a
// file to delete. Entries that are not full paths are passed over; every
// failure is ignored.
BOOL FUninstall(LPCSTR recordPath, int) {
    if (!recordPath || !recordPath[0]) return TRUE;

    DirectoryNames present;
    for (const std::string& file : ReadEntries(recordPath, kRecordFilesSection, true)) {
        if (!engine_internal::IsFullPath(file.c_str()) || file.size() >= MAX_PATH) continue;
        if (!present.SurelyAbsent(file)) DeleteFileA(file.c_str());
    }

    std::string programs = StartMenuProgramsFolder();
    if (!programs.empty()) {
        for (const std::string& item : ReadEntries(recordPath, kRecordItemsSection, true)) {
            size_t comma = item.find(',');
            if (comma == std::string::npos || comma == 0) continue;
            std::string group = item.substr(0, comma);
            std::string title = item.substr(comma + 1);
            size_t next = title.find(',');
            if (next != std::string::npos) title.resize(next);
            if (!IsPlainName(group) || !IsPlainName(title)) continue;
            DeleteFileA(InProgramsFolder(programs, group + "\\" + title + ".lnk").c_str());
        }
        for (const std::string& group : ReadEntries(recordPath, kRecordGroupsSection, true)) {
            if (IsPlainName(group)) RemoveDirectoryA(InProgramsFolder(programs, group).c_str());
        }
    }

    std::vector<std::string> directories = ReadEntries(recordPath, kRecordDirsSection, true);
    for (auto directory = directories.rbegin(); directory != directories.rend(); ++directory) {
        if (engine_internal::IsFullPath(directory->c_str())) RemoveDirectoryA(directory->c_str());
    }
    return TRUE;
}

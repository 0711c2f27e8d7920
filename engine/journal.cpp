// The run's journal (journal.h): undo actions appended and flushed before
// each change, played backwards when the run does not complete.
//
// Lines, fields separated by '|' and escaped (EscapeJournalField):
//   J|1|folder|made       the header: the kept-files folder, and the journal's
//                         directory when the journal made it (else empty)
//   N|path                a new file: removed
//   K|path|kept           a replaced file set aside: kept moved back over path
//   M|from|to             a file moved to a backup: moved back (or the cut-short
//                         copy at to removed while from is still there)
//   S|path|kept           contents kept before an in-place change: put back;
//                         an empty kept stands for a file that was not there
//   D|dir                 a directory the run made: removed with everything
//                         in it (the run's files there have no lines of their own)
//   T|dir                 a scratch folder: removed with its files
//   V|root|key|name|type|hex   a value as it was: written back
//   X|root|key|name       a value that was not there: deleted
//   C|root|key            a key that was not there: deleted with its subtree
//   E|root|key            a key that was there (a subtree's snapshot): made
//   Z|root|key            a subtree about to change: deleted (the snapshot's
//                         E and V lines before it then rebuild it)
//   U|library             a library registered: DllUnregisterServer called
#include "engine/journal.h"

#include <shlwapi.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/error_handler.h"
#include "engine/unattended/unattended.h"

namespace {

struct Journal {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string path;
    std::string folder;
    unsigned kept = 0;
    std::unordered_set<std::string> contentsKept;    // lower-cased paths
    std::unordered_set<std::string> keepFolders;     // lower-cased directories
    std::unordered_set<std::string> trees;           // root and lower-cased key
    std::unordered_set<std::string> madeKeys;        // root and lower-cased key (a C line)
    std::unordered_set<std::string> values;          // root, lower-cased key and name
    std::unordered_set<std::string> madeDirectories; // lower-cased full paths (a D line)
};

Journal& Current() {
    static Journal journal;
    return journal;
}

const char kDoneSuffix[] = ".done";
const char kKeepFolderName[] = "~stnkeep.tmp";

std::string Lowered(std::string text) {
    if (!text.empty()) CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ParentOf(const std::string& path) {
    const char* separator = nullptr;
    for (const char* p = path.c_str(); *p; p = CharNextA(p)) {
        if (*p == '\\') separator = p;
    }
    return separator ? path.substr(0, separator - path.c_str()) : std::string(".");
}

// The full path of a file or directory: a rollback may run in another
// working directory, or in another process.
std::string FullPath(LPCSTR path) {
    char full[MAX_PATH];
    DWORD got = GetFullPathNameA(path, sizeof full, full, nullptr);
    return got > 0 && got < sizeof full ? std::string(full) : std::string(path);
}

// Writes the line with its line feed and flushes it to the disk; a journal
// that cannot take it ends setup before the change it stands for.
void Append(const std::vector<std::string>& fields) {
    Journal& journal = Current();
    if (journal.file == INVALID_HANDLE_VALUE) return;
    if (!WriteJournalLine(journal.file, fields)) {
        DWORD error = GetLastError();
        CloseHandle(journal.file);
        journal.file = INVALID_HANDLE_VALUE;
        unattended::NoteFailedOperation("journal write", error ? error : ERROR_WRITE_FAULT);
        ErrorHandler(kErrorSystem);
    }
}

struct RootName {
    HKEY root;
    const char* name;
};
const RootName kRoots[] = {{HKEY_LOCAL_MACHINE, "HKLM"},
                           {HKEY_CURRENT_USER, "HKCU"},
                           {HKEY_CLASSES_ROOT, "HKCR"},
                           {HKEY_USERS, "HKU"}};

const char* NameOfRoot(HKEY root) {
    for (const RootName& known : kRoots) {
        if (known.root == root) return known.name;
    }
    return nullptr;
}

HKEY RootNamed(const std::string& name) {
    for (const RootName& known : kRoots) {
        if (name == known.name) return known.root;
    }
    return nullptr;
}

std::string Hex(const BYTE* data, DWORD size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (DWORD i = 0; i < size; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 15];
    }
    return text;
}

std::vector<BYTE> FromHex(const std::string& text) {
    std::vector<BYTE> data;
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        data.push_back(static_cast<BYTE>(digit(text[i]) * 16 + digit(text[i + 1])));
    }
    return data;
}

// The value's line: V with its type and data, or X when it is not there.
void AppendValue(const char* root, HKEY key, const std::string& path, const char* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (key == nullptr || RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        Append({"X", root, path, name ? name : ""});
        return;
    }
    std::vector<BYTE> data(size + 1);
    if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) size = 0;
    Append({"V", root, path, name ? name : "", std::to_string(type), Hex(data.data(), size)});
}

// The key's lines (E, then its values, then its subkeys'), deepest last.
void AppendTree(const char* root, HKEY parent, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    Append({"E", root, path});
    std::vector<std::string> subkeys;
    for (DWORD index = 0;; ++index) {
        char name[16384];
        DWORD nameSize = sizeof name;
        DWORD type = 0;
        DWORD size = 0;
        if (RegEnumValueA(key, index, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        AppendValue(root, key, path, name);
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.push_back(path + "\\" + name);
    }
    RegCloseKey(key);
    for (const std::string& subkey : subkeys) AppendTree(root, parent, subkey);
}

// A directory the run made, with its files and the directories below it;
// a reparse point below it is removed, not followed.
void RemoveTree(const std::string& directory) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            std::string path = directory + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    RemoveDirectoryA(path.c_str());
                } else {
                    RemoveTree(path);
                }
            } else {
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(path.c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(directory.c_str());
}

void RemoveFolderWithFiles(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::string file = folder + "\\" + found.cFileName;
            SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(file.c_str());
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

void PutFileBack(const std::string& kept, const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    MoveFileExA(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
}

void RemoveFile(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

void WriteValueBack(HKEY root, const std::string& path, const std::string& name, DWORD type,
                    const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return;
    RegSetValueExA(key, name.c_str(), 0, type, data.empty() ? nullptr : data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

void DeleteValue(HKEY root, const std::string& path, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name.c_str());
    RegCloseKey(key);
}

void UnregisterLibrary(const std::string& path) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) return;
    using Entry = HRESULT(WINAPI*)();
    auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "DllUnregisterServer")));
    if (entry) entry();
    FreeLibrary(library);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t bar = line.find('|', start);
        fields.push_back(UnescapeJournalField(line.substr(start, bar == std::string::npos ? bar : bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}

// Undoes one action; a line of an unknown kind or form is passed over.
void Undo(const std::vector<std::string>& f) {
    const std::string& kind = f[0];
    size_t n = f.size();
    if (kind == "N" && n >= 2) {
        RemoveFile(f[1]);
    } else if (kind == "K" && n >= 3) {
        if (Exists(f[2])) PutFileBack(f[2], f[1]);
    } else if (kind == "M" && n >= 3) {
        if (!Exists(f[2])) return;
        if (Exists(f[1])) {
            RemoveFile(f[2]);  // the backup was cut short: the original never left
        } else {
            MoveFileExA(f[2].c_str(), f[1].c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
        }
    } else if (kind == "S" && n >= 3) {
        // The profile calls cache a file; what they hold of it is written
        // out before the kept contents take its place.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, f[1].c_str());
        if (f[2].empty()) {
            RemoveFile(f[1]);
        } else if (Exists(f[2])) {
            PutFileBack(f[2], f[1]);
        }
    } else if (kind == "D" && n >= 2) {
        RemoveTree(f[1]);
    } else if (kind == "T" && n >= 2) {
        RemoveFolderWithFiles(f[1]);
    } else if ((kind == "V" && n >= 6) || ((kind == "X" || kind == "C" || kind == "E" || kind == "Z") && n >= 3)) {
        HKEY root = RootNamed(f[1]);
        if (!root) return;
        if (kind == "V") {
            WriteValueBack(root, f[2], f[3], static_cast<DWORD>(strtoul(f[4].c_str(), nullptr, 10)), FromHex(f[5]));
        } else if (kind == "X" && n >= 4) {
            DeleteValue(root, f[2], f[3]);
        } else if (kind == "C" || kind == "Z") {
            SHDeleteKeyA(root, f[2].c_str());
        } else if (kind == "E") {
            HKEY key = nullptr;
            if (RegCreateKeyExA(root, f[2].c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
                RegCloseKey(key);
            }
        }
    } else if (kind == "U" && n >= 2) {
        UnregisterLibrary(f[1]);
    }
}

std::vector<std::vector<std::string>> ReadLines(const std::string& path) { return ReadJournalLines(path.c_str()); }

std::string FolderOf(const std::vector<std::vector<std::string>>& lines) {
    if (!lines.empty() && lines[0][0] == "J" && lines[0].size() >= 3) return lines[0][2];
    return "";
}

// After a completed run: what the journal kept is no longer needed.
void DiscardKept(const std::vector<std::vector<std::string>>& lines) {
    for (const std::vector<std::string>& line : lines) {
        if (line[0] == "K" && line.size() >= 3) RemoveFile(line[2]);
        if (line[0] == "T" && line.size() >= 2) RemoveFolderWithFiles(line[1]);
    }
    std::string folder = FolderOf(lines);
    if (!folder.empty()) RemoveFolderWithFiles(folder);
}

// Plays the lines backwards, then removes the journal at path, its folder
// and the directory it was made in when it made that too.
int PlayBackwards(const std::vector<std::vector<std::string>>& lines, const std::string& path) {
    int undone = 0;
    for (size_t index = lines.size(); index-- > 0;) {
        if (lines[index][0] == "J") continue;
        Undo(lines[index]);
        ++undone;
    }
    std::string folder = FolderOf(lines);
    if (!folder.empty()) RemoveFolderWithFiles(folder);
    DeleteFileA(path.c_str());
    if (!lines.empty() && lines[0][0] == "J" && lines[0].size() >= 4 && !lines[0][3].empty()) {
        RemoveDirectoryA(lines[0][3].c_str());
    }
    return undone;
}

void Close(Journal& journal) {
    if (journal.file != INVALID_HANDLE_VALUE) CloseHandle(journal.file);
    journal.file = INVALID_HANDLE_VALUE;
    journal.contentsKept.clear();
    journal.keepFolders.clear();
    journal.trees.clear();
    journal.madeKeys.clear();
    journal.values.clear();
    journal.madeDirectories.clear();
}

// A free name in the folder for a kept file.
std::string KeptName(const std::string& folder) {
    Journal& journal = Current();
    for (;;) {
        char name[24];
        wsprintfA(name, "\\k%05u.bak", ++journal.kept);
        std::string path = folder + name;
        if (!Exists(path)) return path;
    }
}

}  // namespace

std::string EscapeJournalField(const std::string& field) {
    std::string out;
    for (char c : field) {
        if (c == '%' || c == '|' || c == '\n' || c == '\r') {
            char code[4];
            wsprintfA(code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeJournalField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size() && isxdigit(static_cast<unsigned char>(field[i + 1])) &&
            isxdigit(static_cast<unsigned char>(field[i + 2]))) {
            out += static_cast<char>(strtoul(field.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string JournalLine(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += '|';
        line += i == 0 ? fields[i] : EscapeJournalField(fields[i]);
    }
    line += '\n';
    return line;
}

bool WriteJournalLine(HANDLE file, const std::vector<std::string>& fields) {
    std::string line = JournalLine(fields);
    DWORD written = 0;
    if (!WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) return false;
    if (written != line.size()) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
    }
    return FlushFileBuffers(file) != FALSE;
}

std::vector<std::vector<std::string>> ReadJournalLines(LPCSTR path) {
    std::vector<std::vector<std::string>> lines;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lines;
    std::string text;
    char block[65536];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) text.append(block, got);
    CloseHandle(file);
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(Fields(line));
        start = end + 1;
    }
    return lines;
}

bool BeginJournal(LPCSTR path, LPCSTR keptFolder, LPCSTR madeDirectory) {
    Journal& journal = Current();
    Close(journal);
    journal.path = path;
    journal.folder = keptFolder;
    // The journal's directory, when the caller made it for this run, is the
    // run's first change, removed again by a rollback.
    if (!Exists(ParentOf(path))) return false;
    std::string made = madeDirectory ? madeDirectory : "";
    CreateDirectoryA(keptFolder, nullptr);
    SetFileAttributesA(keptFolder, FILE_ATTRIBUTE_HIDDEN);
    journal.file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (journal.file == INVALID_HANDLE_VALUE) {
        RemoveDirectoryA(keptFolder);
        if (!made.empty()) RemoveDirectoryA(made.c_str());
        return false;
    }
    Append({"J", "1", keptFolder, made});
    return journal.file != INVALID_HANDLE_VALUE;
}

bool JournalActive() { return Current().file != INVALID_HANDLE_VALUE; }

void AbandonJournalForTests() { Close(Current()); }

void EndJournal() {
    Journal& journal = Current();
    if (!JournalActive()) return;
    Close(journal);
    // The journal is first renamed, in one step: should the run be killed
    // while the kept files go, the next start finishes the clean-up instead
    // of undoing a completed installation.
    std::string done = journal.path + kDoneSuffix;
    if (!MoveFileExA(journal.path.c_str(), done.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        done = journal.path;
    }
    DiscardKept(ReadLines(done));
    DeleteFileA(done.c_str());
}

int RollBackRunJournal() {
    Journal& journal = Current();
    if (!JournalActive()) return 0;
    Close(journal);
    int undone = PlayBackwards(ReadLines(journal.path), journal.path);
    unattended::NoteChangesUndone();
    return undone;
}

int RollBackJournalFile(LPCSTR path) {
    std::string done = std::string(path) + kDoneSuffix;
    if (Exists(done)) {
        DiscardKept(ReadLines(done));
        DeleteFileA(done.c_str());
    }
    if (!Exists(path)) return -1;
    return PlayBackwards(ReadLines(path), path);
}

namespace {

// A path below a directory this run made: the directory's D line removes it
// with everything in it, after every later line has been played back, so a
// file made there needs no line of its own (each line is a flush to the
// disk, and a large installation makes thousands of files).
bool InsideMadeDirectory(const std::string& full) {
    const Journal& journal = Current();
    if (journal.madeDirectories.empty()) return false;
    std::string path = Lowered(full);
    for (size_t end = path.rfind('\\'); end != std::string::npos && end > 0; end = path.rfind('\\', end - 1)) {
        if (journal.madeDirectories.count(path.substr(0, end))) return true;
    }
    return false;
}

}  // namespace

void JournalNewFile(LPCSTR path) {
    if (!JournalActive()) return;
    std::string full = FullPath(path);
    if (!InsideMadeDirectory(full)) Append({"N", full});
    // The rollback removes the new file, after putting back anything kept of
    // it: its contents need not be kept before a change in place (a copy of
    // the whole file each time).
    Current().contentsKept.insert(Lowered(full));
}

bool JournalSetFileAside(LPCSTR path) {
    Journal& journal = Current();
    if (!JournalActive()) return true;
    // Kept beside the file, in a hidden folder of its directory: a rename on
    // one volume, never a copy that a kill could cut short.
    std::string file = FullPath(path);
    std::string directory = ParentOf(file);
    std::string folder = directory + "\\" + kKeepFolderName;
    std::string key = Lowered(folder);
    if (!journal.keepFolders.count(key)) {
        if (!Exists(folder)) {
            JournalScratchFolder(folder.c_str());
            if (CreateDirectoryA(folder.c_str(), nullptr)) SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
        journal.keepFolders.insert(key);
    }
    if (!Exists(folder)) folder = journal.folder;
    std::string kept = KeptName(folder);
    Append({"K", file, kept});
    return MoveFileA(file.c_str(), kept.c_str()) != FALSE;
}

void JournalMovedFile(LPCSTR from, LPCSTR to) {
    if (JournalActive()) Append({"M", FullPath(from), FullPath(to)});
}

namespace {

// The full path of a file that a profile call would change: a bare name is
// one in the Windows directory.
std::string ProfileFilePath(LPCSTR path) {
    std::string full = path;
    if (full.find('\\') == std::string::npos && full.find('/') == std::string::npos) {
        char windows[MAX_PATH];
        UINT got = GetWindowsDirectoryA(windows, sizeof windows);
        if (got > 0 && got < sizeof windows) full = std::string(windows) + (windows[got - 1] == '\\' ? "" : "\\") + full;
    } else {
        full = FullPath(path);
    }
    return full;
}

}  // namespace

void LeaveOutOfJournal(LPCSTR path) {
    if (path && *path) Current().contentsKept.insert(Lowered(ProfileFilePath(path)));
}

void JournalFileContents(LPCSTR path) {
    Journal& journal = Current();
    if (!JournalActive() || !path || !*path) return;
    std::string full = ProfileFilePath(path);
    std::string key = Lowered(full);
    if (journal.contentsKept.count(key)) return;
    journal.contentsKept.insert(key);
    if (InsideMadeDirectory(full)) return;  // removed with the directory
    if (!Exists(full)) {
        Append({"S", full, ""});
        return;
    }
    // The copy is whole before its line is written: a kill during the copy
    // leaves no line that would put a partial file back.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, full.c_str());
    std::string kept = KeptName(journal.folder);
    if (!CopyFileA(full.c_str(), kept.c_str(), FALSE)) {
        DWORD error = GetLastError();
        unattended::NoteFailedOperation("journal copy", error);
        ErrorHandler(kErrorSystem);
    }
    Append({"S", full, kept});
}

void JournalNewDirectory(LPCSTR path) {
    if (!JournalActive()) return;
    std::string full = FullPath(path);
    while (full.size() > 3 && full.back() == '\\') full.pop_back();
    // A directory that is there already is not the run's: its undo would
    // remove what others keep in it. One below a directory the run made
    // goes with that one.
    if (Exists(full) || InsideMadeDirectory(full)) return;
    // Written (and flushed) before the directory is made, and so before any
    // file goes in it.
    Append({"D", full});
    Current().madeDirectories.insert(Lowered(full));
}

void JournalScratchFolder(LPCSTR path) {
    if (JournalActive()) Append({"T", FullPath(path)});
}

namespace {

// A key this run made, or one below it: the made key's C line deletes it
// with its subtree, after every later line has been played back, so a
// change inside it needs no line of its own (each line is a flush to the
// disk; the registration of a document type makes a dozen keys with a value
// in each).
bool InsideMadeKey(const char* rootName, const std::string& path) {
    const Journal& journal = Current();
    if (journal.madeKeys.empty()) return false;
    std::string key = std::string(rootName) + "\\" + Lowered(path);
    for (size_t end = std::strlen(rootName) + 1; end != std::string::npos;) {
        end = key.find('\\', end + 1);
        if (journal.madeKeys.count(key.substr(0, end))) return true;
    }
    return false;
}

}  // namespace

void JournalRegistryValue(HKEY root, LPCSTR path, LPCSTR name) {
    const char* rootName = NameOfRoot(root);
    if (!JournalActive() || !rootName || InsideMadeKey(rootName, path ? path : "")) return;
    // The value's first line in a run puts back what it was before the run,
    // whatever changed it later (it is played back after their lines): one
    // is enough, as for a subtree.
    std::string value = std::string(rootName) + "\\" + Lowered(path ? path : "") + '\n' + Lowered(name ? name : "");
    if (!Current().values.insert(value).second) return;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) key = nullptr;
    AppendValue(rootName, key, path, name);
    if (key) RegCloseKey(key);
}

void JournalRegistryKey(HKEY root, LPCSTR path) {
    const char* rootName = NameOfRoot(root);
    if (!JournalActive() || !rootName || !path || !*path || InsideMadeKey(rootName, path)) return;
    std::string full = path;
    // The outermost missing key: its deletion takes the keys below it along.
    for (size_t end = 0; end != std::string::npos;) {
        end = full.find('\\', end + 1);
        std::string step = full.substr(0, end);
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, step.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            RegCloseKey(key);
            continue;
        }
        Append({"C", rootName, step});
        Current().madeKeys.insert(std::string(rootName) + "\\" + Lowered(step));
        return;
    }
}

void JournalRegistryTree(HKEY root, LPCSTR path) {
    const char* rootName = NameOfRoot(root);
    if (!JournalActive() || !rootName || !path || !*path || InsideMadeKey(rootName, path)) return;
    // The first snapshot of a subtree in a run puts back all of it, whatever
    // changed in it later: one is enough.
    if (!Current().trees.insert(std::string(rootName) + "\\" + Lowered(path)).second) return;
    AppendTree(rootName, root, path);
    Append({"Z", rootName, path});
}

void JournalRegisteredLibrary(LPCSTR path) {
    if (JournalActive()) Append({"U", FullPath(path)});
}

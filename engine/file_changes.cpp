// Changes to files and directories: one-file copies, file removal, directory
// creation and INI values.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/detection_internal.h"
#include "engine/engine.h"
#include "engine/file_changes_internal.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/uninstall_data_internal.h"

namespace {

// Stands for "no such key" when reading an INI value.
const char kAbsent[] = "\x01";

// The offsets just past the separators of a full path where a directory of
// its own ends: after the drive root ("C:\") or the share ("\\s\share\"),
// each later backslash, and the end.
std::vector<size_t> DirectoryEnds(const std::string& path) {
    std::vector<size_t> ends;
    const char* text = path.c_str();
    const char* p = text;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        p += 2;
        for (int part = 0; part < 2 && *p; ++part) {  // server and share
            while (*p && *p != '\\') p = CharNextA(p);
            if (*p == '\\' && part == 0) ++p;
        }
    } else if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') {
        p += 3;
    }
    while (*p) {
        if (*p == '\\') {
            ends.push_back(p - text);
            ++p;
            continue;
        }
        p = CharNextA(p);
    }
    ends.push_back(path.size());
    return ends;
}

// Where the last backslash of a path lies (whole characters walked); null
// when there is none.
const char* LastSeparator(const std::string& path) {
    const char* lastSeparator = nullptr;
    for (const char* p = path.c_str(); *p; p = CharNextA(p)) {
        if (*p == '\\') lastSeparator = p;
    }
    return lastSeparator;
}

// The directory part of a file path, without its last backslash except for
// a drive root ("C:\"); empty when there is none.
std::string ParentOf(const std::string& path) {
    const char* separator = LastSeparator(path);
    if (!separator) return "";
    std::string parent = path.substr(0, separator - path.c_str());
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    return parent;
}

// The name part of a path: what follows its last backslash.
std::string NameOf(const std::string& path) {
    const char* separator = LastSeparator(path);
    return separator ? std::string(separator + 1) : path;
}

// True when both files hold exactly the same bytes.
bool SameContents(LPCSTR first, LPCSTR second) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    WIN32_FILE_ATTRIBUTE_DATA b;
    if (!GetFileAttributesExA(first, GetFileExInfoStandard, &a) ||
        !GetFileAttributesExA(second, GetFileExInfoStandard, &b) || a.nFileSizeHigh != b.nFileSizeHigh ||
        a.nFileSizeLow != b.nFileSizeLow) {
        return false;
    }
    HANDLE one = CreateFileA(first, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE two = CreateFileA(second, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    bool same = one != INVALID_HANDLE_VALUE && two != INVALID_HANDLE_VALUE;
    static char blockOne[65536];
    static char blockTwo[65536];
    while (same) {
        DWORD gotOne = 0;
        DWORD gotTwo = 0;
        if (!ReadFile(one, blockOne, sizeof blockOne, &gotOne, nullptr) ||
            !ReadFile(two, blockTwo, sizeof blockTwo, &gotTwo, nullptr) || gotOne != gotTwo) {
            same = false;
        } else if (gotOne == 0) {
            break;
        } else {
            same = memcmp(blockOne, blockTwo, gotOne) == 0;
        }
    }
    if (one != INVALID_HANDLE_VALUE) CloseHandle(one);
    if (two != INVALID_HANDLE_VALUE) CloseHandle(two);
    return same;
}

// The version rule of every copy: an existing file of the same or a newer
// version stays; so does one that already holds the very same bytes (a file
// in use by another program could not be replaced, and need not be). A file
// without a version resource on either side is otherwise replaced.
bool KeepsExisting(LPCSTR source, LPCSTR target) {
    DWORDLONG sourceVersion = 0;
    DWORDLONG targetVersion = 0;
    if (engine_internal::FileVersion(source, &sourceVersion) && engine_internal::FileVersion(target, &targetVersion) &&
        targetVersion >= sourceVersion) {
        return true;
    }
    return SameContents(source, target);
}

const DWORD kCopyBlockSize = 64 << 10;  // stays in the cache between the read and the write
long long g_writeBudget = -1;  // tests: bytes that may still be written; -1 for no limit

// Writes the block; the write that goes beyond an injected limit fails.
bool WriteBlock(HANDLE file, const char* data, DWORD size) {
    if (g_writeBudget >= 0) {
        if (g_writeBudget < static_cast<long long>(size)) {
            g_writeBudget = -1;
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        g_writeBudget -= size;
    }
    DWORD written = 0;
    if (!WriteFile(file, data, size, &written, nullptr)) return false;
    if (written == size) return true;
    SetLastError(ERROR_DISK_FULL);  // a short write: no room for the rest
    return false;
}

const DWORD kKeptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
const int kTemporaryNameTries = 1000;

const char kCopyFolderName[] = "~stncopy.tmp";

// While a copy list copies: the hidden folder made in each target directory
// to hold the copies under way (empty where none could be made), keyed by
// the directory in lower case. A missing name costs a read of its whole
// directory under Wine; looking for a free temporary name in this small
// folder instead of the target's directory saves one such read per file.
struct CopyFolders {
    bool active = false;
    std::unordered_map<std::string, std::string> made;
};

CopyFolders& Folders() {
    static CopyFolders folders;
    return folders;
}

std::string Lowered(std::string text) {
    if (!text.empty()) CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The directory the temporary file of a copy to target goes in: the copy
// folder of the target's directory while a copy list copies (made on first
// use; a folder of that name made by someone else is not taken over), else
// the target's directory itself.
std::string TemporaryDirectoryFor(const std::string& target) {
    std::string directory = ParentOf(target);
    if (directory.empty()) directory = ".";
    CopyFolders& folders = Folders();
    if (!folders.active || lstrcmpiA(NameOf(target).c_str(), kCopyFolderName) == 0) return directory;
    std::string key = Lowered(directory);
    auto known = folders.made.find(key);
    if (known == folders.made.end()) {
        std::string folder = JoinDirectory(directory.c_str(), kCopyFolderName);
        if (folder.size() < MAX_PATH - 16) JournalScratchFolder(folder.c_str());
        if (folder.size() >= MAX_PATH - 16 || !CreateDirectoryA(folder.c_str(), nullptr)) {
            folder.clear();
        } else {
            SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
        known = folders.made.emplace(key, folder).first;
    }
    return known->second.empty() ? directory : known->second;
}

// Creates the file for the copy on the target's volume (in the target's
// directory or its copy folder), under a name that no file has (made
// exclusively, so no other copy takes it), with the source's archive, hidden
// and system attributes. Never read-only: that mark belongs to the medium (a
// CD, a server directory made read-only), and an installed file must stay
// replaceable by a later installation and removable by the uninstall.
HANDLE CreateTemporaryBeside(const std::string& target, DWORD attributes, std::string* temporary) {
    static unsigned counter = GetTickCount() & 0xffff;
    std::string directory = TemporaryDirectoryFor(target);
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        char name[24];
        wsprintfA(name, "~sc%04x.tmp", ++counter & 0xffff);
        *temporary = JoinDirectory(directory.c_str(), name);
        if (temporary->size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return INVALID_HANDLE_VALUE;
        }
        // Beside the target itself (no copy folder, which the journal removes
        // whole), a kill before the move would leave it behind. Journalled
        // before it is made, so that no kill falls between the two; a name
        // taken already is only ever an earlier run's leftover.
        if (directory == ParentOf(target)) JournalNewFile(temporary->c_str());
        HANDLE file = CreateFileA(temporary->c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  (attributes & kKeptAttributes) | FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Copies the bytes of source into the temporary file, then gives it the
// source's times: kCopied when it holds them all, kFailed on any failed read
// or write (its Windows error in *error), kCancelled when the progress
// function said stop.
engine_internal::CopyOutcome CopyBytes(HANDLE from, HANDLE to, const BY_HANDLE_FILE_INFORMATION& source,
                                       engine_internal::CopyBytesFunction progress, void* context, DWORD* error) {
    static std::vector<char> block(kCopyBlockSize);
    DWORDLONG copied = 0;
    engine_internal::CopyOutcome outcome = engine_internal::CopyOutcome::kCopied;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, block.data(), kCopyBlockSize, &got, nullptr)) {
            *error = GetLastError();
            outcome = engine_internal::CopyOutcome::kFailed;
            break;
        }
        if (got == 0) break;
        if (!WriteBlock(to, block.data(), got)) {
            *error = GetLastError();
            outcome = engine_internal::CopyOutcome::kFailed;
            break;
        }
        copied += got;
        if (progress && !progress(copied, context)) {
            outcome = engine_internal::CopyOutcome::kCancelled;
            break;
        }
    }
    if (outcome == engine_internal::CopyOutcome::kCopied) {
        SetFileTime(to, &source.ftCreationTime, &source.ftLastAccessTime, &source.ftLastWriteTime);
    }
    return outcome;
}

enum class Renamed { kYes, kTaken, kFailed, kNotHere };

// Gives the open file the target's name, replacing a file there only when
// asked to. Through the open handle: one look-up of the target's name, where
// MoveFileEx opens the file again and looks for the target twice. kNotHere
// where the system has no such call (the Windows 95 family).
Renamed RenameOpenFile(HANDLE file, LPCSTR target, bool replace) {
    struct IoStatus {
        LONG status;
        ULONG_PTR information;
    };
    using SetInformation = LONG(WINAPI*)(HANDLE, IoStatus*, PVOID, ULONG, int);
    const int kFileRenameInformation = 10;
    const LONG kNameCollision = static_cast<LONG>(0xC0000035);
    static SetInformation set = [] {
        HMODULE ntdll = GetModuleHandleA("ntdll.dll");
        return ntdll ? reinterpret_cast<SetInformation>(
                           reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSetInformationFile")))
                     : nullptr;
    }();
    if (!set || (GetVersion() & 0x80000000)) return Renamed::kNotHere;
    char full[MAX_PATH];
    DWORD got = GetFullPathNameA(target, sizeof full, full, nullptr);
    if (got == 0 || got >= sizeof full || full[0] == '\\') return Renamed::kNotHere;  // a share: left to MoveFileEx
    struct {
        BOOLEAN replace;
        HANDLE root;
        ULONG length;
        WCHAR name[MAX_PATH + 8];
    } rename = {};
    lstrcpyW(rename.name, L"\\??\\");
    int wide = MultiByteToWideChar(CP_ACP, 0, full, -1, rename.name + 4, MAX_PATH + 4);
    if (wide <= 1) return Renamed::kNotHere;
    rename.replace = replace ? TRUE : FALSE;
    rename.length = static_cast<ULONG>((wide - 1 + 4) * sizeof(WCHAR));
    IoStatus io = {};
    LONG status = set(file, &io, &rename, sizeof rename, kFileRenameInformation);
    if (status >= 0) return Renamed::kYes;
    return status == kNameCollision ? Renamed::kTaken : Renamed::kFailed;
}

// What a copy does about a file already at its target.
enum class OverTarget {
    kReplace,  // copy the source over it
    kKeep,     // leave it (not to be overwritten, or as new as the source)
    kRefuse,   // the copy fails: a directory, or a read-only file to replace
};

// Decides over the existing target (its attributes given). An older file
// never replaces one of the same or a newer version; a file without a
// version resource on either side is replaced, unless it already holds the
// very same bytes (a file in use by another program could not be replaced,
// and need not be). A read-only file is not replaced (as Windows refuses
// to); the user is asked about it.
OverTarget DecideOverExistingTarget(LPCSTR source, LPCSTR target, DWORD targetAttributes, bool overwrite) {
    if (targetAttributes & FILE_ATTRIBUTE_DIRECTORY) return OverTarget::kRefuse;
    if (!overwrite) return OverTarget::kKeep;
    if (KeepsExisting(source, target)) return OverTarget::kKeep;
    if (targetAttributes & FILE_ATTRIBUTE_READONLY) return OverTarget::kRefuse;
    return OverTarget::kReplace;
}

enum class Placed {
    kYes,        // the target now holds the copy
    kNameTaken,  // the target's name, thought free, was taken meanwhile
    kFailed,     // read-only, in use by another program, or a failed close
};

// Closes the finished temporary file (its handle `file`, its path
// `temporary`) and moves it onto the target: over a file there, or, with
// likelyAbsent, only where the name is free. Anything but kYes leaves the
// target as it was and removes the temporary file; kFailed puts the Windows
// error of the failed close or move in *error.
Placed MoveFinishedCopyOver(HANDLE file, const std::string& temporary, LPCSTR target, bool likelyAbsent,
                            DWORD* error) {
    Renamed renamed = RenameOpenFile(file, target, !likelyAbsent);
    // The rename through the handle is a shortcut: where it fails for any
    // other reason than a taken name, MoveFileEx has the last word.
    if (renamed == Renamed::kFailed) renamed = Renamed::kNotHere;
    // Once renamed, the target holds the whole copy: every write succeeded.
    bool closed = CloseHandle(file) != FALSE;
    if (!closed && renamed != Renamed::kYes) {
        *error = GetLastError();
        DeleteFileA(temporary.c_str());
        return Placed::kFailed;
    }
    if (renamed == Renamed::kNotHere) {
        DWORD move = MOVEFILE_COPY_ALLOWED | (likelyAbsent ? 0 : MOVEFILE_REPLACE_EXISTING);
        if (MoveFileExA(temporary.c_str(), target, move)) return Placed::kYes;
        *error = GetLastError();
        renamed = likelyAbsent && (*error == ERROR_ALREADY_EXISTS || *error == ERROR_FILE_EXISTS) ? Renamed::kTaken
                                                                                                  : Renamed::kFailed;
    }
    if (renamed == Renamed::kYes) return Placed::kYes;
    DeleteFileA(temporary.c_str());
    return likelyAbsent && renamed == Renamed::kTaken ? Placed::kNameTaken : Placed::kFailed;
}

}  // namespace

namespace engine_internal {

void FailCopyWritesAfterForTests(long long bytes) { g_writeBudget = bytes < 0 ? -1 : bytes; }

CopyFolderScope::CopyFolderScope() { Folders().active = true; }

CopyFolderScope::~CopyFolderScope() {
    CopyFolders& folders = Folders();
    for (const auto& made : folders.made) {
        if (!made.second.empty()) RemoveDirectoryA(made.second.c_str());
    }
    folders.made.clear();
    folders.active = false;
}

namespace {

// A copy that did not take place: the Windows error of the operation that
// failed is left as the thread's last error, for the caller to report (the
// clean-up after the failure may have set another one).
CopyOutcome FailedWith(CopyOutcome outcome, DWORD error) {
    SetLastError(error);
    return outcome;
}

}  // namespace

CopyOutcome CopyFileKeepingNewer(LPCSTR source, LPCSTR target, bool overwrite, CopyBytesFunction progress,
                                 void* context, bool likelyAbsent) {
    ForgetFreeSpace();
    // The source is opened first: its attributes and times come from the
    // open file, and a name look-up is saved.
    HANDLE from = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    BY_HANDLE_FILE_INFORMATION sourceInformation;
    if (from != INVALID_HANDLE_VALUE && !GetFileInformationByHandle(from, &sourceInformation)) {
        CloseHandle(from);
        from = INVALID_HANDLE_VALUE;
    }
    if (from == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DWORD sourceAttributes = engine_internal::PathAttributes(source);
        if (sourceAttributes == INVALID_FILE_ATTRIBUTES || (sourceAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return FailedWith(CopyOutcome::kSourceMissing, error);
        }
        return FailedWith(CopyOutcome::kFailed, error);  // there, but not to be read
    }
    DWORD sourceAttributes = sourceInformation.dwFileAttributes;
    DWORD targetAttributes = likelyAbsent ? INVALID_FILE_ATTRIBUTES : engine_internal::PathAttributes(target);
    if (targetAttributes != INVALID_FILE_ATTRIBUTES) {
        OverTarget decision = DecideOverExistingTarget(source, target, targetAttributes, overwrite);
        if (decision != OverTarget::kReplace) {
            CloseHandle(from);
            // Windows refuses to replace a read-only file or a directory so.
            return decision == OverTarget::kKeep ? CopyOutcome::kKeptExisting
                                                 : FailedWith(CopyOutcome::kFailed, ERROR_ACCESS_DENIED);
        }
    }
    std::string temporary;
    HANDLE to = CreateTemporaryBeside(target, sourceAttributes, &temporary);
    if (to == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        CloseHandle(from);
        return FailedWith(CopyOutcome::kFailed, error);
    }
    DWORD error = ERROR_SUCCESS;
    CopyOutcome outcome = CopyBytes(from, to, sourceInformation, progress, context, &error);
    CloseHandle(from);
    if (outcome != CopyOutcome::kCopied) {
        CloseHandle(to);
        DeleteFileA(temporary.c_str());
        return FailedWith(outcome, error);
    }
    // The journal learns of the new file before it takes its place; a file
    // it replaces is first set aside, so that a rollback can put it back.
    if (targetAttributes == INVALID_FILE_ATTRIBUTES) {
        JournalNewFile(target);
    } else if (JournalActive() && !JournalSetFileAside(target)) {
        error = GetLastError();
        CloseHandle(to);
        DeleteFileA(temporary.c_str());
        return FailedWith(CopyOutcome::kFailed, error);
    }
    switch (MoveFinishedCopyOver(to, temporary, target, likelyAbsent, &error)) {
    case Placed::kYes:
        return CopyOutcome::kCopied;
    case Placed::kNameTaken:
        return CopyFileKeepingNewer(source, target, overwrite, progress, context, false);
    case Placed::kFailed:
        break;
    }
    return FailedWith(CopyOutcome::kFailed, error);
}

bool CreateDirectoryTree(LPCSTR path, bool record) {
    if (!path || !path[0]) return false;
    char full[MAX_PATH];
    LPSTR namePart = nullptr;
    DWORD got = GetFullPathNameA(path, sizeof full, full, &namePart);
    if (got == 0 || got >= sizeof full) return false;
    std::string directory = full;
    while (EndsWithBackslash(directory.c_str()) && directory.size() > 3) directory.pop_back();
    if (!IsFullPath(directory.c_str()) && !IsFullPath((directory + "\\").c_str())) return false;

    for (size_t end : DirectoryEnds(directory)) {
        std::string step = directory.substr(0, end);
        if (step.empty() || engine_internal::IsDirectoryPath(step.c_str())) continue;
        JournalNewDirectory(step.c_str());
        if (CreateDirectoryA(step.c_str(), nullptr)) {
            if (record) RecordCreatedDirectory(step);
            continue;
        }
        DWORD error = GetLastError();
        if (!engine_internal::IsDirectoryPath(step.c_str())) {  // a file of that name, or no right to create it
            SetLastError(error);
            return false;
        }
    }
    return engine_internal::IsDirectoryPath(directory.c_str());
}

}  // namespace engine_internal

BOOL FFilesHoldSameBytes(LPCSTR first, LPCSTR second) {
    return first && second && SameContents(first, second) ? TRUE : FALSE;
}

BOOL FCopyReplacesExisting(LPCSTR source, LPCSTR target) {
    if (!source || !target) return FALSE;
    DWORD attributes = engine_internal::PathAttributes(target);
    if (attributes == INVALID_FILE_ATTRIBUTES) return TRUE;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FALSE;
    return KeepsExisting(source, target) ? FALSE : TRUE;
}

// The target is the file to make; when it names an existing directory (or
// ends in a backslash) the file keeps its name inside that directory.
// Missing target directories are created. Mode bit kCopyOverwrite overwrites
// an existing target (never with an older version); flag kCopyRecord records
// the copy for uninstall. A target left in place counts as done but is not recorded.
// A failure leaves the Windows error of the failed operation as the thread's
// last error.
BOOL FCopyOneFile(LPCSTR source, LPCSTR target, int mode, int flag) {
    if (!source || !source[0] || !target || !target[0]) return FALSE;
    std::string destination = target;
    if (EndsWithBackslash(destination.c_str()) || engine_internal::IsDirectoryPath(target)) {
        destination = JoinDirectory(target, NameOf(source));
    }
    std::string parent = ParentOf(destination);
    if (!parent.empty() && !engine_internal::IsDirectoryPath(parent.c_str()) &&
        !engine_internal::CreateDirectoryTree(parent.c_str(), flag == kCopyRecord)) {
        return FALSE;
    }
    switch (engine_internal::CopyFileKeepingNewer(source, destination.c_str(), (mode & kCopyOverwrite) != 0)) {
        case engine_internal::CopyOutcome::kCopied:
            if (flag == kCopyRecord) engine_internal::RecordInstalledFile(destination);
            return TRUE;
        case engine_internal::CopyOutcome::kKeptExisting:
            return TRUE;
        default:
            return FALSE;
    }
}

// Nonzero when the file is gone afterwards, also when it never existed; 0
// when it exists and cannot be deleted.
int YnrcRemoveFile(LPCSTR path, int) {
    if (!path || !path[0]) return 1;
    if (engine_internal::PathAttributes(path) == INVALID_FILE_ATTRIBUTES) return 1;
    engine_internal::ForgetFreeSpace();
    // In a journalled run the file is set aside rather than deleted, so that
    // a rollback can bring it back.
    if (!JournalActive() || !JournalSetFileAside(path)) DeleteFileA(path);
    return engine_internal::PathAttributes(path) == INVALID_FILE_ATTRIBUTES ? 1 : 0;
}

BOOL FCreateDir(LPCSTR path, int mode) {
    return engine_internal::CreateDirectoryTree(path, mode == kCreateDirRecord);
}

// Mode kIniOverwrite replaces an existing value; any other mode keeps it.
BOOL FCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode) {
    if (!file || !file[0] || !section || !section[0] || !key || !key[0]) return FALSE;
    if (mode != kIniOverwrite) {
        char existing[8];
        GetPrivateProfileStringA(section, key, kAbsent, existing, sizeof existing, file);
        if (lstrcmpA(existing, kAbsent) != 0) return TRUE;
    }
    JournalFileContents(file);
    return WritePrivateProfileStringA(section, key, value ? value : "", file);
}

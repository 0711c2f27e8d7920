// Detection: path syntax, files and directories, free space, environment,
// version resources and searches for files.
#include <climits>
#include <string>
#include <vector>

#include "engine/bounded_file_internal.h"
#include "engine/detection_internal.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/text_out_internal.h"

using engine_internal::CopyTextOut;

namespace {

const int kMostSearchDepth = 64;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Characters that no Windows path holds (the separator and the drive colon
// are handled by the caller).
bool IsInvalidPathCharacter(unsigned char c) {
    return c < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' || c == '/' || c == ':';
}

// The variable's whole value ("" when it is not set).
std::string EnvironmentValue(LPCSTR name) {
    if (!name || !name[0]) return "";
    std::vector<char> value(kTextBufferSize);
    for (;;) {
        DWORD got = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
        if (got == 0) return "";
        if (got < value.size()) return std::string(value.data(), got);
        value.resize(got + 1);
    }
}

std::string FullPathOf(const std::string& path) {
    char full[MAX_PATH];
    LPSTR namePart = nullptr;
    DWORD got = GetFullPathNameA(path.c_str(), sizeof full, full, &namePart);
    if (got == 0 || got >= sizeof full) return path;
    return full;
}

// Depth first: the directory itself, then each subdirectory in the order
// the file system lists them. Reparse points are not followed, so a link
// back up the tree cannot make the search endless.
bool FindInTree(const std::string& directory, LPCSTR file, int depth, std::string* found) {
    std::string candidate = JoinDirectory(directory.c_str(), file);
    if (candidate.size() < MAX_PATH && engine_internal::IsFilePath(candidate.c_str())) {
        *found = candidate;
        return true;
    }
    if (depth >= kMostSearchDepth) return false;
    std::string pattern = JoinDirectory(directory.c_str(), "*");
    if (pattern.size() >= MAX_PATH) return false;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool hit = false;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (lstrcmpA(entry.cFileName, ".") == 0 || lstrcmpA(entry.cFileName, "..") == 0) continue;
        hit = FindInTree(JoinDirectory(directory.c_str(), entry.cFileName), file, depth + 1, found);
    } while (!hit && FindNextFileA(search, &entry));
    FindClose(search);
    return hit;
}

using GetDiskFreeSpaceExFunction = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Free bytes available to this user; false when the drive cannot be read.
// GetDiskFreeSpaceExA is missing from the first Windows 95 release, which
// only has the 32-bit factors of GetDiskFreeSpaceA (multiplied in 64 bits).
bool FreeBytes(LPCSTR root, DWORDLONG* bytes) {
    auto extended =
        ProcAddress<GetDiskFreeSpaceExFunction>(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA");
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    bool ok = false;
    if (extended) {
        ULARGE_INTEGER available;
        ULARGE_INTEGER total;
        if (extended(root, &available, &total, nullptr)) {
            *bytes = available.QuadPart;
            ok = true;
        }
    } else {
        DWORD sectorsPerCluster = 0;
        DWORD bytesPerSector = 0;
        DWORD freeClusters = 0;
        DWORD clusters = 0;
        if (GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)) {
            *bytes = static_cast<DWORDLONG>(sectorsPerCluster) * bytesPerSector * freeClusters;
            ok = true;
        }
    }
    SetErrorMode(oldMode);
    return ok;
}

// The version resource of a 32- or 64-bit Windows program or library, read
// from the file itself rather than through the loader (which may hand out
// another library of the same name). Every offset is checked.
class PortableExecutable {
public:
    explicit PortableExecutable(LPCSTR path) : file_(path) {}

    bool FileVersion(DWORDLONG* version) {
        DWORD resourceRva = 0;
        if (!ReadHeaders(&resourceRva) || resourceRva == 0) return false;
        DWORD resourceOffset = 0;
        if (!RvaToOffset(resourceRva, &resourceOffset)) return false;
        // Type RT_VERSION, then its first name, then its first language.
        // Entries point into the resource section; the high bit marks a
        // directory, its absence the data entry.
        const DWORD kRtVersion = 16;
        const DWORD kSubdirectory = 0x80000000;
        DWORD entry = 0;
        if (!FindEntry(resourceOffset, kRtVersion, true, &entry) || !(entry & kSubdirectory)) return false;
        if (!FindEntry(static_cast<DWORDLONG>(resourceOffset) + (entry & ~kSubdirectory), 0, false, &entry) ||
            !(entry & kSubdirectory)) {
            return false;
        }
        if (!FindEntry(static_cast<DWORDLONG>(resourceOffset) + (entry & ~kSubdirectory), 0, false, &entry) ||
            (entry & kSubdirectory)) {
            return false;
        }
        std::vector<BYTE> dataEntry;
        if (!file_.Read(static_cast<DWORDLONG>(resourceOffset) + entry, 8, &dataEntry)) return false;
        DWORD dataOffset = 0;
        DWORD dataSize = Long(dataEntry, 4);
        if (!RvaToOffset(Long(dataEntry, 0), &dataOffset)) return false;
        std::vector<BYTE> data;
        if (dataSize > 4096) dataSize = 4096;  // the fixed part lies at its start
        if (!file_.Read(dataOffset, dataSize, &data)) return false;
        for (size_t at = 0; at + 16 <= data.size(); at += 4) {
            if (Long(data, at) == 0xFEEF04BD) {
                *version = (static_cast<DWORDLONG>(Long(data, at + 8)) << 32) | Long(data, at + 12);
                return true;
            }
        }
        return false;
    }

private:
    static DWORD Long(const std::vector<BYTE>& data, size_t at) {
        return data[at] | (static_cast<DWORD>(data[at + 1]) << 8) | (static_cast<DWORD>(data[at + 2]) << 16) |
               (static_cast<DWORD>(data[at + 3]) << 24);
    }
    static WORD Word(const std::vector<BYTE>& data, size_t at) {
        return static_cast<WORD>(data[at] | (data[at + 1] << 8));
    }

    bool ReadHeaders(DWORD* resourceRva) {
        std::vector<BYTE> dos;
        if (!file_.Read(0, 64, &dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
        DWORD header = Long(dos, 0x3C);
        std::vector<BYTE> pe;
        if (!file_.Read(header, 24, &pe) || Long(pe, 0) != 0x00004550) return false;  // "PE\0\0"
        WORD sections = Word(pe, 6);
        WORD optionalSize = Word(pe, 20);
        std::vector<BYTE> optional;
        if (!file_.Read(static_cast<DWORDLONG>(header) + 24, optionalSize, &optional) || optionalSize < 2) {
            return false;
        }
        WORD magic = Word(optional, 0);
        size_t countAt = magic == 0x20B ? 108 : 92;
        size_t directoriesAt = countAt + 4;
        if (magic != 0x10B && magic != 0x20B) return false;
        if (optional.size() < directoriesAt + 3 * 8) return false;
        if (Long(optional, countAt) < 3) return false;
        *resourceRva = Long(optional, directoriesAt + 2 * 8);
        return file_.Read(static_cast<DWORDLONG>(header) + 24 + optionalSize, static_cast<DWORDLONG>(sections) * 40,
                          &sections_);
    }

    bool RvaToOffset(DWORD rva, DWORD* offset) const {
        for (size_t at = 0; at + 40 <= sections_.size(); at += 40) {
            DWORD virtualSize = Long(sections_, at + 8);
            DWORD virtualAddress = Long(sections_, at + 12);
            DWORD rawSize = Long(sections_, at + 16);
            DWORD rawOffset = Long(sections_, at + 20);
            DWORD extent = virtualSize > rawSize ? virtualSize : rawSize;
            if (rva >= virtualAddress && rva - virtualAddress < extent) {
                DWORDLONG result = static_cast<DWORDLONG>(rva - virtualAddress) + rawOffset;
                if (result >= file_.Size()) return false;
                *offset = static_cast<DWORD>(result);
                return true;
            }
        }
        return false;
    }

    // The data word of the directory's entry with that id (byId), or of its
    // first entry.
    bool FindEntry(DWORDLONG directory, DWORD id, bool byId, DWORD* entry) const {
        std::vector<BYTE> head;
        if (!file_.Read(directory, 16, &head)) return false;
        DWORD entries = static_cast<DWORD>(Word(head, 12)) + Word(head, 14);
        std::vector<BYTE> table;
        if (!file_.Read(directory + 16, static_cast<DWORDLONG>(entries) * 8, &table)) return false;
        for (DWORD i = 0; i < entries; ++i) {
            DWORD name = Long(table, i * 8);
            if (!byId || (!(name & 0x80000000) && name == id)) {
                *entry = Long(table, i * 8 + 4);
                return true;
            }
        }
        return false;
    }

    engine_internal::BoundedFile file_;
    std::vector<BYTE> sections_;
};

}  // namespace

namespace engine_internal {

bool FileVersion(LPCSTR path, DWORDLONG* version) {
    if (!path || !path[0]) return false;
    // A Windows program or library: its own resource. Other files (16-bit
    // libraries among them) go through the system's version functions.
    if (PortableExecutable(path).FileVersion(version)) return true;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return false;
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path, 0, size, data.data())) return false;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    char root[] = "\\";
    if (!VerQueryValueA(data.data(), root, reinterpret_cast<void**>(&info), &length)) return false;
    if (!info || length < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != 0xFEEF04BD) return false;
    *version = (static_cast<DWORDLONG>(info->dwFileVersionMS) << 32) | info->dwFileVersionLS;
    return true;
}

bool IsFullPath(LPCSTR path) {
    if (!path) return false;
    if (IsLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
    return path[0] == '\\' && path[1] == '\\' && path[2] && path[2] != '\\';
}

}  // namespace engine_internal

// "X:\..." or "\\server\share\...", shorter than MAX_PATH, with no empty
// component (two backslashes in a row) and no character that a Windows path
// cannot hold.
BOOL FValidPath(LPCSTR path) {
    if (!engine_internal::IsFullPath(path) || lstrlenA(path) >= MAX_PATH) return FALSE;
    const char* p = path;
    if (path[0] == '\\') {
        // Server and share must both be named.
        p = path + 2;
        int components = 0;
        while (components < 2) {
            const char* begin = p;
            while (*p && *p != '\\') {
                if (IsInvalidPathCharacter(static_cast<unsigned char>(*p))) return FALSE;
                p = CharNextA(p);
            }
            if (p == begin) return FALSE;
            ++components;
            if (components < 2) {
                if (*p != '\\') return FALSE;
                ++p;
            }
        }
    } else {
        p = path + 2;  // the drive letter and its colon
    }
    bool afterSeparator = false;
    while (*p) {
        if (*p == '\\') {
            if (afterSeparator) return FALSE;
            afterSeparator = true;
            ++p;
            continue;
        }
        afterSeparator = false;
        if (IsInvalidPathCharacter(static_cast<unsigned char>(*p))) return FALSE;
        p = CharNextA(p);
    }
    return TRUE;
}

BOOL FDoesFileExist(LPCSTR path, int) { return engine_internal::IsFilePath(path); }

BOOL FDirExists(LPCSTR path) { return engine_internal::IsDirectoryPath(path); }

// Really tries: creates a uniquely named file in the directory and deletes
// it again.
BOOL FIsDirWritable(LPCSTR path) {
    if (!engine_internal::IsDirectoryPath(path)) return FALSE;
    std::string directory = path;
    if (directory.size() + 14 >= MAX_PATH) return FALSE;
    char probe[MAX_PATH];
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    UINT unique = GetTempFileNameA(directory.c_str(), "wst", 0, probe);
    if (unique != 0) DeleteFileA(probe);
    SetErrorMode(oldMode);
    return unique != 0;
}

// 2 GB or more come back as LONG_MIN: the caller's signed 32-bit count can
// only hold less, and a truncated count would look like a small disk.
namespace {

// The costing asks for the free space of two drives after every click of the
// custom dialog, and under some systems the query is far slower than the
// costing itself. A figure taken less than a second ago serves; the engine's
// own copies and removals forget it at once.
const DWORD kFreeSpaceFreshMs = 1000;

struct FreeSpaceMemo {
    bool valid;
    DWORD taken;
    DWORDLONG bytes;
};
FreeSpaceMemo g_freeSpace[26];

bool MemorisedFreeBytes(int drive, DWORDLONG* bytes) {
    FreeSpaceMemo& memo = g_freeSpace[drive - 1];
    DWORD now = GetTickCount();
    if (memo.valid && now - memo.taken < kFreeSpaceFreshMs) {
        *bytes = memo.bytes;
        return true;
    }
    char root[4] = {static_cast<char>('A' + drive - 1), ':', '\\', '\0'};
    memo.valid = FreeBytes(root, bytes);
    memo.taken = now;
    memo.bytes = *bytes;
    return memo.valid;
}

}  // namespace

DWORD engine_internal::PathAttributes(LPCSTR path) {
    if (!path || !path[0]) return INVALID_FILE_ATTRIBUTES;
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD attributes = GetFileAttributesA(path);
    SetErrorMode(oldMode);
    return attributes;
}

bool engine_internal::IsFilePath(LPCSTR path) {
    DWORD attributes = PathAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool engine_internal::IsDirectoryPath(LPCSTR path) {
    DWORD attributes = PathAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void engine_internal::ForgetFreeSpace() {
    for (FreeSpaceMemo& memo : g_freeSpace) memo.valid = false;
}

LONG LcbFreeDrive(int drive) {
    if (drive < 1 || drive > 26) return 0;
    DWORDLONG bytes = 0;
    if (!MemorisedFreeBytes(drive, &bytes)) return 0;
    if (bytes >= 0x80000000ULL) return LONG_MIN;
    return static_cast<LONG>(bytes);
}

int CbGetEnvVariableValue(LPCSTR name, LPSTR buffer, int size) {
    return CopyTextOut(EnvironmentValue(name), buffer, size);
}

int CbGetVersionOfFile(LPCSTR path, LPSTR buffer, int size) {
    DWORDLONG version = 0;
    std::string text;
    if (engine_internal::FileVersion(path, &version)) {
        char dotted[48];
        wsprintfA(dotted, "%u.%u.%u.%u", static_cast<unsigned>((version >> 48) & 0xFFFF),
                  static_cast<unsigned>((version >> 32) & 0xFFFF), static_cast<unsigned>((version >> 16) & 0xFFFF),
                  static_cast<unsigned>(version & 0xFFFF));
        text = dotted;
    }
    return CopyTextOut(text, buffer, size);
}

// The directories of the variable's ';'-separated list are tried in order
// (blank entries skipped, enclosing quotes removed); the result is the full
// path of the file in the first that holds it, or empty.
int CbFindTargetOnEnvVar(LPCSTR file, LPCSTR variable, LPSTR buffer, int size) {
    std::string found;
    if (file && file[0]) {
        std::string list = EnvironmentValue(variable);
        size_t position = 0;
        while (found.empty() && position <= list.size()) {
            size_t end = list.find(';', position);
            if (end == std::string::npos) end = list.size();
            std::string directory = list.substr(position, end - position);
            position = end + 1;
            size_t first = directory.find_first_not_of(" \t");
            size_t last = directory.find_last_not_of(" \t");
            if (first == std::string::npos) continue;
            directory = directory.substr(first, last - first + 1);
            if (directory.size() >= 2 && directory.front() == '"' && directory.back() == '"') {
                directory = directory.substr(1, directory.size() - 2);
            }
            if (directory.empty()) continue;
            std::string candidate = JoinDirectory(directory.c_str(), file);
            if (candidate.size() < MAX_PATH && engine_internal::IsFilePath(candidate.c_str())) found = FullPathOf(candidate);
        }
    }
    return CopyTextOut(found, buffer, size);
}

int CbFindFileInTree(LPCSTR file, LPCSTR directory, LPSTR buffer, int size) {
    std::string found;
    // A bare drive ("C:") names the whole drive, searched from its root, not
    // from the drive's current directory.
    std::string start = directory ? directory : "";
    if (start.size() == 2 && start[1] == ':') start += '\\';
    if (file && file[0] && engine_internal::IsDirectoryPath(start.c_str())) {
        if (!FindInTree(FullPathOf(start), file, 0, &found)) found.clear();
    }
    return CopyTextOut(found, buffer, size);
}

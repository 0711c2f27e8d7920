// Path checks that ask the file system: an existing file, a valid directory
// name (a share must be enterable), a usable network directory. Declared in
// paths.h with the other path utilities.
#include "engine/paths.h"

#include <cstring>
#include <vector>

#include "engine/engine.h"

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True when `path` can be made the current directory; the current directory
// is restored afterwards.
bool CanEnterDirectory(LPCSTR path) {
    char remembered[kTextBufferSize];
    DWORD length = GetCurrentDirectoryA(sizeof remembered, remembered);
    std::vector<char> longer;
    LPCSTR restore = remembered;
    if (length >= sizeof remembered) {
        // Too long for the usual buffer: remember it whole all the same, so
        // the check never leaves the process in another directory.
        longer.resize(length + 1);
        length = GetCurrentDirectoryA(static_cast<DWORD>(longer.size()), longer.data());
        if (length >= longer.size()) return false;
        restore = longer.data();
    }
    if (length == 0) return false;  // nothing to go back to: do not move
    BOOL entered = SetCurrentDirectoryA(path);
    if (entered) SetCurrentDirectoryA(restore);
    return entered != FALSE;
}

}  // namespace

bool IsExistingFile(LPCSTR path, int mode) {
    if (path == nullptr || !FValidPath(path)) return false;
    return FDoesFileExist(path, mode) != FALSE;
}

bool IsValidDirectoryName(LPCSTR path) {
    if (path == nullptr || strlen(path) < 3) return false;
    if (path[0] == '\\' && path[1] == '\\' && path[2] != '\\') return CanEnterDirectory(path);
    if (!IsAsciiLetter(path[0]) || path[1] != ':' || path[2] != '\\') return false;
    // Each entry of the text (the database engine's DLLPath lists several,
    // separated by ';') starts with a drive; within it no name holds a
    // character that Windows refuses in a file name.
    LPCSTR entry = path;
    for (LPCSTR at = path; *at != '\0'; at = CharNextA(at)) {
        char next = *CharNextA(at);
        unsigned char c = static_cast<unsigned char>(*at);
        if (c == ';') {
            entry = CharNextA(at);
            continue;
        }
        if (c < 0x20 || strchr("<>\"/|?*", c) != nullptr) return false;
        if (*at == '\\' && next == '\\') return false;
        if (*at == ':' && (next != '\\' || at != entry + 1 || !IsAsciiLetter(*entry))) return false;
    }
    return true;
}

bool IsUsableNetworkDirectory(LPCSTR path) {
    if (path != nullptr && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\0') {
        const char root[] = {path[0], ':', '\\', '\0'};
        return IsValidDirectoryName(root);
    }
    return IsValidDirectoryName(path);
}

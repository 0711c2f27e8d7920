// Path utilities: joining, trailing backslashes, the parent directory, the
// Windows directory with its drive, and the start-up directory that the
// driver keeps here. The checks that ask the file system are in
// path_checks.cpp.
#include "engine/paths.h"

#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/text.h"

#include <cstring>
#include <string>

namespace {

char g_startupDirectory[kStartupDirectoryBufferSize];


[[noreturn]] void Overflow(LPSTR out, int size) {
    if (out != nullptr && size > 0) out[0] = '\0';
    ShowBufferOverflowBox();
    ErrorHandler(kErrorSystem);
}

}  // namespace

bool EndsWithBackslash(LPCSTR text) {
    if (text == nullptr || *text == '\0') return false;
    LPCSTR last = CharPrevA(text, text + strlen(text));
    return *last == '\\';
}

std::string JoinDirectory(LPCSTR directory, const std::string& name) {
    std::string path = directory ? directory : "";
    if (!path.empty() && !EndsWithBackslash(path.c_str())) path += '\\';
    return path + name;
}

LPCSTR JoinPath(LPCSTR directory, LPCSTR name) {
    static char shared[kJoinPathBufferSize];
    // Built apart first: either argument may be the shared buffer itself.
    bool noName = name == nullptr || *name == '\0';
    std::string joined = noName ? std::string(directory ? directory : "") : JoinDirectory(directory, name);
    CopyBounded(shared, sizeof shared, joined.c_str());
    return shared;
}

void SetTrailingBackslash(LPSTR path, bool remove, int size) {
    if (path == nullptr || *path == '\0' || size < 1) return;
    size_t length = strnlen(path, static_cast<size_t>(size));
    if (length == static_cast<size_t>(size)) return;  // not a text of this buffer
    if (remove) {
        if (length > 3 && EndsWithBackslash(path)) path[length - 1] = '\0';
    } else if (!EndsWithBackslash(path) && length + 2 <= static_cast<size_t>(size)) {
        path[length] = '\\';
        path[length + 1] = '\0';
    }
}

LPSTR ParentDirectory(LPCSTR path, LPSTR out, int size) {
    if (out == nullptr || size < 1) return out;
    if (path == nullptr || *path == '\0') {
        out[0] = '\0';
        return out;
    }
    // Find the cut in path itself: out may be path, or too small for it.
    LPCSTR at = CharPrevA(path, path + strlen(path));
    if (*at == '\\') at = CharPrevA(path, at);
    while (at > path && *at != '\\') at = CharPrevA(path, at);
    size_t cut = *at == '\\' ? static_cast<size_t>(at - path) : 0;
    CopyBounded(out, size, path);
    if (cut < static_cast<size_t>(size)) out[cut] = '\0';
    return out;
}

void WindowsDirectoryWithDrive(LPSTR out, int size) {
    char windows[kShortTextBufferSize];
    UINT length = GetWindowsDirectoryA(windows, sizeof windows);
    if (length == 0) {
        if (out != nullptr && size > 0) out[0] = '\0';
        ErrorHandler(kErrorSystem);
    }
    if (length >= sizeof windows) Overflow(out, size);
    ComposeWindowsDirectory(windows, out, size);
}

void ComposeWindowsDirectory(LPCSTR windows, LPSTR out, int size) {
    if (windows == nullptr) windows = "";
    if (out == nullptr) Overflow(out, size);
    // A directory without drive takes it from the start-up directory: its
    // letter and colon before a rooted path, its root before a relative one.
    size_t prefix = 0;
    if (windows[0] == '\\') {
        prefix = 2;
    } else if (windows[0] == '\0' || windows[1] != ':') {
        prefix = 3;
    }
    if (size < 0 || static_cast<size_t>(size) < prefix) Overflow(out, size);
    size_t length = strlen(windows);
    size_t total = prefix + length;
    if (total >= static_cast<size_t>(size)) Overflow(out, size);
    bool addBackslash = !EndsWithBackslash(windows);
    if (addBackslash && total + 1 >= static_cast<size_t>(size)) Overflow(out, size);

    size_t taken = strnlen(g_startupDirectory, prefix);
    memmove(out + taken, windows, length + 1);
    memcpy(out, g_startupDirectory, taken);
    if (addBackslash) {
        out[taken + length] = '\\';
        out[taken + length + 1] = '\0';
    }
}

void SetStartupDirectory(LPCSTR directory) {
    CopyBounded(g_startupDirectory, sizeof g_startupDirectory, directory);
}

LPCSTR StartupDirectory() { return g_startupDirectory; }

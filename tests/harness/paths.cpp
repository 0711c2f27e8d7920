/*
 * Finds the build, Windows, system and temporary directories, and takes paths apart and joins them
 * as plain text. It also defines Fail, through which the helpers throw. BuildDirectory prefers the
 * environment variable and otherwise climbs from the running program with DirectoryOf and
 * JoinPath; a directory that cannot be found ends in Fail rather than in an empty path.
 */
#include "tests/harness/paths.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "tests/harness/harness_error.h"

namespace harness {

void Fail(const std::string& message, unsigned long code) {
    std::string text = message;
    if (code != 0) {
        char buffer[512] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                       sizeof buffer, nullptr);
        text += " (error " + std::to_string(code) + ": " + buffer + ")";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    }
    throw HarnessError(text);
}

std::string UnixToWindowsPath(const std::string& unixPath) {
    // The drive root keeps its backslash: "/" becomes "Z:\", which has 3 characters and is not
    // trimmed, while "/a/b/" becomes "Z:\a\b".
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

std::string BuildDirectory() {
    const char* build = std::getenv("SETUP_BUILD_DIR");
    if (build && *build) return build[0] == '/' ? UnixToWindowsPath(build) : std::string(build);

    // Else the nearest directory above the test program that holds the
    // build's CMakeCache.txt.
    char program[MAX_PATH];
    DWORD got = GetModuleFileNameA(nullptr, program, sizeof program);
    if (got > 0 && got < sizeof program) {
        // Climbs one level a turn and stops at the drive: "Z:\b\tests\t.exe" tries "Z:\b\tests"
        // and "Z:\b", then "Z:" ends the loop.
        for (std::string directory = DirectoryOf(program); directory.size() > 3; directory = DirectoryOf(directory)) {
            if (GetFileAttributesA(JoinPath(directory, "CMakeCache.txt").c_str()) != INVALID_FILE_ATTRIBUTES) {
                return directory;
            }
        }
    }
    Fail("no build directory: set SETUP_BUILD_DIR or run a test program of the build tree");
}

std::string SampleServerImage() { return JoinPath(BuildDirectory(), "sample-server\\RAVELIN"); }

namespace {

std::string WithBackslash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

}  // namespace

std::string WindowsDirectory() {
    char buffer[MAX_PATH];
    UINT got = GetWindowsDirectoryA(buffer, sizeof buffer);
    // Zero means failure, and a result not below the buffer's size is the size needed for a path
    // that did not fit; the buffer holds no usable path either way.
    if (got == 0 || got >= sizeof buffer) Fail("GetWindowsDirectoryA", GetLastError());
    return WithBackslash(buffer);
}

std::string SystemDirectory() {
    char buffer[MAX_PATH];
    UINT got = GetSystemDirectoryA(buffer, sizeof buffer);
    if (got == 0 || got >= sizeof buffer) Fail("GetSystemDirectoryA", GetLastError());
    return buffer;
}

std::string TempDirectory() {
    char buffer[MAX_PATH];
    DWORD got = GetTempPathA(sizeof buffer, buffer);
    if (got == 0 || got >= sizeof buffer) Fail("GetTempPathA", GetLastError());
    return WithBackslash(buffer);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (name.empty()) return directory;
    std::string path = directory;
    if (path.back() != '\\') path += '\\';
    // One leading backslash of the name is dropped, so "C:\a\" and "\b" make "C:\a\b".
    size_t start = name.front() == '\\' ? 1 : 0;
    return path + name.substr(start);
}

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ToLower(std::string text) {
    // std::tolower is undefined for negative values other than EOF, and a char above 127 may be
    // negative, so it goes through unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace harness

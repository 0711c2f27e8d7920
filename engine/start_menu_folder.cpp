// The Start menu's Programs folder, where program groups live, and the
// names a group or an item may have there. The program groups make their
// folders and shortcuts in it; the uninstall data removes them from it.
#include "engine/start_menu_folder_internal.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string WithoutTrailingBackslash(std::string path) {
    while (path.size() > 3 && path.back() == '\\') {
        LPCSTR last = CharPrevA(path.c_str(), path.c_str() + path.size());
        if (last != path.c_str() + path.size() - 1) break;  // a trail byte
        path.pop_back();
    }
    return path;
}

std::string ShellFoldersPrograms() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kShellFoldersKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return "";
    char value[MAX_PATH + 1] = "";
    DWORD type = 0;
    DWORD size = MAX_PATH;
    LONG result = RegQueryValueExA(key, "Programs", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return "";
    value[size < MAX_PATH ? size : MAX_PATH] = '\0';
    if (type == REG_EXPAND_SZ) {
        char expanded[MAX_PATH];
        DWORD got = ExpandEnvironmentStringsA(value, expanded, sizeof expanded);
        if (got == 0 || got > sizeof expanded) return "";
        return expanded;
    }
    return value;
}

}  // namespace

namespace engine_internal {

std::string ProgramsFolder() {
    std::string programs = ShellFoldersPrograms();
    if (programs.empty()) {
        char folder[MAX_PATH] = "";
        if (SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PROGRAMS, FALSE)) programs = folder;
    }
    return programs.empty() ? programs : WithoutTrailingBackslash(programs);
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() >= MAX_PATH) return false;
    for (const char* p = name.c_str(); *p; p = CharNextA(p)) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 32 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|') {
            return false;
        }
    }
    return true;
}

}  // namespace engine_internal

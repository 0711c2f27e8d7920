// The Start menu's Programs folder and the names a group or an item may
// have there.
#include "engine/start_menu_folder.h"

#include <windows.h>

#include "engine/limits.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/well_known_keys.h"

namespace {

const char kProgramsValue[] = "Programs";
// The registry layer reads this many characters; the buffer keeps one more
// for the terminator of a value stored without one.
const DWORD kProgramsValueMost = kLongPathBufferSize - 1;

}  // namespace

std::string StartMenuProgramsFolder() {
    char value[kLongPathBufferSize] = "";
    DWORD type = 0;
    if (GetRegKeyValueEx(HKEY_CURRENT_USER, kShellFoldersKey, kProgramsValue, &type, value, kProgramsValueMost) != 0) {
        return std::string();
    }
    value[kProgramsValueMost] = '\0';
    char folder[kLongPathBufferSize] = "";
    if (type == REG_SZ) {
        lstrcpynA(folder, value, sizeof folder);
    } else if (type == REG_EXPAND_SZ) {
        DWORD needed = ExpandEnvironmentStringsA(value, folder, sizeof folder);
        if (needed == 0 || needed > sizeof folder) return std::string();
    } else {
        return std::string();
    }
    SetTrailingBackslash(folder, true, sizeof folder);
    return folder;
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

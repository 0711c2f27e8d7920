// The uninstall entry: the registry entry for Add/Remove Programs and, on
// Windows NT, the uninstall program item.
#include "uninstall/uninstall_entry.h"

#include <string>

#include "product/messages.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/registry.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/text.h"
#include "engine/well_known_keys.h"
#include "resources/resource.h"

namespace {

// The product's subkey of kUninstallKey.
const char kProductSubkey[] = "RavelinZozuver";
const char kDisplayName[] = "Ravelin Zozuver Workstation";
const char kStarter[] = "ZADERID.EXE";
const int kCommandSize = 520;

LPCSTR ProductKey() {
    static const std::string key = JoinDirectory(kUninstallKey, kProductSubkey);
    return key.c_str();
}

void SetText(LPCSTR name, LPCSTR text) {
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, ProductKey(), name, REG_SZ, text, static_cast<DWORD>(lstrlenA(text) + 1));
}

}  // namespace

void AddUninstallEntry(LPCSTR groupName, LPCSTR networkDirectory, LPCSTR recordPath) {
    if (!recordPath || !recordPath[0]) return;
    if (!IsExistingFile(JoinPath(networkDirectory, kStarter), 0)) return;

    char shortDirectory[MAX_PATH + 1];
    DWORD got = GetShortPathNameA(networkDirectory, shortDirectory, MAX_PATH);
    if (got == 0 || got >= MAX_PATH) CopyBounded(shortDirectory, sizeof shortDirectory, networkDirectory);

    char command[kCommandSize];
    if (!FormatBounded(command, sizeof command, "%s %s", JoinPath(shortDirectory, kStarter), recordPath)) {
        ShowBufferOverflowBox();
        ErrorHandler(kErrorSystem);
    }

    if (!IsWindows95()) {
        char caption[256];
        FormatSetupMessage(caption, sizeof caption, MSG_UNINSTALLER_TITLE);
        FCreateProgManItem(groupName, caption, command, 1024);  // not tested, as for the other items
    }
    WriteUninstallKey(kDisplayName, command);
}

void WriteUninstallKey(LPCSTR displayName, LPCSTR command) {
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) CreateRegKeyEx(HKEY_LOCAL_MACHINE, kUninstallKey);
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey())) CreateRegKeyEx(HKEY_LOCAL_MACHINE, ProductKey());
    SetText("DisplayName", displayName);
    SetText("UninstallString", command);
}

void RemoveUninstallKey() { DeleteAllSubKeys(HKEY_LOCAL_MACHINE, ProductKey()); }

// The uninstall entry: the registry entry for Add/Remove Programs and, on
// Windows NT, the uninstall program item.
#include "uninstall/uninstall_entry.h"

#include <string>
#include <vector>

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

void SetNumber(LPCSTR name, DWORD number) {
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, ProductKey(), name, REG_DWORD, &number, sizeof number);
}

// A text of this program's own version resource ("CompanyName",
// "ProductVersion", ...) in the resource's first translation; "" when it has
// none.
void OwnVersionText(LPCSTR name, LPSTR out, int size) {
    out[0] = '\0';
    char program[MAX_PATH + 1];
    DWORD got = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (got == 0 || got >= MAX_PATH) return;
    program[got] = '\0';
    DWORD handle = 0;
    DWORD length = GetFileVersionInfoSizeA(program, &handle);
    if (length == 0) return;
    std::vector<char> block(length);
    if (!GetFileVersionInfoA(program, 0, length, block.data())) return;
    WORD* translation = nullptr;
    UINT translationLength = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &translationLength) ||
        !translation || translationLength < 2 * sizeof(WORD)) {
        return;
    }
    char path[96];
    FormatBounded(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], name);
    char* text = nullptr;
    UINT textLength = 0;
    if (VerQueryValueA(block.data(), path, reinterpret_cast<void**>(&text), &textLength) && text) {
        CopyBounded(out, size, text);
    }
}

// What Add/Remove Programs and deployment tools show and use beside the
// name and the command: the maker and version (this program's version
// resource), the icon (this setup program's first one), where the product
// lives, what this run copied, that there is neither a change nor a repair
// of the installation, and the command that uninstalls without a window.
void WriteEntryDetails(LPCSTR networkDirectory, LPCSTR command) {
    char text[kCommandSize];
    OwnVersionText("ProductVersion", text, sizeof text);
    if (text[0]) SetText("DisplayVersion", text);
    OwnVersionText("CompanyName", text, sizeof text);
    if (text[0]) SetText("Publisher", text);

    char program[MAX_PATH + 1];
    DWORD got = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (got > 0 && got < MAX_PATH) {
        program[got] = '\0';
        if (FormatBounded(text, sizeof text, "%s,0", program)) SetText("DisplayIcon", text);
    }
    SetText("InstallLocation", networkDirectory);
    // Kilobytes, rounded up, as Add/Remove Programs reads them.
    ULONGLONG kilobytes = (RecordedFileBytes() + 1023) / 1024;
    SetNumber("EstimatedSize", kilobytes > 0xFFFFFFFFull ? 0xFFFFFFFFul : static_cast<DWORD>(kilobytes));
    SetNumber("NoModify", 1);
    SetNumber("NoRepair", 1);
    if (FormatBounded(text, sizeof text, "%s /SILENT", command)) SetText("QuietUninstallString", text);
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
    WriteEntryDetails(networkDirectory, command);
}

void WriteUninstallKey(LPCSTR displayName, LPCSTR command) {
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) CreateRegKeyEx(HKEY_LOCAL_MACHINE, kUninstallKey);
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey())) CreateRegKeyEx(HKEY_LOCAL_MACHINE, ProductKey());
    SetText("DisplayName", displayName);
    SetText("UninstallString", command);
}

void RemoveUninstallKey() { DeleteAllSubKeys(HKEY_LOCAL_MACHINE, ProductKey()); }

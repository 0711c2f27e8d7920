// Registry access through ADVAPI32.DLL, loaded by name: create keys, write and
// read values, test keys and delete whole subtrees. Every failure is reported
// by the engine under the operation's name and then ends setup.
#include "engine/registry.h"

#include "engine/error_handler.h"
#include "engine/engine.h"
#include "engine/journal.h"
#include "engine/platform.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using RegCloseKeyFunction = decltype(&::RegCloseKey);
using RegCreateKeyFunction = decltype(&::RegCreateKeyA);
using RegDeleteKeyFunction = decltype(&::RegDeleteKeyA);
using RegOpenKeyFunction = decltype(&::RegOpenKeyA);
using RegQueryValueFunction = decltype(&::RegQueryValueA);
using RegSetValueFunction = decltype(&::RegSetValueA);
using RegCreateKeyExFunction = decltype(&::RegCreateKeyExA);
using RegOpenKeyExFunction = decltype(&::RegOpenKeyExA);
using RegQueryValueExFunction = decltype(&::RegQueryValueExA);
using RegSetValueExFunction = decltype(&::RegSetValueExA);
using RegEnumKeyFunction = decltype(&::RegEnumKeyA);
using RegEnumKeyExFunction = decltype(&::RegEnumKeyExA);
using RegQueryInfoKeyFunction = decltype(&::RegQueryInfoKeyA);

// Entry points of ADVAPI32.DLL, filled by LoadRegistryLibrary. A null field means the function is
// not available, so each call tests its field first; this holds before loading and after release
// too, when the whole table is null.
struct RegistryFunctions {
    RegCloseKeyFunction closeKey;
    RegCreateKeyFunction createKey;
    RegDeleteKeyFunction deleteKey;
    RegOpenKeyFunction openKey;
    RegQueryValueFunction queryValue;
    RegSetValueFunction setValue;
    RegCreateKeyExFunction createKeyEx;
    RegOpenKeyExFunction openKeyEx;
    RegQueryValueExFunction queryValueEx;
    RegSetValueExFunction setValueEx;
    RegEnumKeyFunction enumKey;
    RegEnumKeyExFunction enumKeyEx;
    RegQueryInfoKeyFunction queryInfoKey;
};

HMODULE g_library = nullptr;
RegistryFunctions g_functions = {};

// A function the library did not have fails like a call that was refused.
const LONG kMissingFunction = ERROR_PROC_NOT_FOUND;

// Function is deduced from the field passed in, so the pointer is cast to exactly that field's
// type. A name the library does not export leaves null in the field.
template <typename Function>
void LookUp(Function& function, LPCSTR name) {
    function = ProcAddress<Function>(g_library, name);
}

// The read rights cover both querying values and enumerating subkeys (0x20000 + 0x1 + 0x8 + 0x10);
// RemoveKeyTree needs the two together.
const DWORD kKeyRead = 0x20019;   // KEY_READ
const DWORD kKeyWrite = 0x20006;  // KEY_WRITE

LONG OpenKey(HKEY root, LPCSTR path, HKEY* key) {
    return g_functions.openKey ? g_functions.openKey(root, path, key) : kMissingFunction;
}

LONG OpenKeyEx(HKEY root, LPCSTR path, DWORD access, HKEY* key) {
    return g_functions.openKeyEx ? g_functions.openKeyEx(root, path, 0, access, key) : kMissingFunction;
}

LONG CloseKey(HKEY key) { return g_functions.closeKey ? g_functions.closeKey(key) : kMissingFunction; }

void DeleteKey(HKEY root, LPCSTR path) {
    if (g_functions.deleteKey) g_functions.deleteKey(root, path);
}

// The engine's report of a failed operation (the script goes on).
void ReportOnly(LPCSTR operation) { EercErrorHandler(kGrcFailedCall, kEercReport, operation, nullptr, nullptr); }

// The engine's report, then the end of setup.
[[noreturn]] void ReportAndEnd(LPCSTR operation) {
    // The report has to come first, because ErrorHandler does not return. Callers therefore need
    // no return after ReportAndEnd, but must close their keys before it.
    ReportOnly(operation);
    ErrorHandler(kErrorSystem);
}

// Opens the existing key for writing, writes the value and closes the key;
// the open's failure is reported as "<operation>:open".
void WriteValue(LPCSTR operation, HKEY root, LPCSTR path, LPCSTR name, DWORD type, const void* data,
                DWORD size) {
    HKEY key = nullptr;
    if (OpenKeyEx(root, path, kKeyWrite, &key) != ERROR_SUCCESS) {
        char openOperation[64];
        // "SetRegKeyValueEx" becomes "SetRegKeyValueEx:open", 21 characters; a name too long for
        // the buffer would be cut, still terminated.
        snprintf(openOperation, sizeof openOperation, "%s:open", operation);
        ReportAndEnd(openOperation);
    }
    // Placed after the open, so a key that cannot be opened is not journaled, and before the
    // write, while the old value is still there.
    JournalRegistryValue(root, path, name);
    LONG result = g_functions.setValueEx
                      ? g_functions.setValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size)
                      : kMissingFunction;
    CloseKey(key);
    if (result != ERROR_SUCCESS) ReportAndEnd(operation);
}

// Removes the key and everything below it, the subkeys from the last to the
// first, each emptied before it is deleted. False when a key could not be
// opened, examined or enumerated (the engine has reported the open and the
// enumeration already).
bool RemoveKeyTree(HKEY root, LPCSTR path) {
    HKEY key = nullptr;
    if (OpenKeyEx(root, path, kKeyRead, &key) != ERROR_SUCCESS) {
        // A failed open leads to two reports: this one, then the one DeleteAllSubKeys makes when
        // false has come back up through the recursion.
        ReportOnly("DeleteAllSubKeys:open");
        return false;
    }
    DWORD subKeys = 0;
    DWORD longestName = 0;
    LONG info = g_functions.queryInfoKey
                    ? g_functions.queryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &longestName,
                                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
                    : kMissingFunction;
    if (info != ERROR_SUCCESS) {
        CloseKey(key);
        return false;
    }
    // The recursion ends here, at a key without subkeys. The handle is closed before the deletion,
    // since a deleted key lingers while a handle to it is open.
    if (subKeys == 0) {
        CloseKey(key);
        DeleteKey(root, path);
        return true;
    }

    // longestName does not count the terminator, hence the + 1. The + 2 below is for the joining
    // backslash and the terminator: a path of 10 characters and a longest name of 5 need 17 bytes.
    std::vector<char> name(longestName + 1);
    std::vector<char> subPath(strlen(path) + longestName + 2);
    // Going from the last subkey to the first keeps the remaining indexes valid while keys
    // disappear. With two subkeys, entry 1 is removed, then entry 0. The loop counts from subKeys
    // down to 1 and passes index - 1, because an unsigned index could never fall below 0 to end
    // it.
    for (DWORD index = subKeys; index >= 1; --index) {
        // Set again in each round: the call takes the buffer's size in it and overwrites it with
        // the length of the name found.
        DWORD nameLength = longestName + 1;
        LONG result = g_functions.enumKeyEx ? g_functions.enumKeyEx(key, index - 1, name.data(), &nameLength,
                                                                   nullptr, nullptr, nullptr, nullptr)
                                            : kMissingFunction;
        if (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
            name.back() = '\0';
            snprintf(subPath.data(), subPath.size(), "%s\\%s", path, name.data());
            // A failure below stops the whole walk: each level closes its own key and passes false
            // up. Subkeys removed before that stay removed.
            if (!RemoveKeyTree(root, subPath.data())) {
                CloseKey(key);
                return false;
            }
        } else if (result != ERROR_NO_MORE_ITEMS) {
            ReportOnly("DeleteAllSubKeys:enum");
            CloseKey(key);
            return false;
        }
    }
    CloseKey(key);
    // Only now, with its subkeys handled, is the key itself deleted; Windows NT refuses to delete
    // a key that still has subkeys.
    DeleteKey(root, path);
    return true;
}

}  // namespace

// Must succeed before the other functions here can reach the registry. It may be called again:
// while the library is held, the table is kept as it is.
bool LoadRegistryLibrary() {
    if (g_library != nullptr) return true;  // loaded once per run
    g_library = LoadLibraryA("ADVAPI32.DLL");
    if (g_library == nullptr) return false;
    LookUp(g_functions.closeKey, "RegCloseKey");
    LookUp(g_functions.createKey, "RegCreateKeyA");
    LookUp(g_functions.deleteKey, "RegDeleteKeyA");
    LookUp(g_functions.openKey, "RegOpenKeyA");
    LookUp(g_functions.queryValue, "RegQueryValueA");
    LookUp(g_functions.setValue, "RegSetValueA");
    LookUp(g_functions.createKeyEx, "RegCreateKeyExA");
    LookUp(g_functions.openKeyEx, "RegOpenKeyExA");
    LookUp(g_functions.queryValueEx, "RegQueryValueExA");
    LookUp(g_functions.setValueEx, "RegSetValueExA");
    LookUp(g_functions.enumKey, "RegEnumKeyA");
    LookUp(g_functions.enumKeyEx, "RegEnumKeyExA");
    LookUp(g_functions.queryInfoKey, "RegQueryInfoKeyA");
    // Only these six decide whether loading succeeds. Any of the other seven may be absent; a call
    // that needs one then fails with kMissingFunction.
    if (!g_functions.closeKey || !g_functions.createKey || !g_functions.deleteKey || !g_functions.openKey ||
        !g_functions.queryValue || !g_functions.setValue) {
        // Also resets g_library, so a later call tries again instead of returning true for an
        // incomplete table.
        ReleaseRegistryLibrary();
        return false;
    }
    return true;
}

void ReleaseRegistryLibrary() {
    if (g_library != nullptr) {
        FreeLibrary(g_library);
        g_library = nullptr;
    }
    // The pointers lead into the library just freed and must not outlive it.
    g_functions = {};
}

// Any failure to open counts as "does not exist", including refused access or a library that is
// not loaded.
bool RegKeyExists(HKEY root, LPCSTR path) {
    HKEY key = nullptr;
    if (OpenKey(root, path, &key) != ERROR_SUCCESS) return false;
    CloseKey(key);
    return true;
}

// Succeeds for a key that already exists, since RegCreateKeyA then just opens it. The journal call
// comes first, while the registry still shows whether the key was there.
void CreateRegKeyEx(HKEY root, LPCSTR path) {
    JournalRegistryKey(root, path);
    HKEY key = nullptr;
    LONG result = g_functions.createKey ? g_functions.createKey(root, path, &key) : kMissingFunction;
    if (result != ERROR_SUCCESS) ReportAndEnd("CreateRegKeyEx");
    if (CloseKey(key) != ERROR_SUCCESS) ReportAndEnd("CreateRegKeyEx");
}

// Differs from SetRegKeyValueEx only in the operation name reported. Neither creates the key, so
// it must exist already, for instance through CreateRegKeyEx.
void CreateRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD type, const void* data, DWORD size) {
    WriteValue("CreateRegKeyValueEx", root, path, name, type, data, size);
}

void SetRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD type, const void* data, DWORD size) {
    WriteValue("SetRegKeyValueEx", root, path, name, type, data, size);
}

// Only a missing key or a missing value comes back to the caller as a code of its own; other
// failures are reported and end setup.
LONG GetRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD* type, void* data, DWORD size) {
    if (!RegKeyExists(root, path)) return kRegKeyMissing;
    HKEY key = nullptr;
    if (OpenKeyEx(root, path, kKeyRead, &key) != ERROR_SUCCESS) ReportAndEnd("GetRegKeyValueEx");
    // Goes in as the buffer's capacity and comes out as the value's size. The caller does not get
    // that size; GetRegKeyValueShape supplies it.
    DWORD reported = size;
    LONG result = g_functions.queryValueEx
                      ? g_functions.queryValueEx(key, name, nullptr, type, static_cast<BYTE*>(data), &reported)
                      : kMissingFunction;
    // The key is closed before any report: the report ends setup.
    CloseKey(key);
    if (result == ERROR_FILE_NOT_FOUND) return kRegValueMissing;
    if (result != ERROR_SUCCESS) ReportAndEnd("GetRegKeyValueEx");
    if (reported > size) {
        ShowBufferOverflowBox();
        ErrorHandler(kErrorSystem);
    }
    return ERROR_SUCCESS;
}

// Passes no data buffer, so only the value's type and size in bytes are read and a caller can
// allocate before GetRegKeyValueEx. When the key is missing, neither output is written.
LONG GetRegKeyValueShape(HKEY root, LPCSTR path, LPCSTR name, DWORD* type, DWORD* size) {
    if (!RegKeyExists(root, path)) return kRegKeyMissing;
    HKEY key = nullptr;
    if (OpenKeyEx(root, path, kKeyRead, &key) != ERROR_SUCCESS) ReportAndEnd("GetRegKeyValueShape");
    *size = 0;
    LONG result =
        g_functions.queryValueEx ? g_functions.queryValueEx(key, name, nullptr, type, nullptr, size) : kMissingFunction;
    CloseKey(key);
    if (result == ERROR_FILE_NOT_FOUND) return kRegValueMissing;
    if (result != ERROR_SUCCESS) ReportAndEnd("GetRegKeyValueShape");
    return ERROR_SUCCESS;
}

// Removes the key named by path as well, not just what lies below it.
void DeleteAllSubKeys(HKEY root, LPCSTR path) {
    // An empty path names the root itself: emptying a whole root is never
    // what a caller means.
    if (path == nullptr || *path == '\0') return;
    // A key that is already gone is no error: nothing is journaled or reported.
    if (!RegKeyExists(root, path)) return;
    // Has to run before the removal, while the tree can still be read.
    JournalRegistryTree(root, path);
    if (!RemoveKeyTree(root, path)) ReportAndEnd("DeleteAllSubKeys");
}

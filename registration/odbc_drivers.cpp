/*
 * Installs and releases the ODBC drivers named in a driver list, with one usage count per driver
 * in the registry. Installation reads the keys of a list section and strips their quotes; each
 * resulting description then names both the list section holding that driver's entries and the
 * registry key to write. Release needs only the description, since it works on the same key:
 * installation raises UsageCount there, release lowers it and deletes the key when the last user
 * goes. The two spell the path "SOFTWARE" and "Software", which is the same key because registry
 * names ignore case.
 */
#include "registration/odbc_drivers.h"

#include <string>

#include "product/count_release.h"
#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/journal.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/text.h"
#include "registration/registry_values.h"
#include "resources/resource.h"

namespace {

const char kDriverListName[] = "rvodbc32.inf";
const char kDriversKey[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\";
const char kDriverListKey[] = "SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers";
const char kOdbcInstIni[] = "odbcinst.ini";
const int kEntrySize = 512;
// sizeof already counts the prefix's terminator, so the longest description (511 characters) fits
// behind the prefix.
const int kKeyPathSize = sizeof kDriversKey + kOdbcDescriptionSize;
// The suffix " (32 bit)" takes 9 characters: 511 + 9 and the terminator make 521, within these
// 528.
const int kSectionSize = kOdbcDescriptionSize + 16;

// The file-name field of a driver-list entry ("1,rvtxt32.dll,,,"): after the
// first comma, leading blanks skipped, up to the next comma or the end.
bool FileNameField(LPCSTR entry, LPSTR out, int size) {
    // For "1,rvtxt32.dll,,," the first comma is at index 1, start points at the "r", end at the
    // second comma, and the 11 characters between them are copied. CharNextA steps by whole
    // characters of the ANSI code page.
    LPCSTR comma = entry;
    while (*comma && *comma != ',') comma = CharNextA(comma);
    if (!*comma) return false;
    LPCSTR start = comma + 1;
    while (*start == ' ') ++start;
    LPCSTR end = start;
    while (*end && *end != ',') end = CharNextA(end);
    int length = static_cast<int>(end - start);
    // An empty field, as in "1,,,", is refused, and so is a name that leaves no room for the
    // terminator; out is then untouched.
    if (length == 0 || length >= size) return false;
    CopyMemory(out, start, length);
    out[length] = 0;
    return true;
}

// directory + "\" (unless present) + the entry's file name.
bool LibraryPath(LPCSTR directory, LPCSTR entry, LPSTR out, int size) {
    // As large as the entry buffers of InstallODBCDriver, so a field taken from such an entry
    // always fits.
    char name[kEntrySize];
    if (!FileNameField(entry, name, sizeof name)) return false;
    bool slash = EndsWithBackslash(directory);
    return FormatBounded(out, size, slash ? "%s%s" : "%s\\%s", directory, name);
}

void WriteString(LPCSTR path, LPCSTR name, LPCSTR text) {
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, path, name, REG_SZ, text, static_cast<DWORD>(lstrlenA(text) + 1));
}

}  // namespace

bool OdbcDriverListPath(LPCSTR directory, LPSTR out, int size) {
    // Emptied before the checks, so a caller that ignores the result does not use a stale path.
    if (size > 0) out[0] = 0;
    if (!directory || !*directory) return false;
    bool slash = EndsWithBackslash(directory);
    if (FormatBounded(out, size, slash ? "%s%s" : "%s\\%s", directory, kDriverListName)) return true;
    out[0] = 0;
    return false;
}

void ReadOdbcKeyList(LPCSTR listPath, LPCSTR section, char (&names)[kOdbcKeyListSize]) {
    ZeroMemory(names, sizeof names);
    // A null key name asks for all key names of the section, each terminated; the default "*"
    // comes back when there is nothing to list.
    DWORD length = GetPrivateProfileStringA(section, nullptr, "*", names, sizeof names, listPath);
    // GetPrivateProfileStringA reports a cut list as size - 2, here 510.
    if (length + 2 >= sizeof names) {
        // The list did not fit: the last name may be cut; leave it out.
        names[sizeof names - 1] = 0;
        names[sizeof names - 2] = 0;
        // Erases backwards from index 509 to the terminator of the name before. If one name fills
        // the whole buffer, everything goes and the list reads as empty, which the loop in
        // InstallODBCDrivers takes as no drivers.
        int last = static_cast<int>(sizeof names) - 3;
        while (last >= 0 && names[last] != 0) names[last--] = 0;
    }
}

bool ReadTargetDriverListSection(LPCSTR section, LPSTR listPath, int listPathSize,
                                 char (&names)[kOdbcKeyListSize]) {
    char target[MAX_PATH];
    CbGetSymbolValue("TARGETDIR", target, sizeof target);
    if (!OdbcDriverListPath(target, listPath, listPathSize)) return false;
    ReadOdbcKeyList(listPath, section, names);
    // Index 2 is the first character after "*" and its terminator, so a list that merely begins
    // with a key "*" still counts as present.
    return !(lstrcmpA(names, "*") == 0 && names[2] == 0);  // "*" alone: no such section
}

void OdbcDescriptionFromKey(LPCSTR key, LPSTR out, int size) {
    bool quoted = *key == '"';
    CopyBounded(out, size, quoted ? key + 1 : key);
    // The closing quote is dropped only if an opening one was: "\"Text\"" becomes Text, while a
    // key that merely ends in a quote keeps it. A key that is a single quote gives an empty
    // description, which InstallODBCDrivers skips.
    int length = lstrlenA(out);
    if (quoted && length > 0 && out[length - 1] == '"') out[length - 1] = 0;
}

void InstallODBCDrivers() {
    char listPath[MAX_PATH];
    char names[kOdbcKeyListSize];
    if (!ReadTargetDriverListSection("ODBC Drivers", listPath, sizeof listPath, names)) return;

    LPCSTR driverDirectory = SettingNetworkInstall() != 0 ? NetworkDirectory() : SystemDirectory();
    // Steps over each name and its terminator; the empty name at the end stops the loop.
    for (LPCSTR key = names; *key; key += lstrlenA(key) + 1) {
        char description[kOdbcDescriptionSize];
        OdbcDescriptionFromKey(key, description, sizeof description);
        if (*description) InstallODBCDriver(listPath, description, driverDirectory);
    }
}

// Every check that can skip the driver comes before the first write, so a skipped driver leaves
// neither a key nor a raised count behind.
void InstallODBCDriver(LPCSTR listPath, LPCSTR description, LPCSTR driverDirectory) {
    char entry[kEntrySize];
    // The quotes are part of the key's name in the list file, so they must be in the name asked
    // for.
    GetPrivateProfileStringA(description, "\"Setup\"", "", entry, sizeof entry, listPath);
    if (!*entry) return;
    char setupPath[MAX_PATH];
    if (!LibraryPath(driverDirectory, entry, setupPath, sizeof setupPath)) return;
    if (!FDoesFileExist(setupPath, kFileExists)) return;
    GetPrivateProfileStringA(description, "\"Driver\"", "", entry, sizeof entry, listPath);
    char driverPath[MAX_PATH];
    if (!LibraryPath(driverDirectory, entry, driverPath, sizeof driverPath)) return;

    char key[kKeyPathSize];
    char section[kSectionSize];
    if (!FormatBounded(key, sizeof key, "%s%s", kDriversKey, description)) return;
    if (!FormatBounded(section, sizeof section, "%s (32 bit)", description)) return;

    DWORD count = 0;
    StoredCount stored = ReadStoredCount(HKEY_LOCAL_MACHINE, key, "UsageCount", &count);
    if (stored == StoredCount::kNoCount) {
        // Another product keeps this driver and counts it its own way: its
        // key stays as it is, and the removal will not release it either.
        LogSetupMessage(MSG_USAGE_COUNT_LEFT, key);
        return;
    }
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, key)) CreateRegKeyEx(HKEY_LOCAL_MACHINE, key);
    // A missing count starts at 0, so the first installation stores 1; an existing 2 becomes 3.
    if (stored != StoredCount::kCount) count = 0;
    ++count;
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, key, "UsageCount", REG_DWORD, &count, sizeof count);

    WriteString(key, "Setup", setupPath);
    // Must come before the first of the four INI writes below, so that the journal holds the file
    // as it was.
    JournalFileContents(kOdbcInstIni);
    WritePrivateProfileStringA(section, "Setup", setupPath, kOdbcInstIni);
    WriteString(key, "Driver", driverPath);
    WritePrivateProfileStringA(section, "Driver", driverPath, kOdbcInstIni);

    CreateRegKeyEx(HKEY_LOCAL_MACHINE, kDriverListKey);
    WriteString(kDriverListKey, description, "Installed");
    WritePrivateProfileStringA("ODBC 32 bit Drivers", section, "Installed", kOdbcInstIni);
    WritePrivateProfileStringA(section, "32Bit", "1", kOdbcInstIni);
}

void ReleaseODBCDriver(LPCSTR description) {
    if (!description || !*description) return;  // would name ODBCINST.INI itself
    char key[kKeyPathSize];
    if (!FormatBounded(key, sizeof key, "Software\\ODBC\\ODBCINST.INI\\%s", description)) return;

    DWORD count = 0;
    if (!ReadRegistryCount(HKEY_LOCAL_MACHINE, key, "UsageCount", &count)) return;
    // The gate is asked only about counts that would really be lowered or removed, under the name
    // "<key path>|UsageCount".
    if (count >= 1 && !MayLowerCount((std::string(key) + "|UsageCount").c_str(), count)) return;
    if (count >= 2) {
        --count;
        SetRegKeyValueEx(HKEY_LOCAL_MACHINE, key, "UsageCount", REG_DWORD, &count, sizeof count);
        return;
    }
    // Only a count of exactly 1 goes on to the deletion; 0 means there is no counted use to
    // release.
    if (count != 1) return;

    HKEY drivers;
    // Takes the driver out of the list of installed drivers before its key goes. If that list
    // cannot be opened, the key is still deleted.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kDriverListKey, 0, KEY_ALL_ACCESS, &drivers) == ERROR_SUCCESS) {
        RegDeleteValueA(drivers, description);
        RegCloseKey(drivers);
    }
    DeleteAllSubKeys(HKEY_LOCAL_MACHINE, key);
}

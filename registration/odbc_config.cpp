#include "registration/odbc_config.h"

#include <string>

#include "product/count_release.h"
#include "product/messages.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/registry.h"
#include "engine/text.h"
#include "registration/odbc_drivers.h"
#include "registration/odbc_installer.h"
#include "registration/registry_values.h"
#include "registration/working_directory.h"
#include "resources/resource.h"
#include "selection/special_keys.h"

namespace {

const char kSampleDataSource[] = "Fennick sample data";
const char kSampleDriver[] = "Microsoft Access Driver (*.mdb)";
const char kCoreKey[] = "Software\\ODBC\\ODBCINST.INI\\ODBC Core";
const char kDriversKey[] = "Software\\ODBC\\ODBCINST.INI\\";
const int kAvailableDriversSize = 2048;

// The sample and the product's standard data sources, whatever the driver
// list named.
const char* const kRemovedDataSources[] = {kSampleDataSource, "RVDB2", "RVGUP", "RVINF5",
                                           "RVINF7",          "RVOR7", "RVSS",  "RVSYB"};

void BackUp(LPCSTR name, LPCSTR backup) {
    char from[MAX_PATH];
    char to[MAX_PATH];
    if (!FormatBounded(from, sizeof from, "%s%s", WindowsDirectory(), name)) return;
    if (!FormatBounded(to, sizeof to, "%s%s", WindowsDirectory(), backup)) return;
    if (GetFileAttributesA(from) == INVALID_FILE_ATTRIBUTES) return;
    CopyFileA(from, to, FALSE);
}

// After the driver manager's setup: the ODBC Core count raised once for this
// run. Windows' installer raises it itself; Wine's writes nothing, and then
// setup does, so that the removal's release takes back a use that an install
// really counted. A count of another form is left as it is.
void CountDriverManagerUse(StoredCount before, DWORD countBefore) {
    if (before == StoredCount::kNoCount) {
        LogSetupMessage(MSG_USAGE_COUNT_LEFT, kCoreKey);
        return;
    }
    DWORD count = 0;
    StoredCount now = ReadStoredCount(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount", &count);
    if (now == StoredCount::kNoCount) {
        LogSetupMessage(MSG_USAGE_COUNT_LEFT, kCoreKey);
        return;
    }
    DWORD raised = before == StoredCount::kCount ? countBefore + 1 : 1;
    if (now == StoredCount::kCount && count == raised) return;  // the installer counted it
    if (now == StoredCount::kMissing) CreateRegKeyEx(HKEY_LOCAL_MACHINE, kCoreKey);
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount", REG_DWORD, &raised, sizeof raised);
}

// The data sources of the list's "ODBC Data Sources" section whose driver is
// no longer registered after the releases: they would name a driver that is
// gone. One whose driver someone still counts keeps working and stays.
void RemoveOrphanedListDataSources(LPCSTR listPath) {
    char names[kOdbcKeyListSize];
    ReadOdbcKeyList(listPath, "ODBC Data Sources", names);
    if (lstrcmpA(names, "*") == 0 && names[2] == 0) return;  // no such section
    for (LPCSTR name = names; *name; name += lstrlenA(name) + 1) {
        char driver[kOdbcDataSourceDriverSize];
        GetPrivateProfileStringA("ODBC Data Sources", name, "*", driver, sizeof driver, listPath);
        if (!*driver || lstrcmpA(driver, "*") == 0) continue;
        char key[sizeof kDriversKey + kOdbcDataSourceDriverSize];
        if (!FormatBounded(key, sizeof key, "%s%s", kDriversKey, driver)) continue;
        if (!RegKeyExists(HKEY_LOCAL_MACHINE, key)) OdbcRemoveDSNFromIni(name);
    }
}

}  // namespace

void RunODBCPhase() {
    if (!SpecialKeyState("ODBC")) return;
    HCURSOR cursor = HShowWaitCursor();
    WriteSetupLogBlank();
    LogSetupMessage(MSG_UPDATING_ODBC_INI);
    BackUpODBCIniFiles();
    UpdateODBCIni();
    CheckedRestoreCursor(cursor);
}

void BackUpODBCIniFiles() {
    BackUp("ODBC.INI", "ODBC.B~1");
    BackUp("ODBCINST.INI", "ODBCINST.B~1");
}

static int UpdateODBCIniBody();
extern "C" int WINAPI UpdateODBCIni() {
    return CatchAtEntry("UpdateODBCIni", UpdateODBCIniBody);
}

static int UpdateODBCIniBody() {
    char path[kLongPathBufferSize];
    WORD length = 0;
    DWORD countBefore = 0;
    StoredCount before = ReadStoredCount(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount", &countBefore);
    OdbcInstallDriverManager(path, sizeof path, &length);
    CountDriverManagerUse(before, countBefore);
    InstallODBCDrivers();
    AddSampleDataSource(NetworkDirectory());
    AddODBCDataSources();
    return 1;
}

void AddSampleDataSource(LPCSTR networkDirectory) {
    // "DSN=...\0DBQ=...\0\0": each attribute terminated, the list ended by
    // an empty one.
    char attributes[sizeof kSampleDataSource + MAX_PATH + 32];
    ZeroMemory(attributes, sizeof attributes);
    int used = 0;
    if (!FormatBounded(attributes, sizeof attributes, "DSN=%s", kSampleDataSource)) return;
    used = lstrlenA(attributes) + 1;
    if (!FormatBounded(attributes + used, static_cast<int>(sizeof attributes) - used - 1, "DBQ=%s\\fennick.mdb",
                       networkDirectory)) {
        return;
    }

    WorkingDirectoryKeeper keeper;
    keeper.Enter(networkDirectory, true);
    OdbcConfigDataSource(nullptr, kOdbcAddDataSource, kSampleDriver, attributes);
}

void AddODBCDataSources() {
    char listPath[MAX_PATH];
    char names[kOdbcKeyListSize];
    if (!ReadTargetDriverListSection("ODBC Data Sources", listPath, sizeof listPath, names)) return;

    for (LPCSTR name = names; *name; name += lstrlenA(name) + 1) {
        char driver[kOdbcDataSourceDriverSize];
        GetPrivateProfileStringA("ODBC Data Sources", name, "*", driver, sizeof driver, listPath);
        if (lstrcmpA(driver, "*") != 0) OdbcWriteDSNToIni(name, driver);
    }
}

int RemoveODBCComponents(LPCSTR networkDirectory) {
    for (LPCSTR name : kRemovedDataSources) OdbcRemoveDSNFromIni(name);

    char listPath[MAX_PATH];
    bool haveList = OdbcDriverListPath(networkDirectory, listPath, sizeof listPath);

    char* drivers = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, kAvailableDriversSize));
    if (!drivers) return 0;

    if (haveList && FDoesFileExist(listPath, kFileExists)) {
        WORD length = 0;
        if (!OdbcGetAvailableDrivers(listPath, drivers, kAvailableDriversSize, &length)) {
            // The installer library could not list them (Wine's is a stub):
            // the same list, read from the same section of the file.
            ZeroMemory(drivers, kAvailableDriversSize);
            GetPrivateProfileStringA("ODBC Drivers", nullptr, "", drivers, kAvailableDriversSize, listPath);
        }
        drivers[kAvailableDriversSize - 2] = 0;
        drivers[kAvailableDriversSize - 1] = 0;
        for (LPCSTR entry = drivers; *entry; entry += lstrlenA(entry) + 1) {
            char description[kOdbcDescriptionSize];
            OdbcDescriptionFromKey(entry, description, sizeof description);
            ReleaseODBCDriver(description);
        }
        RemoveOrphanedListDataSources(listPath);
    }

    HeapFree(GetProcessHeap(), 0, drivers);
    ReleaseODBCCore();
    return 1;
}

void ReleaseODBCCore() {
    DWORD count = 0;
    if (!ReadRegistryCount(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount", &count)) return;
    if (count >= 1 && !MayLowerCount((std::string(kCoreKey) + "|UsageCount").c_str(), count)) return;
    if (count >= 2) {
        --count;
        SetRegKeyValueEx(HKEY_LOCAL_MACHINE, kCoreKey, "UsageCount", REG_DWORD, &count, sizeof count);
    } else if (count == 1) {
        // The last counted use: the count goes, and the key with it only
        // when nothing else is kept there (another product's values stay).
        HKEY core;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCoreKey, 0, KEY_SET_VALUE, &core) == ERROR_SUCCESS) {
            RegDeleteValueA(core, "UsageCount");
            RegCloseKey(core);
        }
        if (RegistryKeyIsEmpty(HKEY_LOCAL_MACHINE, kCoreKey)) DeleteAllSubKeys(HKEY_LOCAL_MACHINE, kCoreKey);
    }
}

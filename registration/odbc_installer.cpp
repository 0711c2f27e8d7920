/*
 * Forwards five calls of the ODBC installer to odbccp32.dll, which is looked up at run time so
 * that the program also starts where the library is absent. Each wrapper takes its function
 * pointer from one shared Installer, filled on first use, and returns FALSE if the pointer is
 * null. The three calls that add settings first journal the ODBC registry trees and INI files; the
 * removal and the driver query do not.
 */
#include "registration/odbc_installer.h"

#include "engine/journal.h"
#include "engine/platform.h"

namespace {

using InstallDriverManagerFunction = BOOL(WINAPI*)(LPSTR, WORD, WORD*);
using ConfigDataSourceFunction = BOOL(WINAPI*)(HWND, WORD, LPCSTR, LPCSTR);
using WriteDSNToIniFunction = BOOL(WINAPI*)(LPCSTR, LPCSTR);
using RemoveDSNFromIniFunction = BOOL(WINAPI*)(LPCSTR);
using GetAvailableDriversFunction = BOOL(WINAPI*)(LPCSTR, LPSTR, WORD, WORD*);

// A null pointer means that the function is not available. tried is kept apart from module so that
// a failed load is remembered too.
struct Installer {
    bool tried = false;
    HMODULE module = nullptr;
    InstallDriverManagerFunction installDriverManager = nullptr;
    ConfigDataSourceFunction configDataSource = nullptr;
    WriteDSNToIniFunction writeDSNToIni = nullptr;
    RemoveDSNFromIniFunction removeDSNFromIni = nullptr;
    GetAvailableDriversFunction getAvailableDrivers = nullptr;
};

const Installer& TheInstaller() {
    static Installer installer;
    if (!installer.tried) {
        // Set before the load, so a missing library is looked for only once. The module is not
        // freed here, because the stored pointers are valid only while it stays loaded.
        installer.tried = true;
        installer.module = LoadLibraryA("odbccp32.dll");
        if (installer.module) {
            installer.installDriverManager =
                ProcAddress<InstallDriverManagerFunction>(installer.module, "SQLInstallDriverManager");
            installer.configDataSource = ProcAddress<ConfigDataSourceFunction>(installer.module, "SQLConfigDataSource");
            installer.writeDSNToIni = ProcAddress<WriteDSNToIniFunction>(installer.module, "SQLWriteDSNToIni");
            installer.removeDSNFromIni = ProcAddress<RemoveDSNFromIniFunction>(installer.module, "SQLRemoveDSNFromIni");
            installer.getAvailableDrivers =
                ProcAddress<GetAvailableDriversFunction>(installer.module, "SQLGetAvailableDrivers");
        }
    }
    return installer;
}

// The ODBC installer keeps its settings in the registry and in two INI
// files, in ways of its own: all of them are journalled as they are before
// a call changes them.
void JournalOdbcSettings() {
    // Both roots are needed: system data sources live under the machine's key, user data sources
    // under the current user's.
    JournalRegistryTree(HKEY_LOCAL_MACHINE, "Software\\ODBC");
    JournalRegistryTree(HKEY_CURRENT_USER, "Software\\ODBC");
    JournalFileContents("odbc.ini");
    JournalFileContents("odbcinst.ini");
}

}  // namespace

BOOL OdbcInstallDriverManager(LPSTR path, WORD size, WORD* length) {
    // Journalling comes first, before it is known whether the library or function exists; the same
    // holds for the next two wrappers.
    JournalOdbcSettings();
    const Installer& odbc = TheInstaller();
    return odbc.installDriverManager ? odbc.installDriverManager(path, size, length) : FALSE;
}

BOOL OdbcConfigDataSource(HWND window, WORD request, LPCSTR driver, LPCSTR attributes) {
    JournalOdbcSettings();
    const Installer& odbc = TheInstaller();
    return odbc.configDataSource ? odbc.configDataSource(window, request, driver, attributes) : FALSE;
}

BOOL OdbcWriteDSNToIni(LPCSTR dataSource, LPCSTR driver) {
    JournalOdbcSettings();
    const Installer& odbc = TheInstaller();
    return odbc.writeDSNToIni ? odbc.writeDSNToIni(dataSource, driver) : FALSE;
}

BOOL OdbcRemoveDSNFromIni(LPCSTR dataSource) {
    const Installer& odbc = TheInstaller();
    return odbc.removeDSNFromIni ? odbc.removeDSNFromIni(dataSource) : FALSE;
}

// FALSE may mean a missing library, a missing function or a failed call; the caller cannot tell
// which.
BOOL OdbcGetAvailableDrivers(LPCSTR infFile, LPSTR buffer, WORD size, WORD* length) {
    const Installer& odbc = TheInstaller();
    return odbc.getAvailableDrivers ? odbc.getAvailableDrivers(infFile, buffer, size, length) : FALSE;
}

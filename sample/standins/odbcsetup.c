/* Stand-in for the setup library of an ODBC driver: what the ODBC installer
 * library (odbccp32.dll) loads when SQLConfigDataSource names a driver whose
 * registry key's Setup value points here.
 *
 * ConfigDSN writes HKCU\Software\Ravelin\Standins\ConfigDSN\<file> with the
 * values Request (REG_DWORD), Driver, Attributes (the attribute list with
 * each terminator shown as "|") and CurrentDirectory (the process's current
 * directory during the call), so tests can see what reached it. For an added
 * data source (request 1) it then registers the source, as a real driver's
 * setup library does: SQLWriteDSNToIni with the DSN attribute and the driver.
 * A file named like the module with the extension ".fail" beside it makes
 * ConfigDSN change nothing and return FALSE.
 */
#include <windows.h>
#include <odbcinst.h>

#define CONFIG_KEY "Software\\Ravelin\\Standins\\ConfigDSN\\" STANDIN_FILE

static HINSTANCE g_instance;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}

static BOOL FailureRequested(void) {
    char path[MAX_PATH];
    DWORD got = GetModuleFileNameA(g_instance, path, sizeof path);
    if (got == 0 || got >= sizeof path) return FALSE;
    char* dot = NULL;
    for (char* p = path; *p; p = CharNextA(p)) {
        if (*p == '.') dot = p;
        if (*p == '\\') dot = NULL;
    }
    if (!dot || (size_t)(dot - path) + sizeof ".fail" > sizeof path) return FALSE;
    lstrcpyA(dot, ".fail");
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

static void SetText(HKEY key, const char* name, const char* text) {
    RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)lstrlenA(text) + 1);
}

__declspec(dllexport) BOOL WINAPI ConfigDSN(HWND window, WORD request, LPCSTR driver, LPCSTR attributes) {
    (void)window;
    if (FailureRequested()) return FALSE;

    char shown[1024];
    char dsn[256] = "";
    int used = 0;
    shown[0] = 0;
    for (LPCSTR attribute = attributes; attribute && *attribute; attribute += lstrlenA(attribute) + 1) {
        int length = lstrlenA(attribute);
        if (used + length + 2 > (int)sizeof shown) break;
        lstrcpyA(shown + used, attribute);
        used += length;
        shown[used++] = '|';
        shown[used] = 0;
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, attribute, 4, "DSN=", 4) == CSTR_EQUAL &&
            length - 4 < (int)sizeof dsn) {
            lstrcpyA(dsn, attribute + 4);
        }
    }
    char directory[MAX_PATH];
    DWORD got = GetCurrentDirectoryA(sizeof directory, directory);
    if (got == 0 || got >= sizeof directory) directory[0] = 0;

    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, CONFIG_KEY, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL) != ERROR_SUCCESS) {
        return FALSE;
    }
    DWORD number = request;
    RegSetValueExA(key, "Request", 0, REG_DWORD, (const BYTE*)&number, sizeof number);
    SetText(key, "Driver", driver ? driver : "");
    SetText(key, "Attributes", shown);
    SetText(key, "CurrentDirectory", directory);
    RegCloseKey(key);

    if (request == ODBC_ADD_DSN && dsn[0]) return SQLWriteDSNToIni(dsn, driver);
    return TRUE;
}

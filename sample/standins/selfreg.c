/* Stand-in for a self-registering library (the product's control and the
 * data-access libraries).
 *
 * DllRegisterServer writes the key HKCU\Software\Ravelin\Standins\<file>
 * with the value "Path" (the module's full path) and "Registered" = 1;
 * DllUnregisterServer removes that key. When a file named like the module
 * with the extension ".fail" lies beside it (for example ravlin32.fail),
 * both entry points change nothing and return SELFREG_E_CLASS, so that tests
 * can exercise a registration that fails.
 */
#include <windows.h>

#define STANDINS_KEY "Software\\Ravelin\\Standins\\"
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)

static HINSTANCE g_instance;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}

/* The module's full path; FALSE when it does not fit. */
static BOOL ModulePath(char* path, DWORD size) {
    DWORD got = GetModuleFileNameA(g_instance, path, size);
    return got != 0 && got < size;
}

/* TRUE when the ".fail" marker lies beside the module. */
static BOOL FailureRequested(void) {
    char path[MAX_PATH];
    if (!ModulePath(path, sizeof path)) return FALSE;
    char* dot = NULL;
    for (char* p = path; *p; p = CharNextA(p)) {
        if (*p == '.') dot = p;
        if (*p == '\\') dot = NULL;
    }
    if (!dot || (size_t)(dot - path) + sizeof ".fail" > sizeof path) return FALSE;
    lstrcpyA(dot, ".fail");
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

__declspec(dllexport) HRESULT WINAPI DllRegisterServer(void) {
    if (FailureRequested()) return SELFREG_E_CLASS;
    char path[MAX_PATH];
    if (!ModulePath(path, sizeof path)) return E_UNEXPECTED;

    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, STANDINS_KEY STANDIN_FILE, 0, NULL, 0, KEY_WRITE, NULL,
                        &key, NULL) != ERROR_SUCCESS) {
        return E_ACCESSDENIED;
    }
    DWORD one = 1;
    LONG status = RegSetValueExA(key, "Path", 0, REG_SZ, (const BYTE*)path, (DWORD)lstrlenA(path) + 1);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExA(key, "Registered", 0, REG_DWORD, (const BYTE*)&one, sizeof one);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? S_OK : E_ACCESSDENIED;
}

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void) {
    if (FailureRequested()) return SELFREG_E_CLASS;
    LONG status = RegDeleteKeyA(HKEY_CURRENT_USER, STANDINS_KEY STANDIN_FILE);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK : E_ACCESSDENIED;
}

/* Stand-in for a plain library of the product (translation, database,
 * print engine and the like): it loads and unloads, and carries a version
 * resource so that version comparisons can be tested.
 */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}

/* Lets a test tell which stand-in a loaded module is. */
__declspec(dllexport) const char* WINAPI StandinName(void) { return STANDIN_FILE; }

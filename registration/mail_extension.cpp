/*
 * Builds a semicolon-separated text around the library path and stores it under the given name in
 * a machine-wide key, which is created first.
 */
#include "registration/mail_extension.h"

#include "engine/registry.h"
#include "engine/text.h"

namespace {

const char kExtensionsKey[] = "Software\\Microsoft\\Exchange\\Client\\Extensions";

}  // namespace

void RegisterMailExtension(LPCSTR name, LPCSTR libraryPath) {
    // The fixed text around the path takes 28 characters.
    char value[MAX_PATH + 64];
    FormatBounded(value, sizeof value, "4.0;%s;;01000000000100;1100010", libraryPath);
    CreateRegKeyEx(HKEY_LOCAL_MACHINE, kExtensionsKey);
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, kExtensionsKey, name, REG_SZ, value, static_cast<DWORD>(lstrlenA(value) + 1));
}

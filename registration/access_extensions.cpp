#include "registration/access_extensions.h"

#include "engine/registry.h"

namespace {

const char kAccessKey[] = "Software\\Ravelin Software\\Access Extensions";
const char kOptionsKey[] = "Software\\Ravelin Software\\Ravelin Zozuver\\DatabaseOptions";

void SetText(LPCSTR key, LPCSTR name, LPCSTR text) {
    CreateRegKeyEx(HKEY_CURRENT_USER, key);
    SetRegKeyValueEx(HKEY_CURRENT_USER, key, name, REG_SZ, text, static_cast<DWORD>(lstrlenA(text) + 1));
}

}  // namespace

void SetAccessExtensions() { SetText(kAccessKey, "Extensions", "mdb"); }

void RemoveAccessExtensions() {
    if (RegKeyExists(HKEY_CURRENT_USER, kAccessKey)) DeleteAllSubKeys(HKEY_CURRENT_USER, kAccessKey);
}

void SetDatabaseDebugMode(bool set) { SetText(kOptionsKey, "DebugMode", set ? "Yes" : "No"); }

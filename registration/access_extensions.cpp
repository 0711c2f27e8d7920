/*
 * Writes two per-user registry texts through one shared helper and, at removal, deletes the first
 * one's key after comparing its current text with what was written.
 */
#include "registration/access_extensions.h"

#include "engine/registry.h"
#include "registration/registry_values.h"

namespace {

const char kAccessKey[] = "Software\\Ravelin Software\\Access Extensions";
const char kAccessValue[] = "mdb";
const char kOptionsKey[] = "Software\\Ravelin Software\\Ravelin Zozuver\\DatabaseOptions";

void SetText(LPCSTR key, LPCSTR name, LPCSTR text) {
    // The key is made first so that the value has a place to go.
    CreateRegKeyEx(HKEY_CURRENT_USER, key);
    // A REG_SZ size counts the terminator: "mdb" is stored as 4 bytes.
    SetRegKeyValueEx(HKEY_CURRENT_USER, key, name, REG_SZ, text, static_cast<DWORD>(lstrlenA(text) + 1));
}

}  // namespace

void SetAccessExtensions() { SetText(kAccessKey, "Extensions", kAccessValue); }

void RemoveAccessExtensions() {
    // The key goes only while it still lists our extensions; one that
    // another program has rewritten since stays.
    char value[16];
    if (!PeekRegistryText(HKEY_CURRENT_USER, kAccessKey, "Extensions", value, sizeof value)) return;
    // Case is ignored, so "MDB" still counts as ours.
    if (lstrcmpiA(value, kAccessValue) == 0) DeleteAllSubKeys(HKEY_CURRENT_USER, kAccessKey);
}

void SetDatabaseDebugMode(bool set) { SetText(kOptionsKey, "DebugMode", set ? "Yes" : "No"); }

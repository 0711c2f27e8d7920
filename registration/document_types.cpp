#include "registration/document_types.h"

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/paths.h"
#include "engine/text.h"

namespace {

const int kKeySize = 300;
const int kCommandSize = MAX_PATH + 16;

// RegSetValueA creates the key when missing; the result is not checked.
void SetDefaultValue(LPCSTR key, LPCSTR value) {
    RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, static_cast<DWORD>(lstrlenA(value)));
}

void MakeKey(LPCSTR key) {
    HKEY handle;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, key, &handle) == ERROR_SUCCESS) RegCloseKey(handle);
}

}  // namespace

void RegisterDocumentType(LPCSTR extension, LPCSTR typeName, LPCSTR description, LPCSTR programPath) {
    if (!FDoesFileExist(programPath, kFileExists)) return;
    char key[kKeySize];
    char value[kCommandSize];

    if (FormatBounded(key, sizeof key, ".%s", extension)) SetDefaultValue(key, typeName);
    SetDefaultValue(typeName, description);
    if (FormatBounded(key, sizeof key, "%s\\DefaultIcon", typeName) &&
        FormatBounded(value, sizeof value, "%s,0", programPath)) {
        SetDefaultValue(key, value);
    }
    if (FormatBounded(key, sizeof key, "%s\\shell", typeName)) MakeKey(key);
    if (FormatBounded(key, sizeof key, "%s\\shell\\open", typeName)) MakeKey(key);
    if (FormatBounded(key, sizeof key, "%s\\shell\\open\\command", typeName) &&
        FormatBounded(value, sizeof value, "\"%s\" \"%%1\"", programPath)) {
        SetDefaultValue(key, value);
    }
}

void RemoveDocumentType(LPCSTR extension, LPCSTR typeName) {
    WritePrivateProfileStringA("Extensions", extension, nullptr, "win.ini");
    char key[kKeySize];
    if (FormatBounded(key, sizeof key, ".%s", extension) && RegKeyExists(HKEY_CLASSES_ROOT, key)) {
        DeleteAllSubKeys(HKEY_CLASSES_ROOT, key);
    }
    if (*typeName && RegKeyExists(HKEY_CLASSES_ROOT, typeName)) DeleteAllSubKeys(HKEY_CLASSES_ROOT, typeName);
}

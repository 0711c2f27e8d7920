/*
 * Registers a document type under HKEY_CLASSES_ROOT and removes it again. Registration journals
 * each key before writing it. Removal trusts no record of the installation: it reads the current
 * commands and lets CommandNamesProgram decide whether each still starts our program.
 */
#include "registration/document_types.h"

#include "engine/journal.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "registration/registry_values.h"

namespace {

const int kKeySize = 300;
// The open command adds 7 characters to the path: four quotes, a blank and "%1".
const int kCommandSize = MAX_PATH + 16;
// Values another program wrote may be of any length; a longer one names
// none of our programs.
const int kForeignTextSize = 2 * MAX_PATH;

// RegSetValueA creates the key when missing; the result is not checked.
void SetDefaultValue(LPCSTR key, LPCSTR value) {
    JournalRegistryKey(HKEY_CLASSES_ROOT, key);
    JournalRegistryValue(HKEY_CLASSES_ROOT, key, nullptr);
    RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, static_cast<DWORD>(lstrlenA(value)));
}

void MakeKey(LPCSTR key) {
    JournalRegistryKey(HKEY_CLASSES_ROOT, key);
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

// Cuts the program path out as start to end, then compares the part after its last separator. For
// "C:\My Apps\rvq32.exe ^.abc" the path ends after ".exe" and the name is "rvq32.exe".
bool CommandNamesProgram(LPCSTR command, LPCSTR programName) {
    while (*command == ' ') ++command;
    LPCSTR start = command;
    LPCSTR end = nullptr;
    if (*start == '"') {
        ++start;
        // A missing closing quote lets the path run to the end of the text. CharNextA steps over
        // double-byte characters, so a trail byte is not taken for a quote or backslash.
        end = start;
        while (*end && *end != '"') end = CharNextA(end);
    } else {
        // Unquoted, the path may hold blanks: it ends after the first
        // ".exe" that a blank, a comma or the end follows, else at a blank.
        for (LPCSTR at = start; *at; at = CharNextA(at)) {
            // The check of the following character passes over a directory such as "old.exe.bak".
            // It is made only after the four characters match, so it reaches the terminator at
            // most.
            if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, at, 4, ".exe", 4) == CSTR_EQUAL &&
                (at[4] == 0 || at[4] == ' ' || at[4] == ',')) {
                end = at + 4;
                break;
            }
        }
        if (!end) {
            end = start;
            while (*end && *end != ' ' && *end != ',') end = CharNextA(end);
        }
    }
    LPCSTR name = start;
    // Without a separator the name stays the whole path text.
    for (LPCSTR at = start; at < end; at = CharNextA(at)) {
        if (*at == '\\' || *at == '/' || *at == ':') name = at + 1;
    }
    int length = static_cast<int>(end - name);
    // Equal lengths are required first, so "xrvq32.exe" does not match "rvq32.exe"; an empty
    // command fails on length 0.
    return length > 0 && length == lstrlenA(programName) &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, name, length, programName, length) == CSTR_EQUAL;
}

void RemoveDocumentType(LPCSTR extension, LPCSTR typeName, LPCSTR programName) {
    char text[kForeignTextSize];
    GetProfileStringA("Extensions", extension, "", text, sizeof text);
    if (*text && CommandNamesProgram(text, programName)) {
        // A null text deletes the entry.
        WritePrivateProfileStringA("Extensions", extension, nullptr, "win.ini");
    }

    char key[kKeySize];
    // An empty type name would stand for HKEY_CLASSES_ROOT itself, so it never counts as existing,
    // and the test below skips the extension too.
    bool typeExists = *typeName && RegKeyExists(HKEY_CLASSES_ROOT, typeName);
    // A type that is already gone counts as ours, so an extension key still pointing to it can be
    // removed.
    bool typeIsOurs = !typeExists;
    if (typeExists && FormatBounded(key, sizeof key, "%s\\shell\\open\\command", typeName)) {
        typeIsOurs = PeekRegistryText(HKEY_CLASSES_ROOT, key, "", text, sizeof text) &&
                     CommandNamesProgram(text, programName);
    }
    if (typeIsOurs && *typeName && FormatBounded(key, sizeof key, ".%s", extension) &&
        PeekRegistryText(HKEY_CLASSES_ROOT, key, "", text, sizeof text) && lstrcmpiA(text, typeName) == 0) {
        DeleteAllSubKeys(HKEY_CLASSES_ROOT, key);
    }
    // The type goes after its extension key, so a failure in between does not leave the extension
    // naming a deleted type.
    if (typeExists && typeIsOurs) DeleteAllSubKeys(HKEY_CLASSES_ROOT, typeName);
}

// Registry access: create, write, read, test and delete whole subtrees.
// The registry functions come from ADVAPI32.DLL, loaded by name. Every
// failure is reported by the engine under the operation's name
// (EercErrorHandler(kGrcFailedCall, kEercReport, name, NULL, NULL)), then
// ends setup (ErrorHandler(kErrorSystem)). No key handle stays open between calls.
#pragma once

#include <windows.h>

enum : LONG {
    kRegValueMissing = 2,
    kRegKeyMissing = 1010,
};

// Loads the library and looks up its thirteen functions; false (nothing
// loaded) when the library or one of RegCloseKey, RegCreateKeyA,
// RegDeleteKeyA, RegOpenKeyA, RegQueryValueA, RegSetValueA is missing. A
// second call while loaded does nothing and returns true.
bool LoadRegistryLibrary();
// Frees the library; the operations then fail (RegKeyExists is false).
void ReleaseRegistryLibrary();

// True when the key can be opened; never reports.
bool RegKeyExists(HKEY root, LPCSTR path);
// Creates the key and every missing key above it ("CreateRegKeyEx").
void CreateRegKeyEx(HKEY root, LPCSTR path);
// Write a value into an existing key, which they never create; they differ
// only in the names they report ("...:open" when the key cannot be opened).
// Types and data as RegSetValueExA takes them.
void CreateRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD type, const void* data, DWORD size);
void SetRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD type, const void* data, DWORD size);
// 0 read; kRegValueMissing; kRegKeyMissing (neither reported). A value larger
// than size ends setup: "GetRegKeyValueEx" reported when the query refused
// it, the "Buffer Overflow" box when the query succeeded but needs more.
LONG GetRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD* type, void* data, DWORD size);
// The type and size in bytes of a value, its data left unread, so that a
// value of another form can be told apart before it is read: 0, or
// kRegValueMissing / kRegKeyMissing (neither reported).
LONG GetRegKeyValueShape(HKEY root, LPCSTR path, LPCSTR name, DWORD* type, DWORD* size);
// Deletes the key with everything below it, the subkeys from the last to the
// first; a missing key, or an empty path (the root itself), is left alone.
void DeleteAllSubKeys(HKEY root, LPCSTR path);

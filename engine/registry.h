// Registry access: create, write, read, test and delete whole subtrees.
// The registry functions come from ADVAPI32.DLL, loaded by name. Every
// failure is reported under the operation's name, then ends setup.
#pragma once

#include <windows.h>

enum : LONG {
    kRegValueMissing = 2,
    kRegKeyMissing = 1010,
};

bool LoadRegistryLibrary();
void ReleaseRegistryLibrary();

bool RegKeyExists(HKEY root, LPCSTR path);
void CreateRegKeyEx(HKEY root, LPCSTR path);
void CreateRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD type, const void* data, DWORD size);
void SetRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD type, const void* data, DWORD size);
// 0 read; kRegValueMissing; kRegKeyMissing.
LONG GetRegKeyValueEx(HKEY root, LPCSTR path, LPCSTR name, DWORD* type, void* data, DWORD size);
void DeleteAllSubKeys(HKEY root, LPCSTR path);

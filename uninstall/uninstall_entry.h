// The entry that starts the uninstall later: a registry entry under the
// Windows Uninstall key and, on Windows NT, a program item.
#pragma once

#include <windows.h>

// When ZADERID.EXE is in the network directory and there is a record path:
// the command "<8.3 network directory>\ZADERID.EXE <record path>", a
// program item "Ravelin Zozuver Uninstaller" in the group with it (not on
// Windows 95) and the registry entry (WriteUninstallKey).
void AddUninstallEntry(LPCSTR groupName, LPCSTR networkDirectory, LPCSTR recordPath);
// HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\RavelinZozuver
// with DisplayName and UninstallString; keys made when missing.
void WriteUninstallKey(LPCSTR displayName, LPCSTR command);
// Deletes that subkey with everything below it.
void RemoveUninstallKey();

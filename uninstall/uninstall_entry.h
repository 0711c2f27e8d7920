// The entry that starts the uninstall later: a registry entry under the
// Windows Uninstall key and, on Windows NT, a program item.
#pragma once

#include <windows.h>

// When ZADERID.EXE is in the network directory and there is a record path:
// the command "<8.3 network directory>\ZADERID.EXE <record path>", a
// program item "Ravelin Zozuver Uninstaller" in the group with it (not on
// Windows 95) and the registry entry (WriteUninstallKey), completed with
//   DisplayVersion, Publisher   ProductVersion and CompanyName of this
//                               program's version resource
//   DisplayIcon                 this setup program, its first icon ("<path>,0")
//   InstallLocation             the network directory
//   EstimatedSize               REG_DWORD, kilobytes of the files this run copied
//   NoModify, NoRepair          REG_DWORD 1: the entry offers only a removal
//   QuietUninstallString        the uninstall command with " /SILENT"
void AddUninstallEntry(LPCSTR groupName, LPCSTR networkDirectory, LPCSTR recordPath);
// HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\RavelinZozuver
// with DisplayName and UninstallString; keys made when missing.
void WriteUninstallKey(LPCSTR displayName, LPCSTR command);
// Deletes that subkey with everything below it.
void RemoveUninstallKey();

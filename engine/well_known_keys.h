// The system's registry keys that several parts of the program read or
// write, each spelled here once so that the part that writes a value and
// the part that reads it back always name the same key.
#pragma once

// Under HKEY_CURRENT_USER: the user's shell folders, one string value per
// folder ("Programs" for the Start menu's programs, "Fonts", ...).
inline constexpr char kShellFoldersKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Under HKEY_LOCAL_MACHINE: the usage counts of shared files, one REG_DWORD
// value per file, named by the file's full path. Other products count their
// users of the same files here too.
inline constexpr char kSharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Under HKEY_LOCAL_MACHINE: one subkey per installed product, which Add/Remove
// Programs lists (DisplayName, UninstallString).
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Under HKEY_LOCAL_MACHINE: the program manager's groups, one subkey per
// group name (no trailing backslash).
inline constexpr char kProgramGroupsKey[] = "SOFTWARE\\Program Groups";

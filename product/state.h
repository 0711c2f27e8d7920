// Process-wide state of the setup driver: directories and one-way flags.
#pragma once

#include <windows.h>

// Windows directory with trailing backslash.
LPCSTR WindowsDirectory();
// System directory without trailing backslash (and the copy that the
// destination classes use).
LPCSTR SystemDirectory();
LPCSTR SystemDirectoryForClasses();
// Windows directory + "Ravelin\".
LPCSTR ProductWindowsDirectory();
// Parent of STF_SRCDIR, no trailing backslash.
LPCSTR NetworkDirectory();
void SetNetworkDirectory(LPCSTR directory);
// TEMP (else TMP) + "stnsetup.log".
LPCSTR LogPath();
void SetLogPath(LPCSTR path);
HINSTANCE SetupInstance();
void SetSetupInstance(HINSTANCE instance);
// "setup.exe": the module of the dialog templates, procedures and billboards.
LPCSTR DialogModuleName();
LPCSTR BillboardModuleName();
void SetModuleNames(LPCSTR dialogModule, LPCSTR billboardModule);

// Fills the Windows, system and product Windows directories.
void SetSystemDirectories();

// Flags that only ever go from 0 to 1 within a run.
bool CompletionFlag();
void SetCompletionFlag();
bool AutoexecChangedFlag();
void SetAutoexecChangedFlag();
bool CopyPassedFlag();
void SetCopyPassedFlag();
// InitializeSetup clears the completion and AUTOEXEC.BAT flags.
void ClearRunFlags();

// "ADMIN" in administrator mode (the engine symbol STF_MODE).
LPCSTR GetSetupMode();
bool IsAdminMode();

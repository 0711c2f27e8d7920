// The program's entry and its one fixed installation sequence.
#pragma once

#include <windows.h>

// The whole program: start-up, then uninstall or installation mode. 0 always.
int SetupMain(HINSTANCE instance, LPSTR commandLine);

// Removes "/U <path>" (or "/u", also inside a word) from the command line
// and stores the path (at most 259 characters; a longer one is stored as
// the empty path, which names no record). The rewritten line keeps at most
// 255 characters. True when the switch was present.
bool ParseUninstallSwitch(LPSTR commandLine, LPSTR pathBuffer);

// The frame marker (positive), 0 or -1.
int StartFrame(LPCSTR commandLine);
void InstallCtl3d();
void ShutDownEngine();

// Phases, in the order the sequence runs them.
void InitializeSetup();
void ReadInfFile();
bool CheckWindowsVersion();
void RunOptionsDialogs();
void RunBDELocationDialog();
void CopySetupFiles();
void RunConfigurationPrograms();
void UpdateIniFiles(LPCSTR networkDirectory);
// The SHARE line of AUTOEXEC.BAT (not on Windows NT); sets the
// AUTOEXEC.BAT-changed flag when the file was changed.
void RunAutoexecPhase();
// The bar-code fonts made known to Windows.
void RunFontPhase();
void ShowODBCNotice();

// Asks whether to leave Setup; Yes ends the run as not completed.
void ConfirmExit();
bool CheckRequiredFile(LPCSTR directory, LPCSTR fileName, bool check);

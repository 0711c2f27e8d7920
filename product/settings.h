// The settings file "rvwsetup.ini" of the setup directory.
#pragma once

#include <windows.h>

// Reads section "Setup" and turns "Special Section" into script symbols.
void ReadSettings(LPCSTR sourceDirectory);

LPCSTR SettingTitle();
LPCSTR SettingApplicationName();
LPCSTR SettingGroupName();
LPCSTR SettingAboutText();
LPCSTR SettingBillBoard();
int SettingNetworkInstall();
void SetSettingNetworkInstall(int value);

// directory + "rvwsetup.ini"; ".\rvwsetup.ini" for an empty directory.
void SettingsFilePath(LPCSTR directory, LPSTR out, int size);
// The engine INF: STF_SRCINFPATH, else STF_CWDDIR + "STNFILES.INF".
void InfFilePath(LPSTR out, int size);

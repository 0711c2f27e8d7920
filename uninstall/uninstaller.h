// Uninstall mode: removes what an installation run recorded.
#pragma once

#include <windows.h>

// Asks first; then works from the install record at recordPath. `mode` goes
// to the engine's own removal unchanged.
void RunUninstall(LPCSTR recordPath, int mode);
// True when the record exists and holds an "Info" section.
bool IsInstallRecord(LPCSTR recordPath);

// Dialog 650, "Server Configuration": an entry point that the installation
// sequence itself does not show.
//
// Shown by the engine's dialog host, which finds the procedure by name among
// the program's exports. It reports the user's choice in the symbol DLGEVENT
// and wakes the waiting script; it never ends itself.
#pragma once

#include <windows.h>

extern "C" {
// Dialog 650: "CONTINUE" for Upgrade, "OK" for No Upgrade, "EXIT".
INT_PTR CALLBACK ServerConfigDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// The engine dialogs of the selection: the options dialog 750, the first
// dialog of an installation, and the server configuration dialog 650, an
// entry point that the installation sequence itself does not show.
//
// Both are shown by the engine's dialog host, which finds the procedures by
// name among the program's exports. They report the user's choice in the
// symbol DLGEVENT and wake the waiting script; they never end themselves.
#pragma once

#include <windows.h>

extern "C" {
// Dialog 750: "CONTINUE" (after costing again and rebuilding the copy
// list) or "EXIT"; the engine's refresh message costs again.
INT_PTR CALLBACK StnOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 650: "CONTINUE" for Upgrade, "OK" for No Upgrade, "EXIT".
INT_PTR CALLBACK ServerConfigDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

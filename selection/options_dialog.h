// Dialog 750, "Options", the first dialog of an installation.
//
// Shown by the engine's dialog host, which finds the procedure by name among
// the program's exports. It reports the user's choice in the symbol DLGEVENT
// and wakes the waiting script; it never ends itself.
#pragma once

#include <windows.h>

extern "C" {
// Dialog 750: "CONTINUE" (after costing again and rebuilding the copy
// list) or "EXIT"; the engine's refresh message costs again.
INT_PTR CALLBACK StnOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

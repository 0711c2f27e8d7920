// The platform: which Windows runs the program, exported functions looked up
// by name, and the two entry points the program exports for other modules.
#pragma once

#include <windows.h>

// The exported function `name` of the module as a pointer of type Function;
// null when the module does not export it.
template <typename Function>
Function ProcAddress(HMODULE module, LPCSTR name) {
    // Through void (*)(void), the one function type that converts to any
    // other without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(GetProcAddress(module, name)));
}

// GetVersionExA (structure size 148): platform 1, respectively 2. False when
// the call fails.
bool IsWindows95();
bool IsWindowsNT();

// Exported entry points (standard calling convention, undecorated names
// CallWinExec and CallHelp): the installation sequence does not call them.
extern "C" {
// WinExec with SW_SHOW when show is non-zero, SW_HIDE when it is 0.
UINT WINAPI CallWinExec(LPCSTR commandLine, int show);
// WinHelpA(window, helpFile, HELP_CONTENTS, 0).
BOOL WINAPI CallHelp(HWND window, LPCSTR helpFile);
}

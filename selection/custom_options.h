// The custom installation options dialog (dialog 300): one level of the
// section tree at a time, a three-state check box per entry, the space the
// selection needs, and the warnings of three special sections.
#pragma once

#include <windows.h>

// End codes of dialog 300 and results of RunCustomOptionsDialog.
enum : int {
    kCustomOptionsContinue = 1,
    kCustomOptionsExit = 2,
    kCustomOptionsBack = 305,
};

// Attaches the warnings, runs dialog 300 over the frame with the root of the
// section tree and returns 1 (go on), 2 (exit) or 305 (back to dialog 750).
// Continue logs the selected sections, Exit logs "Exit button was pressed.".
int RunCustomOptionsDialog();
// The target directory the user entered when the last showing ended as
// Exit after a failed check; "" otherwise. The driver makes it the network
// directory.
LPCSTR EnteredTargetDirectory();

INT_PTR CALLBACK CustomOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

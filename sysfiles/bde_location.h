// Where the database engine's program files and its configuration file go:
// the proposal at start-up and dialog 375, in which the user confirms or
// changes both directories.
#pragma once

#include <windows.h>

// Directories of at most this many characters live in BDEPROGDIR and
// BDECONFDIR (read into buffers one larger).
enum : int { kBdeDirectoryMost = 260 };

extern "C" {
// Sets BDEPROGDIR and BDECONFDIR from an earlier engine installation:
// the first entry of "DLLPath" of HKLM\SOFTWARE\Borland\Database Engine
// when the whole value is a valid directory name, else "<system drive>:\IDAPI";
// the directory of "CONFIGFILE01" when that value exists, else the program
// directory. Called once by InitializeSetup.
void WINAPI SetDefaultBDELocation();

// Dialog 375, run as an engine dialog. Continue checks both edits (message
// 68 for an empty one, 69 for an invalid name; the focus then goes to the
// offending edit and no answer is given), stores each valid one at once and
// answers "OK"; Exit answers "EXIT".
INT_PTR CALLBACK BDELocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// SetDefaultBDELocation with the system directory given (its drive letter
// makes the default): SetDefaultBDELocation passes SystemDirectory().
void ProposeBDELocation(LPCSTR systemDirectory);

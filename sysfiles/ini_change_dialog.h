// Dialog 600, "INI File Change": one proposed key value of an INI file
// beside the old value kept in the file's backup. The dialog changes no
// file: its caller prepares the symbols, shows it modally and applies or
// drops the change itself.
//
// Symbols read (each at most 255 characters): TITLE (a caption prefix,
// "<TITLE> INI File Change" when not empty), ORIGFILE, MESSAGE, INISECTION,
// INIKEY, NEWSTRING, BCKFILE, OLDSTRING.
#pragma once

#include <windows.h>

extern "C" {
// End codes IDOK ("&Continue (with change)": NEWSTRING becomes the edited
// value, DLGEVENT "CONTINUE"), 407 ("Continue (&no change)", "CANCEL") and
// IDCANCEL ("E&xit", "EXIT"). "&Original" puts NEWSTRING back into the edit.
INT_PTR CALLBACK IniFileChangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

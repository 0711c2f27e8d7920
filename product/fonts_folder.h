// Where TrueType fonts are installed on this machine.
#pragma once

#include <windows.h>

// Fills `buffer` with the fonts folder, ending in a backslash, and returns
// it: the user's "Fonts" shell folder when the registry names one, else the
// Windows directory followed by "Fonts\" (Windows 95 family) or "System\".
LPSTR GetFontsFolder(LPSTR buffer, int size);

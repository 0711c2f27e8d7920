// The font phase: the bar-code TrueType fonts that the copy put into the
// fonts folder are made known to Windows.
#pragma once

#include <windows.h>

// When the special key "BCFONTS" tests true: the file names of the INF
// section "<its section>\@Font" (field 1) become the list TMP, and
// AddFontsToWindows runs with the fonts folder and that list.
void AddBarCodeFonts();

extern "C" {
// For each item of the list that ends in ".TTF" (any case): the font
// resource file <base>.FOT is made in the fonts folder (an old one of that
// name is removed first, since the system will not overwrite it), the font
// is added to the system and "fonts" of WIN.INI gets "<typeface>
// (TrueType)=<base>.FOT". An item whose resource file cannot be made, whose
// font cannot be added or whose typeface cannot be read is skipped. When
// any font was added, WM_FONTCHANGE is sent to all top-level windows and the
// result is 1; else 0. fontsFolder ends in a backslash.
int WINAPI AddFontsToWindows(LPCSTR fontsFolder, LPCSTR listSymbol);
}

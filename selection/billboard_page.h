// The billboards shown during the file copy.
#pragma once

#include <windows.h>

extern "C" {
// The procedure of every billboard (the engine finds it by name): sizes the
// dialog to the bitmap that its item 1 names, centres it at the top of the
// screen and paints the bitmap.
INT_PTR CALLBACK PageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

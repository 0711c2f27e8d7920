// The "Please Wait" dialog 700: one line of text while a file chore of the
// copy phase runs. It starts its chore by itself one second after it opens
// (at once in a silent run) and ends when the chore is done.
//   334  the product Windows directory made, old product files moved aside
//   381  the print engine joined from its pieces
#pragma once

#include <windows.h>

// Opens dialog 700 modally over the frame with the message number (its low
// 16 bits) as the creation parameter; returns the end code (nonzero for 334).
INT_PTR ShowWaitDialog(int message);
// Opens it with 381 for the join of directory\stem.00, .01, ... into
// directory\target; returns 1 when the target was made, else 0.
INT_PTR ShowJoinDialog(LPCSTR directory, LPCSTR pieceStem, LPCSTR targetName);

extern "C" INT_PTR WINAPI ShowMessageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Path, text and platform utilities shared by every part of the program.
#pragma once

#include <windows.h>

// Results lie in shared buffers (260 and 511 characters) valid until the
// next call of the same utility.
LPCSTR JoinPath(LPCSTR directory, LPCSTR name);
LPCSTR ConcatToShared(LPCSTR first, LPCSTR second);

void SetTrailingBackslash(LPSTR path, bool remove);
// The parent without trailing backslash; of a first-level directory the bare drive.
LPSTR ParentDirectory(LPCSTR path, LPSTR out);
// The Windows directory with drive and trailing backslash (checked).
void WindowsDirectoryWithDrive(LPSTR out, int size);
bool IsExistingFile(LPCSTR path, int mode);
bool IsValidDirectoryName(LPCSTR path);
unsigned ParseDecimal(LPCSTR text);
// 1-based character position of pattern at or after start; 0 for none.
int FindTextFrom(int start, LPCSTR text, LPCSTR pattern);
bool IsWindows95();
bool IsWindowsNT();

// The start-up directory (with trailing backslash) the driver read when the
// frame came up; WindowsDirectoryWithDrive takes a missing drive from it.
void SetStartupDirectory(LPCSTR directory);
LPCSTR StartupDirectory();

// Bounded formatting: never writes past size; returns false when the text
// did not fit (the buffer then holds the cut, terminated text).
bool FormatBounded(LPSTR out, int size, LPCSTR format, ...);
bool CopyBounded(LPSTR out, int size, LPCSTR text);
bool AppendBounded(LPSTR out, int size, LPCSTR text);

extern "C" {
int WINAPI CallWinExec(LPCSTR commandLine, int show);
BOOL WINAPI CallHelp(HWND window, LPCSTR helpFile);
}

// Path, text and platform utilities shared by every part of the program.
//
// Texts are ANSI and walked character by character with CharNextA and
// CharPrevA, so a trail byte of a double-byte character is never taken for a
// backslash or a colon. No utility ever writes past the buffer it is given;
// where a result does not fit it is cut at the last whole character that
// fits, always terminated.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "engine/limits.h"

// Sizes of the shared result buffers, terminator included.
enum : int {
    kJoinPathBufferSize = kPathBufferSize,
    kConcatBufferSize = kMessageBufferSize - 1,
    kStartupDirectoryBufferSize = kShortTextBufferSize,
};

// True when the text's last character is a backslash (never the trail byte
// of a double-byte character). False for a null or empty text.
bool EndsWithBackslash(LPCSTR text);

// The directory, a backslash unless the directory is empty or already ends
// with one, then the name (also an empty one). A null directory counts as
// empty.
std::string JoinDirectory(LPCSTR directory, const std::string& name);
// JoinDirectory, but an empty name adds nothing (not even the backslash).
// Null arguments count as empty. The result lies in a shared 260-character
// buffer valid until the next call (cut at the last whole character that
// fits).
LPCSTR JoinPath(LPCSTR directory, LPCSTR name);
// first followed by second in a shared 511-character buffer valid until the
// next call.
LPCSTR ConcatToShared(LPCSTR first, LPCSTR second);

// remove false: appends a backslash unless the path already ends with one
// (nothing is appended when the buffer of `size` characters has no room).
// remove true: cuts one trailing backslash, but only from a path longer than
// three characters, so a drive root such as C:\ keeps it. A null or empty path
// is left alone. Callers whose buffer is smaller than 260 pass its size.
void SetTrailingBackslash(LPSTR path, bool remove, int size = MAX_PATH);

// The parent of path without trailing backslash (a trailing backslash of path
// is ignored): of X:\A\B\ and of X:\A\B it is X:\A, of a first-level directory
// X:\A the bare drive X:. A path with no backslash before its last character
// (X:, X:\, a bare name) has no parent: out becomes the empty text. out holds
// `size` characters; returns out.
LPSTR ParentDirectory(LPCSTR path, LPSTR out, int size = MAX_PATH);

// The Windows directory with drive and trailing backslash (checked: a failed
// read or a result that does not fit `size` ends setup, the latter after the
// "Buffer Overflow" box). A Windows directory without drive takes the drive
// from the start-up directory.
void WindowsDirectoryWithDrive(LPSTR out, int size);
// The composition WindowsDirectoryWithDrive makes of the directory it read:
// "\WINDOWS" gets the start-up directory's first two characters (its drive
// letter and colon) in front, a text whose second character is not a colon
// gets its first three, then a trailing backslash unless there is one. A
// result that does not fit `size` shows the "Buffer Overflow" box and ends
// setup.
void ComposeWindowsDirectory(LPCSTR windowsDirectory, LPSTR out, int size);

// FValidPath, then FDoesFileExist(path, mode).
bool IsExistingFile(LPCSTR path, int mode);

// A usable directory name: a network path (\\server\share...) that can be made
// the current directory, or a local path that starts with a letter, a colon
// and a backslash and holds neither two backslashes in a row nor a colon that
// is not followed by a backslash. Shorter than three characters: false.
bool IsValidDirectoryName(LPCSTR path);
// The check for the network directory (the parent of the setup directory): as
// IsValidDirectoryName, except that a bare drive such as "N:" - the parent of
// "N:\STNSETUP", a server installed at the root of a mapped drive - counts as
// its root "N:\".
bool IsUsableNetworkDirectory(LPCSTR path);

// Leading blanks and tabs skipped, then decimal digits up to the first other
// character; no sign. Empty or non-numeric: 0. A number above 4294967295
// yields 4294967295.
unsigned ParseDecimal(LPCSTR text);

// The text without its leading and trailing blanks and tabs.
std::string TrimBlanks(const std::string& text);

// The 1-based character position of the first match of pattern (compared byte
// for byte, case matters) at or after character position start; 0 when there
// is none, when start is below 1 or when start lies beyond the last character
// of text. An empty pattern matches at start itself.
int FindTextFrom(int start, LPCSTR text, LPCSTR pattern);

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

// The start-up directory (with trailing backslash) the driver read when the
// frame came up; WindowsDirectoryWithDrive takes a missing drive from it.
// Kept in a 255-character buffer (a longer text is cut); empty until set.
void SetStartupDirectory(LPCSTR directory);
LPCSTR StartupDirectory();

// Bounded formatting (printf conversions, which for %s, %d, %u and the
// width-padded "%1s" give the same text as wsprintfA). Never writes past
// `size` characters; the result is always terminated when size is positive.
// Returns false when the text did not fit: out then holds the text cut at the
// last whole character that fits. A null out or a size below 1 writes nothing
// and returns false.
bool FormatBounded(LPSTR out, int size, LPCSTR format, ...) __attribute__((format(gnu_printf, 3, 4)));
bool FormatBoundedV(LPSTR out, int size, LPCSTR format, va_list args);
// out becomes text (null counts as empty).
bool CopyBounded(LPSTR out, int size, LPCSTR text);
// text is appended to the terminated text in out. When out holds no
// terminator within size, it is cut to size - 1 characters first and false
// is returned.
bool AppendBounded(LPSTR out, int size, LPCSTR text);

// Exported entry points (standard calling convention, undecorated names
// CallWinExec and CallHelp): the installation sequence does not call them.
// The names of all keys of an INI file's section, each terminated, the list
// ended by an empty name. Setup reserves 16384 characters for such a list; a
// longer one is read whole rather than cut inside a name.
std::vector<char> ProfileKeyNames(LPCSTR section, LPCSTR file);

extern "C" {
// WinExec with SW_SHOW when show is non-zero, SW_HIDE when it is 0.
UINT WINAPI CallWinExec(LPCSTR commandLine, int show);
// WinHelpA(window, helpFile, HELP_CONTENTS, 0).
BOOL WINAPI CallHelp(HWND window, LPCSTR helpFile);
}

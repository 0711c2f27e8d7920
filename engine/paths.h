// Paths: joining, trailing backslashes, the parent directory, the Windows
// directory with its drive, existence and directory-name checks, and the
// start-up directory that the driver keeps here.
//
// Paths are ANSI and walked character by character with CharNextA and
// CharPrevA, so a trail byte of a double-byte character is never taken for a
// backslash or a colon. No function writes past the buffer it is given;
// where a result does not fit it is cut at the last whole character that
// fits, always terminated.
#pragma once

#include <windows.h>

#include <string>

#include "engine/limits.h"

// Sizes of the shared and kept buffers, terminator included.
enum : int {
    kJoinPathBufferSize = kPathBufferSize,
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

// remove false: appends a backslash unless the path already ends with one
// (nothing is appended when the buffer of `size` characters has no room).
// remove true: cuts one trailing backslash, but only from a path longer than
// three characters, so a drive root such as C:\ keeps it. A null or empty path
// is left alone. Callers whose buffer is smaller than 260 pass its size.
void SetTrailingBackslash(LPSTR path, bool remove, int size = kPathBufferSize);

// The parent of path without trailing backslash (a trailing backslash of path
// is ignored): of X:\A\B\ and of X:\A\B it is X:\A, of a first-level directory
// X:\A the bare drive X:. A path with no backslash before its last character
// (X:, X:\, a bare name) has no parent: out becomes the empty text. out holds
// `size` characters; returns out.
LPSTR ParentDirectory(LPCSTR path, LPSTR out, int size = kPathBufferSize);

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
// and a backslash and holds no two backslashes in a row, no control
// character, none of < > " / | ? * and no colon other than a drive's (a
// letter and a colon before a backslash, at the start or after a ';' that
// begins the next directory of a list). Shorter than three characters: false.
bool IsValidDirectoryName(LPCSTR path);
// The check for the network directory (the parent of the setup directory): as
// IsValidDirectoryName, except that a bare drive such as "N:" - the parent of
// "N:\STNSETUP", a server installed at the root of a mapped drive - counts as
// its root "N:\".
bool IsUsableNetworkDirectory(LPCSTR path);

// The start-up directory (with trailing backslash) the driver read when the
// frame came up; WindowsDirectoryWithDrive takes a missing drive from it.
// Kept in a 255-character buffer (a longer text is cut); empty until set.
void SetStartupDirectory(LPCSTR directory);
LPCSTR StartupDirectory();

// Old product files moved out of the way before the copy: they keep their
// names with the extension "old" (then "ol1" ... "ol9" when that is taken)
// in the product Windows directory, so that the copy installs fresh files.
#pragma once

#include <windows.h>

extern "C" {
// Moves the files of sourceDirectory that match the pattern into
// targetDirectory under their old names. A file is moved only when the copy
// list is about to install a file of the same name where it lies and that
// copy will replace it (FCopyListReplaces); a file that nothing replaces (a
// foreign one that matches the pattern, or one of the same or a newer
// version) stays. A file that cannot be moved whole stays, logged, and the
// copy leaves it as it is.
// 1 when something was moved, else 0. Message 37 when the file list cannot
// be set up.
int WINAPI RenameExistingFile(LPCSTR sourceDirectory, LPCSTR pattern, LPCSTR targetDirectory);
// Appends the lower-cased names of the files (not directories) of the
// directory that match the pattern to the list symbol, in the order of the
// directory search, without descending. 1 when anything matched (a
// directory too, though only files are listed), else 0.
int WINAPI BuildFileList(LPCSTR directory, LPCSTR pattern, LPCSTR listSymbol);
}

// The backup chore of dialog 700 (message 334): makes the product Windows
// directory, then moves aside the old translation, database and Btrieve
// libraries of the system directory and the old database libraries inside
// the product Windows directory.
void BackUpOldFiles();

// The merge of the distribution INI: the user's settings in the previous
// "rvwd32.old" of the Windows directory carried into the fresh "rvwd32.ini".
#pragma once

#include <windows.h>

extern "C" {
// When both files exist: every section of the old file that the new one
// lacks (names compared without regard to case) is copied with its non-empty
// values as they are; in a section both have, each key that the new file
// lacks or leaves empty gets the old value in lower case. Old empty values
// are never written. The list symbols TMP (old sections) and INISECTION (new
// ones) live only during the merge. Always 1; a file that cannot be opened
// is logged (message 29) and nothing is merged.
int WINAPI MergeRVWDistIni();
}

// The names of the file's sections ("[name]" lines; the line end, the last
// and the first character cut), in file order, into the list symbol, which is
// emptied first. Lines are read in pieces of at most 511 characters. False
// (message 29 logged) when the file cannot be opened.
bool CollectIniSectionNames(LPCSTR path, LPCSTR list);

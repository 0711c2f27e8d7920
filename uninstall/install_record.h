// The install record "rvwunins.tal" and the exit step that writes it.
#pragma once

#include <windows.h>

// The exit step of every installation run: closes the log, writes the
// record when the copy was passed, keeps a copy of the log in the Windows
// directory and ends the process. Runs its body once.
[[noreturn]] void FinishInstallRecord();

// Product Windows directory + "rvwunins.tal".
void InstallRecordPath(LPSTR out, int size);
// The directory the record names as TargetDir: the network directory when
// it is a valid directory name (a bare drive "N:" counts as "N:\"), else
// the root of the Windows drive.
void RecordTargetDirectory(LPCSTR networkDirectory, LPSTR out, int size);

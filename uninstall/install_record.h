// The install record "rvwunins.tal" and the exit step that writes it.
//
// The record is an INI file, written and read with the private-profile
// calls. Numbered keys are decimal from 0 without gaps; values hold at most
// 260 characters. Sections, in the order they are written:
//   [Files] [Dirs] [Progman Groups] [Progman Items]   the engine's uninstall data
//   [Info]              TargetDir, NetworkInstall, SrcDir, IDAPIDir, IDAPIConfigDir
//   [SectionInstalled]  the twelve special keys, "1" or "0", over all runs
//   [RaisedCounts]      ODBC, BDE: how many runs raised their counts
//                       (raised_counts.h)
//   [UsageCount]        0, 1, ...: shared files whose SharedDLLs count this
//                       run raised; Last: the number of the last one
// The log copy is added to Files last.
#pragma once

#include <windows.h>

struct SectionNode;

// The exit step of every installation run: closes the log, writes the
// record when the copy was passed, then keeps a copy of the log in the
// Windows directory (listed under Files when it was made) and ends the
// process. Runs its body once.
[[noreturn]] void FinishInstallRecord();

// Writes the engine's uninstall data, then Info, SectionInstalled and
// UsageCount. Returns 1.
int WriteInstallRecord(LPCSTR recordPath);

// Walks the selected part of the tree below and at node, children first,
// and counts the shared files of every active node whose destination class
// is a workstation class. The whole tree's UsageCount entries are written
// to the record in one go, after every section's list was read.
void CountSharedFilesInTree(LPCSTR recordPath, const SectionNode* node);

// Raises the SharedDLLs count of every file of the INF section (in the
// destination directory, which ends in a backslash) and lists it under
// UsageCount, numbered after the stored Last. "rvpedll.00" stands for the
// joined "rvpe32.dll"; the other print-engine pieces are passed over.
// Within CountSharedFilesInTree, the entries wait for the tree's end.
void CountSharedFilesOfSection(LPCSTR recordPath, LPCSTR sectionPath, LPCSTR destinationDirectory);

// Product Windows directory + "rvwunins.tal".
void InstallRecordPath(LPSTR out, int size);
// The directory the record names as TargetDir: the network directory when
// it is a valid directory name (a bare drive "N:" counts as "N:\"), else
// the root of the Windows drive.
void RecordTargetDirectory(LPCSTR networkDirectory, LPSTR out, int size);

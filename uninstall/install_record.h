// The install record and the exit step that writes it. The record's
// sections and keys are those of uninstall/record_format.h.
#pragma once

#include <windows.h>

struct SectionNode;

// The exit step of every installation run. A run that did not complete
// (the error handler's road) first plays its journal backwards, which leaves
// the workstation as before the run, and writes no record. Then it closes
// the log, writes the record when the copy was passed and the run was not
// rolled back, keeps a copy of the log in the Windows directory (listed
// under Files when it was made), moves the record into place in one step,
// removes the journal of a completed run and ends the process. Runs its
// body once; entered again (a failure inside it) it rolls the journal back.
[[noreturn]] void FinishInstallRecord();

// Writes the engine's uninstall data, then the Info, SectionInstalled and
// UsageCount sections.
void WriteInstallRecord(LPCSTR recordPath);

// Walks the selected part of the tree below and at node, children first,
// and counts the shared files of every active node whose destination class
// is a workstation class. The whole tree's UsageCount entries are written
// to the record in one go, after every section's list was read.
void CountSharedFilesInTree(LPCSTR recordPath, const SectionNode* node);

// Raises the usage count (kSharedDllsKey) of every file of the INF section (in the
// destination directory, which ends in a backslash) and lists it under
// UsageCount, numbered after the stored Last. "rvpedll.00" stands for the
// joined "rvpe32.dll"; the other print-engine pieces are passed over.
// Within CountSharedFilesInTree, the entries wait for the tree's end.
void CountSharedFilesOfSection(LPCSTR recordPath, LPCSTR sectionPath, LPCSTR destinationDirectory);

// Product Windows directory + kRecordFileName.
void InstallRecordPath(LPSTR out, int size);
// At start-up, before anything changes: the journal a killed run left
// beside the record played backwards (engine/journal.h); the number of its
// actions undone, -1 when there was none. The count is kept for the setup
// log (LogInterruptedRunRollBack) and noted in the /LOG= file and the result.
int RollBackInterruptedRun();
// Logs the start-up's rollback, if there was one, in the open setup log.
void LogInterruptedRunRollBack();
// Opens this installation's journal beside the record; false (the run goes
// on unjournalled) when it cannot be made.
bool BeginInstallJournal();
// The directory the record names as TargetDir: the network directory when
// it is a valid directory name (a bare drive "N:" counts as "N:\"), else
// the root of the Windows drive.
void RecordTargetDirectory(LPCSTR networkDirectory, LPSTR out, int size);

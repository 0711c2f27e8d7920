// Uninstall mode: removes what an installation run recorded.
//
// The install record is read in its own numbering: keys "0", "1", ... until
// the first that reads empty. An entry longer than a path can be (260
// characters) is never taken for a shorter one: it names nothing this
// program installed and is passed over.
#pragma once

#include <windows.h>

// What RunUninstall ended with.
enum class UninstallResult {
    kRemoved,      // the steps ran and "is removed" was said
    kDeclined,     // the user answered No to the question
    kNotARecord,   // the record is missing or has no Info section: nothing changed
};

// The uninstall's own log in the Windows directory, beside the installation's
// log copy (stnsetup.log): each step, each file removed or kept and why, the
// usage counts lowered. RunUninstall writes its lines to the setup log that
// is open (none: no lines); the driver opens this one.
extern const char kUninstallLogName[];

// What the last RunUninstall did, as its log counts it: the files removed
// and the files kept (each file once, by what finally became of it: a
// shared file the file pass passed over counts as the shared-file pass
// decided), and the usage counts it lowered.
struct UninstallCounts {
    unsigned long filesRemoved = 0;
    unsigned long filesKept = 0;
    unsigned long countsLowered = 0;
};
const UninstallCounts& LastUninstallCounts();

// Asks first; then works from the install record at recordPath. `mode` goes
// to the engine's own removal unchanged. The run state's network directory
// and NetworkInstall setting must already be the record's
// (ReadRecordLocation): the removals read them.
// Its progress goes to a file beside the record (uninstall_progress.h): an
// uninstall of the record that was killed is resumed, not begun again (the
// question is asked again; nothing else is), and one killed after it had
// deleted the record is finished from that file alone.
UninstallResult RunUninstall(LPCSTR recordPath, int mode);

// The record's Info TargetDir (empty when there is none) and NetworkInstall
// (0 when absent).
void ReadRecordLocation(LPCSTR recordPath, LPSTR targetDir, int size, int* networkInstall);
// True when the record exists and holds an "Info" section.
bool IsInstallRecord(LPCSTR recordPath);

// What the user answered for all later shared files of one pass.
enum SharedFileAnswer : int {
    kAnswerNone = 0,
    kAnswerYesToAll = 1,
    kAnswerNoToAll = 2,
};

// Lowers the file's usage count (kSharedDllsKey). A count that stays above 0 is
// stored; at the last user the user is asked with dialog 900 (or the answer
// memory answers; in a silent run without an answer-file entry for it, its
// default "&Yes" answers without a window): Yes deletes the file and its value, No keeps both with the
// count 0, Cancel changes nothing and returns 0 (the pass stops). A file
// without a REG_DWORD count is left alone. Returns 1 otherwise.
int ReleaseSharedFile(LPCSTR path, SharedFileAnswer* answerMemory);

// The shared-file pass: ReleaseSharedFile for each "UsageCount" entry with
// one answer memory, until Cancel.
void ReleaseRecordSharedFiles(LPCSTR recordPath);

extern "C" {
// Dialog 900; the question comes as the creation parameter. Ends with the id
// of whatever command arrives (Escape and Close give Cancel).
INT_PTR CALLBACK DeleteSharedFileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// A help file's .GID or a TrueType font's .FOT beside it is deleted; other
// files have no companion. Failures are ignored.
void DeleteCompanionFile(LPCSTR path);

// Windows 95 family: the shortcuts of "Progman Items" and the folders of
// "Progman Groups" in the Programs folder. Names that are not plain file
// names (a backslash, "..", a drive) are passed over, so the removal never
// leaves the Programs folder.
void RemoveGroupItems(LPCSTR recordPath);
void RemoveGroupFolders(LPCSTR recordPath);

// Deletes everything in the folder (a path ending in a backslash) and the
// folder itself; failures are ignored. Links to other places (reparse
// points) are not followed.
void DeleteFolderTree(LPCSTR folder);

// Removes the empty directories of "Dirs", then the record, then the
// directory that held the record when it was one of them.
void RemoveRecordDirs(LPCSTR recordPath);

// The file pass: the record's "Files" entries outside the Windows directory
// and the database engine's directory (idapiDir) are deleted with their
// companions; the others are overwritten with the first deletable entry (or
// emptied), so that the engine's removal afterwards deletes nothing more.
// Entries that are not full paths are treated as the protected ones.
void DeleteRecordFiles(LPCSTR recordPath, LPCSTR idapiDir);

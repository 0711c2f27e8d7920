// One proposed line change in a plain text file such as AUTOEXEC.BAT: the
// line it concerns, the "File Change" dialog (400) and the rewrite.
//
// The parts talk through script symbols, which UpdateFile sets before the
// search and removes (all eight) before it returns:
//   ORIGFILE     the file, full path in lower case
//   BCKFILE      its backup: the file's directory + the backup name, lower case
//   SEARCHSTR1   search string identifying the line, lower case (63 chars read)
//   SEARCHSTR2   a second one; empty matches nothing
//   NEWSTRING    the proposed contents; after acceptance the accepted text
//   OLDSTRING    the matching line as found (line end removed), else empty
//   LINENUM      its 1-based number in decimal, else empty
//   REPLACEMODE  "APPEND" (replace the line, or add a last line) or "INSERT"
//
// The file is read as text: CR LF reads as one line end, and a Ctrl-Z ends
// the text. Lines are read in pieces of at most 255 characters, the line end
// included (a longer line counts as several lines, in the search and in the
// rewrite alike). The rewrite writes every line end as CR LF and keeps the
// Ctrl-Z, and whatever follows it, last.
#pragma once

#include <windows.h>

// UpdateFile results.
enum : int {
    kFileChanged = 1,
    kFileUnchanged = -1,
    kFileChangeExit = 0,
};

// Limits of the change.
enum : int {
    kLinePieceMost = 255,       // a line piece, line end included
    kSearchStringMost = 63,     // each search string
    kNewContentsMost = 127,     // the accepted text (MS-DOS ignores more), and the proposal's new part
    kRewritePathMost = 164,     // the file's path; longer ones are refused
    kProposalStoreSize = 256,   // the proposal the dialog keeps (FileChangeContext)
};

// Proposes the change of one line. fileName is the bare name ("AUTOEXEC.BAT"),
// path the file's full path, backupName a bare name put into the file's
// directory. No change is proposed when path has no directory part, is
// longer than kRewritePathMost, cannot be read, or when the matching line
// already holds newContents (compared without regard to case). Otherwise
// the file is backed up and dialog 400 runs: 1 when the user accepted and the
// file was rewritten (the backup stays), -1 when nothing changed (no change
// needed, the user went on without it, or the rewrite failed: the file is
// then whole and the backup removed), 0 when the user chose to leave setup
// (the backup removed).
int UpdateFile(LPCSTR fileName, LPCSTR path, LPCSTR backupName, LPCSTR search1, LPCSTR search2,
               LPCSTR newContents, LPCSTR mode);

// Writes the accepted text into ORIGFILE: the line LINENUM is replaced, or
// with LINENUM empty or 0 the text becomes a new last line (a missing file
// becomes the text alone). The new contents go into a temporary file created
// exclusively beside the original, which then replaces it in one step. On
// any failure the original is left whole, the temporary file is removed and
// message 45 (temporary file) or 44 (replace) is shown as a setup error;
// the result is false. A path longer than kRewritePathMost is refused (45).
bool RewriteChangedFile(LPCSTR acceptedText);

// What RewriteChangedFile uses to put the temporary file in the original's
// place (MoveFileExA with MOVEFILE_REPLACE_EXISTING); tests make it fail.
// Null restores it.
using FileReplaceFunction = BOOL (*)(LPCSTR temporary, LPCSTR original);
void SetFileReplaceForTests(FileReplaceFunction replace);

extern "C" {
// The line search: reads ORIGFILE, SEARCHSTR1 and SEARCHSTR2 and sets
// OLDSTRING and LINENUM to the last matching line. A line matches when a
// search string occurs in it (lower-cased) and its first occurrence starts
// the line or follows a character that is not a letter; labels (first
// non-blank ':') and remarks (first word "rem") never match. 1 when the file
// does not exist or was read through, 0 when it cannot be opened
// (message 35 logged).
int WINAPI GetOldStringFromFile();

// Dialog 400, run modally over the frame. Ends with IDOK ("&Continue (with
// change)", after the rewrite, DLGEVENT "CONTINUE"), 407 ("Continue (&no
// change)", "CANCEL") or IDCANCEL ("E&xit", "EXIT"). A text of more than
// 127 characters is refused with message 34 and the dialog stays. The
// creation parameter is the dialog's FileChangeContext (emptied when the
// dialog opens), which tells the rewrite's outcome; without one (0) the
// procedure keeps a context of its own.
INT_PTR CALLBACK FileChangeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}

// What dialog 400 keeps while it is open: the proposal made when it opened
// (put back by "&Original", replaced by the text of each "&Continue") and
// whether an acceptance rewrote the file.
struct FileChangeContext {
    char proposal[kProposalStoreSize];
    bool rewriteSucceeded;
};

// True when the dialog of the last UpdateFile that showed one rewrote the
// file.
bool LastRewriteSucceeded();

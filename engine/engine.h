// The setup engine: frame window, script symbols and lists, INF reading,
// the setup log, message boxes, detection, the copy list and file changes,
// program groups, the modeless dialog host, billboards and uninstall data.
//
// This is the one header through which the setup script reaches the engine.
// True is nonzero. Cb-calls return the length of the full result; a result of
// at least the buffer size means that the text did not fit (the buffer then
// holds as much as fits, terminated).
#pragma once

#include <windows.h>

#include "engine/copy_gauge_ids.h"
#include "engine/limits.h"

// ---------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------

// Starts the engine. Takes the engine's own switches from the command line
// (engine/command_line.cpp; a switch begins with "/" or "-", names are not
// case-sensitive, values follow "=" or ":" and may be quoted, words that are
// no switch are ignored):
//   /ADMIN            STF_MODE becomes "ADMIN" (else "NORMAL")
//   /ANSWERS=<file>   boxes and dialogs answered from the file (answers.h);
//                     with no file, each gets its default button
//   /TRACE=<file>     every box and dialog shown is written down
//   /INF=<file>       STF_SRCINFPATH (else "")
//   /SILENT, /STRICT, /RECORD=<file>, /LOG=<file>, /EXITCODES
//                     unattended runs (engine/unattended.h); /VERYSILENT,
//                     /S, /Q, /QN, /QUIET are /SILENT, /L= is /LOG=
//   /NORESTART        accepted, without effect
//   /? or /HELP       the usage box; returns -1 and nothing else happens
// A switch it does not know, or whose value does not fit it, is refused
// before anything changes: the usage box names it, the result section says
// why (Outcome::kBadCommandLine, exit code 1639), and it returns 0.
// Sets STF_SRCDIR and STF_CWDDIR (the program's directory, with a trailing
// backslash), STF_SRCINFPATH and STF_MODE, and creates the frame window
// hidden (the script shows it). Returns 1 when the frame is up, 0 on failure.
int InitializeFrame(LPCSTR commandLine);
// The usage box's caption (the program's title; "Setup" without one) and the
// program's own switches, shown before the engine's (lines of at most 60
// characters, each ended by "\n"). Given before InitializeFrame.
void SetCommandLineUsage(LPCSTR caption, LPCSTR programSwitches);
BOOL FInitializeInstall(HINSTANCE instance, HWND frame);
HINSTANCE HinstFrame();
HWND HwndFrame();
// The height of the band at the top of the frame's client area that its
// title takes, with a margin below it: what the frame shows there stays
// clear of the title. 0 without a frame.
int CyFrameHeading();
BOOL FSetAbout(LPCSTR title, LPCSTR text);
HCURSOR HShowWaitCursor();
BOOL FRestoreCursor(HCURSOR token);
void TerminateFrame();
void TerminateInstall();

// ---------------------------------------------------------------------------
// Script symbols and lists (names compare without regard to case)
// ---------------------------------------------------------------------------

BOOL FSetSymbolValue(LPCSTR name, LPCSTR value);
BOOL FRemoveSymbol(LPCSTR name);
int CbGetSymbolValue(LPCSTR name, LPSTR buffer, int size);
BOOL FAddListItem(LPCSTR list, LPCSTR item);
unsigned UsGetListLength(LPCSTR list);
// index counts from 1
int CbGetListItem(LPCSTR list, unsigned index, LPSTR buffer, int size);
// The list becomes the given field of every line of the section.
BOOL FMakeListInfSectionField(LPCSTR list, LPCSTR section, int field);

// ---------------------------------------------------------------------------
// INF
//
// Dialect: "[name]" section headers; lines of comma-separated fields counted
// from 0, optionally behind a key ("key" = or key =); field 1 names the file,
// field 15 holds its size in bytes. Lines starting with ';' are comments.
// ---------------------------------------------------------------------------

// The mode and the reserved argument the program opens every INF with (the
// engine reads every INF alike), and the field that names a line's file.
enum : int {
    kInfOpenMode = 1,
    kInfOpenReserved = 0,
    kInfFileField = 1,
};

BOOL FOpenInf(LPCSTR path, int mode, int reserved);
// -1 when the section, the key or the field is absent.
int CbGetInfSectionKeyField(LPCSTR section, LPCSTR key, int field, LPSTR buffer, int size);

// ---------------------------------------------------------------------------
// Log (one line a write, CR LF ended)
// ---------------------------------------------------------------------------

enum : int {
    kLogNewFile = 0,    // FOpenLogFile: the log starts as a new file
    kLogAppend = 1,     // FOpenLogFile: lines go after those of the file
    kLogNoLineEnd = 0,  // FWriteToLogFile: the text alone
    kLogLineEnd = 1,    // FWriteToLogFile: the text ended by CR LF
};

BOOL FOpenLogFile(LPCSTR path, int mode);
BOOL FCloseLogFile();
BOOL FWriteToLogFile(LPCSTR text, int newLine);

// ---------------------------------------------------------------------------
// Message boxes and error reports
// ---------------------------------------------------------------------------

// A Windows message box over the frame; returns the button id. With an
// answer file (/ANSWERS=) the box is answered from it.
int DoMsgBox(LPCSTR text, LPCSTR caption, UINT flags);
// Reports a failed engine or system operation by name; returns the choice
// the user made (always 0: the script is to give up). The program reports
// a failed call with code kGrcFailedCall and mode kEercReport.
enum : int {
    kGrcFailedCall = 104,
    kEercReport = 1,
};
int EercErrorHandler(int grc, int mode, LPCSTR operation, LPCSTR extra1, LPCSTR extra2);

// ---------------------------------------------------------------------------
// Detection
// ---------------------------------------------------------------------------

BOOL FValidPath(LPCSTR path);
// The one mode the program asks with: does the file exist.
enum : int { kFileExists = 0 };
BOOL FDoesFileExist(LPCSTR path, int mode);
BOOL FDirExists(LPCSTR path);
BOOL FIsDirWritable(LPCSTR path);
// Free bytes on the drive (1 for A). 2 GB or more come back negative
// (the most negative value), never as a truncated positive count.
LONG LcbFreeDrive(int drive);
int CbGetEnvVariableValue(LPCSTR name, LPSTR buffer, int size);
// Dotted version of the file's version resource; empty when it has none.
int CbGetVersionOfFile(LPCSTR path, LPSTR buffer, int size);
// Full path of file in the first directory of the variable's list that holds it.
int CbFindTargetOnEnvVar(LPCSTR file, LPCSTR variable, LPSTR buffer, int size);
// Full path of file anywhere below the directory (a bare drive "C:" is
// searched from its root); empty when not found.
int CbFindFileInTree(LPCSTR file, LPCSTR directory, LPSTR buffer, int size);
BOOL GetTypeFaceNameFromTTF(LPCSTR file, LPSTR buffer, int size);

// ---------------------------------------------------------------------------
// Copy list and file changes
// ---------------------------------------------------------------------------

void ResetCopyList();
BOOL FAddSectionFilesToCopyList(LPCSTR section, LPCSTR source, LPCSTR target);
BOOL FAddSectionKeyFileToCopyList(LPCSTR section, LPCSTR key, LPCSTR source, LPCSTR target);
// The program copies without the size check.
enum : int { kSizeCheckOff = 0 };
void SetSizeCheckMode(int mode);
void ProSetPos(int x, int y);

enum { grcOkay = 0, grcUserQuit = 48, grcCopyFailed = 1 };
// Copies the copy list: 0 done, 48 the user cancelled, else failed.
// While it copies, the gauge (a dialog over the frame: the file being
// copied, a bar that follows the bytes, Cancel, which asks "Do you want to
// stop copying files?" first) and the billboards are shown. Each file is
// written under a temporary name beside its target, which it replaces only
// once it is complete, and takes its source's times and attributes; a target
// that cannot be written or replaced is asked about (Retry, Ignore, Abort).
// Only files really copied and directories really created are recorded.
// Abort in that box is the user's cancel (48); a copy that fails otherwise
// (the default Abort of a box nobody answered) leaves the Windows error of
// the copy that failed as the thread's last error, as a failed FCopyOneFile
// does.
int GrcCopyFilesInCopyList(HINSTANCE instance);
// True when the copy list holds a file that it copies to this path (the
// target directory joined with the file name; compared without regard to
// case).
BOOL FCopyListHasTarget(LPCSTR path);
// True when the copy list copies a file to this path and that copy will
// really replace the file there (FCopyReplacesExisting of its source, and
// the path not left by FLeaveCopyListTarget).
BOOL FCopyListReplaces(LPCSTR path);
// The copy leaves the file at this path as it is: the list's files for it
// are not copied (nor recorded). False when the list copies nothing there.
BOOL FLeaveCopyListTarget(LPCSTR path);
// The copies' version rule: true when a copy of source replaces target (no
// target, or neither the same or a newer version nor the same bytes there).
BOOL FCopyReplacesExisting(LPCSTR source, LPCSTR target);
// True when both files exist and hold exactly the same bytes.
BOOL FFilesHoldSameBytes(LPCSTR first, LPCSTR second);

// The mode numbers of the file changes.
enum : int {
    kCopyKeep = 0,         // FCopyOneFile mode: an existing target stays
    kCopyOverwrite = 2,    // FCopyOneFile mode bit: overwrites an existing target
    kCopyFatal = 4,        // FCopyOneFile mode bit: a failure is fatal for the caller
    kCopyNoRecord = 0,     // FCopyOneFile flag: the copy is not recorded
    kCopyRecord = 1,       // FCopyOneFile flag: the copy is recorded for uninstall
    kRemoveFilePlain = 0,  // YnrcRemoveFile mode
    kCreateDirPlain = 0,   // FCreateDir mode: new directories are not recorded
    kCreateDirRecord = 1,  // FCreateDir mode: new directories are recorded for uninstall
    kIniKeep = 0,          // FCreateIniKeyValue mode: an existing value stays
    kIniOverwrite = 1024,  // FCreateIniKeyValue mode: an existing value is replaced
    kProgManGroupMode = 0,    // FCreateProgManGroup: the mode groups are made with
    kProgManItemMode = 1024,  // FCreateProgManItem: the mode items are made with
};

BOOL FCopyOneFile(LPCSTR source, LPCSTR target, int mode, int flag);
// 0 on failure (the file exists and could not be removed); else nonzero.
int YnrcRemoveFile(LPCSTR path, int mode);
// Creates the directory and its parents.
BOOL FCreateDir(LPCSTR path, int mode);
// Makes the file and the section when needed.
BOOL FCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode);
// Gives the section of an INI file these lines ("key=value", each ending in
// a zero byte, the list in a second one) in place of its own, in one pass
// over the file: for sections of many lines, where the profile's own
// WritePrivateProfileSectionA takes the square of their number. FALSE when
// the file could not be written.
BOOL FReplaceIniSection(LPCSTR file, LPCSTR section, LPCSTR lines);
BOOL FCreateProgManGroup(LPCSTR name, LPCSTR file, int mode);
BOOL FCreateProgManItem(LPCSTR group, LPCSTR title, LPCSTR command, int mode);
// While one lives, the thread's COM apartment stays open, so the program
// items made meanwhile share it: each FCreateProgManItem would otherwise set
// one up and tear it down again, loading the shell's link object each time.
class ProgManItemBatch {
public:
    ProgManItemBatch();
    ~ProgManItemBatch();
    ProgManItemBatch(const ProgManItemBatch&) = delete;
    ProgManItemBatch& operator=(const ProgManItemBatch&) = delete;

private:
    HRESULT initialized_;
};

// ---------------------------------------------------------------------------
// Dialog host and billboards
// ---------------------------------------------------------------------------

// Private messages the host sends to the procedures of its dialogs.
enum : UINT {
    WM_ENGINE_REFRESH = WM_USER + 0x800C,     // 0x840C
    WM_ENGINE_REACTIVATE = WM_USER + 0x8011,  // 0x8411
};

// Shows dialog template `templateId` of `module` as a modeless child of the
// frame, run by the exported procedure named `procedure`, and waits until the
// procedure calls ReactivateSetupScript. A repeat call for the dialog that is
// open reactivates it (WM_ENGINE_REACTIVATE) and waits again.
// The module "setup.exe" (also an empty name or the program's own file name)
// is the running program's image, never a file found on the DLL search path.
// The wait also ends when the dialog or its container is destroyed, and on
// WM_QUIT (posted again for the script's pump). False when the template or
// the procedure is not found.
BOOL FDoDialogExt(HWND frame, LPCSTR module, int templateId, LPCSTR procedure,
                  LPCSTR helpModule, int helpId, LPCSTR helpProcedure);
void ReactivateSetupScript();
// The script symbol DLGEVENT: the word a dialog leaves for the code that
// showed it. Dialogs write it only through SetDialogEvent; readers compare
// what they read with IsDialogEvent, so writer and reader share the words.
const char kDialogEventSymbol[] = "DLGEVENT";
enum class DialogEvent {
    kContinue,       // "CONTINUE"
    kExit,           // "EXIT"
    kOk,             // "OK"
    kBack,           // "BACK"
    kCancel,         // "CANCEL": a change dialog's "Continue (no change)"
    kReactivate,     // "REACTIVATE": the dialog became the active one again
    kCalcDiskSpace,  // "CALCDISKSPACE": cost again, show the dialog again
    kLastCalc,       // "LASTCALC": as CALCDISKSPACE (only a script writes it)
};
LPCSTR DialogEventWord(DialogEvent event);
// DLGEVENT becomes the event's word; false when the symbol cannot be set.
BOOL SetDialogEvent(DialogEvent event);
// True when `word` (DLGEVENT as read) is the event's word.
bool IsDialogEvent(LPCSTR word, DialogEvent event);
// Destroys the newest `count` engine dialogs with their containers; true
// when that many were open (when fewer were, all go and the result is false).
BOOL FKillNDialogs(unsigned count);
// A modal dialog of the program (DialogBoxParamA underneath): template
// `templateId` of `module` (null: the program itself), run by `proc`, which
// receives `parameter` with WM_INITDIALOG. Shown this way, the dialog is
// known by its template to the answer file and the run trace. Returns what
// DialogBoxParamA returns.
INT_PTR DoModalDialog(HINSTANCE module, int templateId, HWND owner, DLGPROC proc, LPARAM parameter);
BOOL FClearBillboardList();
// Billboards for the copy: template, exported procedure (found by name) and
// duration (> 0) each; false when the template or procedure does not exist.
BOOL FAddToBillboardList(LPCSTR module, int templateId, LPCSTR procedure, long duration);
// The list as handed over: its length, and the template and duration of
// entry `index` (from 0; 0 for an index outside the list).
int BillboardListCount();
int BillboardListTemplate(int index);
long BillboardListDuration(int index);

// ---------------------------------------------------------------------------
// Uninstall data
// ---------------------------------------------------------------------------

// The install record's sections that hold the engine's uninstall data, each
// numbered "0", "1", ... in decimal without gaps. The program that keeps the
// record adds sections of its own beside them.
//
// Full path of a copied file.
inline constexpr char kRecordFilesSection[] = "Files";
// Full path of a created directory, parents first.
inline constexpr char kRecordDirsSection[] = "Dirs";
// Name of a program group this run created.
inline constexpr char kRecordGroupsSection[] = "Progman Groups";
// Group name, a comma, the item's title; a reader ignores anything after a
// second comma.
inline constexpr char kRecordItemsSection[] = "Progman Items";

// Writes the four sections above.
BOOL FStoreUninstallData(LPCSTR recordPath);
// Removes what those sections of the record list.
enum : int { kUninstallPlain = 0 };
BOOL FUninstall(LPCSTR recordPath, int mode);
// The bytes of the files this run copied and recorded so far, at their sizes
// now (a recorded file that is gone again counts nothing).
ULONGLONG RecordedFileBytes();

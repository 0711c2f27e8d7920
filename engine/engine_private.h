// What the files of the engine share among themselves. Nothing outside
// engine/ includes this header but the engine's own tests; the program
// reaches the engine through engine.h and the public headers beside it.
//
// One section a topic, each named with the file that holds its code. Two
// topics that are each a whole class keep headers of their own: the INF in
// memory with its index (inf_internal.h) and the bounded file reader
// (bounded_file_internal.h).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/text.h"

// ===========================================================================
// Texts handed out by the Cb-calls, and case-folded keys
//
// Copying a text into a caller's buffer the way every Cb-call of the engine
// does: as much as fits, always terminated, and the full length returned.
// ===========================================================================

namespace engine_internal {

// Copies text into buffer (size characters, terminator included). When the
// text does not fit it is cut at the last whole character that does, so no
// lead byte of a double-byte character is left without its trail byte.
// Returns the length of the whole text. A null buffer or a size below 1
// receives nothing.
inline int CopyTextOut(const std::string& text, LPSTR buffer, int size) {
    int length = static_cast<int>(text.size());
    if (!buffer || size < 1) return length;
    int fits = length < size ? length : size - 1;
    if (fits < length) {
        // Walk whole characters so the cut never splits one.
        int cut = 0;
        while (cut < fits) {
            int step = IsDBCSLeadByte(static_cast<BYTE>(text[cut])) ? 2 : 1;
            if (cut + step > fits) break;
            cut += step;
        }
        fits = cut;
    }
    CopyMemory(buffer, text.data(), fits);
    buffer[fits] = '\0';
    return length;
}

// Upper-cased copy used as the key of tables whose names compare without
// regard to case.
inline std::string FoldCase(LPCSTR name) { return UpperCase(name ? name : ""); }

}  // namespace engine_internal

// ===========================================================================
// Window texts and classes
//
// What the engine reads off windows: a window's whole text, whatever its
// length, and its class.
// ===========================================================================

namespace engine_internal {

inline std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    if (length <= 0) return std::string();
    std::vector<char> buffer(length + 1, '\0');
    int got = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), got > 0 ? got : 0);
}

// True when the window's class name is `name` (compared without regard to
// case; "#32770" for a dialog).
inline bool HasClass(HWND window, const char* name) {
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    return lstrcmpiA(className, name) == 0;
}

}  // namespace engine_internal

// ===========================================================================
// Detection (detection.cpp)
//
// Detection helpers that other parts of the engine share.
// ===========================================================================

namespace engine_internal {

// GetFileAttributesA with critical-error boxes suppressed (an empty drive
// must not ask for a disk); INVALID_FILE_ATTRIBUTES for no path.
DWORD PathAttributes(LPCSTR path);
bool IsFilePath(LPCSTR path);
bool IsDirectoryPath(LPCSTR path);
inline bool IsFilePath(const std::string& path) { return IsFilePath(path.c_str()); }
inline bool IsDirectoryPath(const std::string& path) { return IsDirectoryPath(path.c_str()); }

// The file version of the file's version resource (VS_FIXEDFILEINFO, most
// significant part first); false when the file has none.
bool FileVersion(LPCSTR path, DWORDLONG* version);

// "X:\..." or "\\server\share...": a path that names its drive or share.
bool IsFullPath(LPCSTR path);

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(LPCSTR path, std::string* contents);

// Gives an INI file's section these "key=value" lines in place of its own,
// in one pass over the file (the profile's own call takes the square of the
// section's length); false when the file could not be written.
bool ReplaceIniSection(LPCSTR path, LPCSTR section, const std::vector<std::string>& lines);

// Forgets the free space that LcbFreeDrive remembers for a moment; called
// whenever the engine writes or removes files.
void ForgetFreeSpace();

}  // namespace engine_internal

// ===========================================================================
// Engine data
//
// Process-wide data of the engine and how to clear it. TerminateInstall
// clears everything; tests clear it between cases.
// ===========================================================================

namespace engine_internal {

void ResetSymbols();        // string symbols and lists
void ResetInf();            // the open INF
void ResetCopyListData();   // the copy list
void ResetGaugePlace();     // gauge position and size check mode
void ResetUninstallData();  // files, directories, groups and items recorded
void ResetLogFile();        // closes the setup log when it is open

}  // namespace engine_internal

// Clears all of the engine's data: symbols, lists, INF, copy list, uninstall
// records and the remembered free space, and closes the log.
void ResetEngineData();

// ===========================================================================
// Command line (command_line.cpp)
//
// The engine's own command-line switches.
// ===========================================================================

struct EngineSwitches {
    bool admin = false;    // /ADMIN
    bool usage = false;    // /?
    bool answers = false;  // /ANSWERS=<file> given (the file may be empty)
    std::string answerFile;
    std::string traceFile;  // /TRACE=<file>
    std::string infPath;    // /INF=<file>
    bool silent = false;      // /SILENT
    bool strict = false;      // /STRICT
    bool exitCodes = false;   // /EXITCODES
    std::string recordFile;   // /RECORD=<file>
    std::string logFile;      // /LOG=<file>
    std::string openQuote;    // the word whose quote is never closed; left out of the switches
};

// The words of a command line: runs of characters between blanks, where a
// double-quoted part may hold blanks; the quotes themselves are dropped.
std::vector<std::string> SplitCommandWords(const char* commandLine);

EngineSwitches ParseEngineSwitches(const char* commandLine);

// The text of the usage box.
extern const char kEngineUsageText[];

// ===========================================================================
// Frame window (frame_window.cpp)
//
// The frame window as the engine's frame calls (frame.cpp) use it.
// ===========================================================================

namespace frame {

// Registers the window class and creates the frame, hidden; the window
// stays when it exists already. False when it cannot be created.
bool CreateFrameWindow();
void DestroyFrameWindow();
HWND Window();

// The about box: its texts, and the "&About..." item of the system menu.
void SetAbout(LPCSTR title, LPCSTR text);
bool AddAboutMenuItem();
const UINT kAboutCommand = 0x0110;  // a system-menu command id (low 4 bits clear)
void ShowAbout();

// The wait cursor stays on over the frame while this is above 0.
void SetWaitDepth(int depth);
int WaitDepth();

// Paints the frame's surface: a blue-to-black gradient in bands and the
// title at the top left. client is the frame's client rectangle.
void PaintFrameSurface(HDC dc, const RECT& client, LPCSTR title);

}  // namespace frame

// ===========================================================================
// Box hook (box_hook.cpp)
//
// Message boxes that the program shows with MessageBoxA directly are
// answered and traced through a hook on the setup thread; installed by
// answers::Open and answers::OpenUnattended, removed by answers::Close.
// ===========================================================================

namespace answers {

void InstallBoxHook();
void RemoveBoxHook();
// DoMsgBox tells the hook the flags of the box it is about to show, and
// forgets them when the box is over.
void ExpectBoxFlags(UINT flags);
void ForgetBoxFlags();
// A box that the hook saw is still open.
bool BoxOpen();

}  // namespace answers

// ===========================================================================
// Recorder (recorder.cpp)
//
// With /RECORD=<file> an interactive run writes an answer file that replays
// it (see answers.h for the syntax). Every box becomes a "box" entry with
// the button that ended it; every showing of a dialog in which a button was
// pressed becomes a "dialog" entry: what the user left changed in it
// (edits, check boxes, list selections, and the section tree's ticks
// through the template's tree hooks), read from the dialog's state when the
// button was pressed, then the click on that button. Each entry has a
// comment line above it naming the box or dialog in words. The file is
// written anew after each entry, so a run that ends anywhere leaves it whole.
// ===========================================================================

namespace recorder {

bool Open(const std::string& file);
bool Active();
void Close();

// A box ended with the button endedBy (0: none).
void BoxEnded(const std::string& caption, const std::string& text, int endedBy);
// A dialog was shown (created, or shown again): its state is taken now, and
// its buttons are watched.
void DialogShown(HWND dialog, int templateId);

// What differs between two states of a dialog's controls, as actions
// (exposed for tests).
struct ControlState {
    int id = 0;
    enum Kind { kEdit, kCheck, kRadio, kList, kCombo } kind = kEdit;
    std::string text;
    int value = 0;
};
std::vector<ControlState> ReadControls(HWND dialog);
std::vector<std::string> ChangedControls(const std::vector<ControlState>& before,
                                         const std::vector<ControlState>& after);
// A value for a "text" action: quoted, so blanks and ';' stay part of it.
std::string QuoteValue(const std::string& value);

// The recorded entries so far, as the file holds them (tests).
std::vector<std::string> Lines();

}  // namespace recorder

// ===========================================================================
// Dialog answers (dialog_answers.cpp)
//
// The actions of answer-file "dialog" entries, run on the
// dialogs the engine shows, and the dialog lines of the trace. Used by the
// dialog host, the modal dialog call, the billboards and the box hook.
// ===========================================================================

namespace dialog_answers {

// The window property that marks a dialog whose template the engine knows
// (the box hook leaves such dialogs to their showing).
extern const char kKnownDialogProperty[];

// A dialog was shown (created, or an open engine dialog shown again). Traces
// the showing and, while answers are in use, runs its entry's actions (or
// presses its default button) one posted message at a time. stillWaiting
// tells whether the program still waits on this showing; actions stop when
// it says no.
void DialogShown(HWND dialog, int templateId, bool reactivated,
                 std::function<bool()> stillWaiting);
void DialogClosed(int templateId);

// A modal dialog that was not shown through DoModalDialog became active (the
// box hook saw it), and its destruction.
void UnknownDialogActivated(HWND dialog);
void UnknownDialogDestroyed(HWND dialog);

// One action as the answer file writes it, run on the dialog now; false when
// its control was not found or the action is not understood.
bool RunAction(HWND dialog, const std::string& action, int templateId = 0);
// Splits an entry's action list at ';' (outside double quotes), trimmed,
// empty actions dropped.
std::vector<std::string> SplitActions(const std::string& actions);

// Drops every pending run (answers closed).
void ForgetRuns();

}  // namespace dialog_answers

// ===========================================================================
// Dialog host (dialog_host.cpp, dialog_container.cpp)
//
// The dialog host's pieces that the billboards and the frame share: module
// names, and modeless dialogs inside containers on the frame.
// ===========================================================================

namespace dialog_host {

// The module a dialog, procedure or billboard name refers to: an empty
// name, "setup.exe" or the running program's own file name is the running
// program's image (never a file that the DLL search would find); any other
// name must be a module that is loaded already. nullptr when there is none.
HMODULE ResolveModule(LPCSTR module);

enum class Kind { kDialog, kBillboard };

// A modeless dialog inside its container: an invisible child window of the
// frame that covers the frame's client area and shows only where the dialog
// is. A procedure that destroys GetParent(dialog) destroys the container
// alone, and with it the dialog.
struct HostedDialog;

// Creates the container on parent and the dialog in it, run by proc, shown
// and given the keyboard focus; nullptr when the dialog cannot be created.
HostedDialog* CreateHostedDialog(HWND parent, HMODULE module, int templateId, DLGPROC proc, Kind kind);
HWND DialogWindow(const HostedDialog* hosted);      // nullptr once it is destroyed
HWND ContainerWindow(const HostedDialog* hosted);   // nullptr once it is destroyed
int TemplateId(const HostedDialog* hosted);
// Destroys the container (and the dialog); the record goes with its windows.
void DestroyHostedDialog(HostedDialog* hosted);
// Frees the records of dialogs whose windows are gone; call when no record
// pointer of them is in use any more.
void ReleaseIfGone(HostedDialog* hosted);

// Keeps the containers on the frame as large as its client area.
void ResizeContainers(HWND frame);

}  // namespace dialog_host

// ===========================================================================
// Billboards (billboards.cpp)
//
// The billboard list as the copy uses it: while the copy runs, the billboard
// whose share of the total duration covers the progress so far is shown on
// the frame (a modeless dialog in a container, like the host's dialogs).
// ===========================================================================

namespace billboards {

// Number of billboards in the list.
size_t Count();

// Shows the billboard whose share of the durations covers done / total
// (done is clamped to total; a total of 0 counts as the start). The one
// shown before is closed when another one is due. Nothing happens with an
// empty list or without a frame.
void ShowForProgress(unsigned long long done, unsigned long long total);

// The index (from 0) of the billboard due at done / total; -1 for an empty
// list.
int DueIndex(unsigned long long done, unsigned long long total);

// Closes the billboard shown (at the end of the copy).
void Close();

// The template id of the billboard shown; 0 for none.
int ShownTemplate();
// The billboard's dialog window; null for none.
HWND ShownWindow();

}  // namespace billboards

// ===========================================================================
// Copy progress (copy_list.cpp, copy_gauge.cpp)
//
// How the copy of the copy list reports its progress. By default the gauge
// reports it; tests install their own functions.
// ===========================================================================

struct CopyProgressHooks {
    // Once before the first file, with the bytes of all source files.
    void (*begin)(DWORDLONG totalBytes);
    // After each file (copied, kept or skipped) with its bytes. Returns
    // false when the user cancelled: the copy then ends with grcUserQuit.
    bool (*step)(LPCSTR file, DWORDLONG bytes);
    // While a file is being copied: the file and the bytes of the whole copy
    // done so far. False cancels as above (the file is left as it was).
    bool (*progress)(LPCSTR file, DWORDLONG doneBytes);
    // Once after the last file, or when the copy ends early.
    void (*end)();
};

// Installs the hooks (copied; a null member does nothing and never
// cancels); null restores the gauge.
void SetCopyProgressHooks(const CopyProgressHooks* hooks);

// What ProSetPos and SetSizeCheckMode stored (copy_gauge.cpp).
void GaugePosition(int* x, int* y);
int SizeCheckMode();

namespace copy_gauge {

// The gauge as progress hooks: a dialog over the frame (none while the frame
// is not shown) with the file being copied, a bar that follows the bytes and
// a Cancel button that asks before the copy stops; the billboards of the
// billboard list beside it, switched as the copy goes on.
const CopyProgressHooks& Hooks();

// The gauge window while it is open; null otherwise.
HWND Window();

}  // namespace copy_gauge

// ===========================================================================
// File changes (file_changes.cpp)
//
// File operations that the copy list shares with FCopyOneFile and
// FCreateDir.
// ===========================================================================

namespace engine_internal {

enum class CopyOutcome {
    kCopied,        // the target now holds the source
    kKeptExisting,  // the target was left in place (newer or same version,
                    // or it exists and overwriting was not asked for)
    kSourceMissing,
    kFailed,        // the target is as it was before
    kCancelled,     // the progress function said stop; the target is as it was
};

// Told the bytes of the file copied so far; false stops the copy.
using CopyBytesFunction = bool (*)(DWORDLONG copied, void* context);

// Copies source to the target file path: written under a temporary name
// beside the target, which the complete copy then replaces (so a failed
// write never leaves a half-written target); the copy takes the source's
// times and attributes. An existing target is replaced only when overwrite
// is set, never when it is read-only, and never when both files carry a
// version resource and the target's file version is the same or newer.
// progress, when given, is told how far the copy is now and then.
// likelyAbsent (the target's directory was just made by this copy) skips
// the look for an existing target: the finished copy then takes the
// target's name only if still free, and otherwise the copy is made again
// the ordinary way, so the rules above hold either way.
CopyOutcome CopyFileKeepingNewer(LPCSTR source, LPCSTR target, bool overwrite,
                                 CopyBytesFunction progress = nullptr, void* context = nullptr,
                                 bool likelyAbsent = false);

// While one lives, the engine's copies write each file in a small hidden
// folder made in the target's directory (once per directory) and move it
// from there onto the target; the folders go when it ends.
class CopyFolderScope {
public:
    CopyFolderScope();
    ~CopyFolderScope();
    CopyFolderScope(const CopyFolderScope&) = delete;
    CopyFolderScope& operator=(const CopyFolderScope&) = delete;
};

// Tests only: the first write of the engine's copies that goes beyond this
// many bytes in all fails as on a full disk; later writes succeed again (the
// space was freed). A negative count ends the injection.
void FailCopyWritesAfterForTests(long long bytes);

// Creates the directory and its missing parents; with record set every
// directory really created is recorded for uninstall, parents first.
// True when the directory exists afterwards.
bool CreateDirectoryTree(LPCSTR path, bool record);

}  // namespace engine_internal

// ===========================================================================
// Uninstall data (uninstall_data.cpp)
//
// What this run did that the uninstall data lists: recorded by the copy
// operations, directories and program groups, written by
// FStoreUninstallData.
// ===========================================================================

namespace engine_internal {

// Each records one entry; an entry already recorded (compared without
// regard to case) is not recorded twice. Files are recorded by full path.
void RecordInstalledFile(const std::string& path);
void RecordCreatedDirectory(const std::string& path);
void RecordCreatedGroup(const std::string& name);
void RecordCreatedItem(const std::string& group, const std::string& title);

// The entries recorded so far, in recording order.
const std::vector<std::string>& RecordedFiles();
const std::vector<std::string>& RecordedDirectories();
const std::vector<std::string>& RecordedGroups();
const std::vector<std::string>& RecordedItems();

}  // namespace engine_internal

// Driver state: the directories every phase works with and the run's flags.
#include "product/state.h"

#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "engine/unattended/unattended.h"

namespace {

// One instance serves the whole process and is reached through the functions below. Texts start
// empty, so a getter called before its setter returns "" and not null. Getters hand out pointers
// into these buffers, so a pointer that is kept shows later changes.
struct DriverState {
    HINSTANCE instance = nullptr;
    char windowsDirectory[MAX_PATH] = "";
    char systemDirectory[MAX_PATH] = "";
    char systemDirectoryForClasses[MAX_PATH] = "";
    char productWindowsDirectory[MAX_PATH] = "";
    char networkDirectory[MAX_PATH] = "";
    char logPath[kLongPathBufferSize] = "";
    char dialogModule[MAX_PATH] = "";
    char billboardModule[MAX_PATH] = "";
    char setupMode[kShortTextBufferSize] = "";
    bool completion = false;
    bool autoexecChanged = false;
    bool copyPassed = false;
};
DriverState g_state;

}  // namespace

LPCSTR WindowsDirectory() { return g_state.windowsDirectory; }
LPCSTR SystemDirectory() { return g_state.systemDirectory; }
LPCSTR SystemDirectoryForClasses() { return g_state.systemDirectoryForClasses; }
LPCSTR ProductWindowsDirectory() { return g_state.productWindowsDirectory; }
LPCSTR NetworkDirectory() { return g_state.networkDirectory; }
void SetNetworkDirectory(LPCSTR directory) {
    CopyBounded(g_state.networkDirectory, sizeof g_state.networkDirectory, directory);
}
LPCSTR LogPath() { return g_state.logPath; }
void SetLogPath(LPCSTR path) { CopyBounded(g_state.logPath, sizeof g_state.logPath, path); }
// Until an instance is stored, the handle of the process's own executable stands in, so callers
// need no null check of their own.
HINSTANCE SetupInstance() { return g_state.instance ? g_state.instance : GetModuleHandleA(nullptr); }
void SetSetupInstance(HINSTANCE instance) { g_state.instance = instance; }
LPCSTR DialogModuleName() { return g_state.dialogModule; }
LPCSTR BillboardModuleName() { return g_state.billboardModule; }
void SetModuleNames(LPCSTR dialogModule, LPCSTR billboardModule) {
    CopyBounded(g_state.dialogModule, sizeof g_state.dialogModule, dialogModule);
    CopyBounded(g_state.billboardModule, sizeof g_state.billboardModule, billboardModule);
}

void SetSystemDirectories() {
    UINT got = GetWindowsDirectoryA(g_state.windowsDirectory, MAX_PATH);
    // The call returns 0 on failure and the needed size when the buffer is too small. Both cases
    // leave an empty directory instead of undefined buffer content.
    if (got == 0 || got >= MAX_PATH) g_state.windowsDirectory[0] = '\0';
    // Adding a backslash needs one free byte: a length of 258 grows to 259, and the terminator
    // fills the 260th. A length of 259 is left alone.
    if (lstrlenA(g_state.windowsDirectory) < MAX_PATH - 1) SetTrailingBackslash(g_state.windowsDirectory, false);

    got = GetSystemDirectoryA(g_state.systemDirectory, MAX_PATH);
    if (got == 0 || got >= MAX_PATH) g_state.systemDirectory[0] = '\0';

    // Windows directory, a backslash (it has one already), "Ravelin", a backslash.
    FormatBounded(g_state.productWindowsDirectory, sizeof g_state.productWindowsDirectory, "%sRavelin\\",
                  g_state.windowsDirectory);
    // Must follow the system directory call above, since it copies that result.
    CopyBounded(g_state.systemDirectoryForClasses, sizeof g_state.systemDirectoryForClasses,
                g_state.systemDirectory);
}

bool CompletionFlag() { return g_state.completion; }
void SetCompletionFlag() { g_state.completion = true; }
bool AutoexecChangedFlag() { return g_state.autoexecChanged; }
void SetAutoexecChangedFlag() {
    g_state.autoexecChanged = true;
    unattended::NoteRestartNeeded();  // the changed AUTOEXEC.BAT counts at the next start
}
bool CopyPassedFlag() { return g_state.copyPassed; }
void SetCopyPassedFlag() { g_state.copyPassed = true; }
// Leaves copyPassed as it is; a copy noted earlier stays noted.
void ClearRunFlags() {
    g_state.completion = false;
    g_state.autoexecChanged = false;
}

LPCSTR GetSetupMode() {
    // Each call reads the symbol again into the same buffer, so a mode changed during the run is
    // seen. Emptying it first keeps the previous call's text from being returned if the lookup
    // writes nothing.
    g_state.setupMode[0] = '\0';
    CbGetSymbolValue("STF_MODE", g_state.setupMode, sizeof g_state.setupMode);
    return g_state.setupMode;
}

// The comparison is exact and case-sensitive: "admin" or an empty mode is not administrator mode.
bool IsAdminMode() { return lstrcmpA(GetSetupMode(), "ADMIN") == 0; }

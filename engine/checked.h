// Checked engine calls and the script error handler.
//
// Each checked wrapper makes one engine call, tests its result and, on
// failure, runs ErrorHandler, which reports, writes the install record and
// ends the process. Code that can live with a failure calls the engine
// directly instead.
#pragma once

#include "engine/engine.h"

enum : int {
    kErrorSystem = 1024,  // a failed engine or system call
    kErrorUserQuit = 1025,  // the copy cancelled, WM_QUIT, or a confirmed exit
};

// What the script does when setup has to end. The driver fills these in at
// start-up; the engine layer knows nothing of the product. Any hook may be
// null (skipped).
struct ScriptErrorHooks {
    void (*report)(int code);  // log, tell the user, write the administrator status
    void (*exitStep)();        // the install-record step; ends through ExitSetup
    void (*shutDown)();        // 3-D controls, engine and registry library released
};
void SetScriptErrorHooks(const ScriptErrorHooks& hooks);

// ErrorHandler(code): on its first entry sets the handler flag, runs
// report(code), then exitStep(), then ExitSetup. A later entry (a checked call
// failing inside the handler) goes straight to ExitSetup.
// ExitSetup: shutDown() on its first entry only, then the process ends with
// exit code 0. Neither returns.
[[noreturn]] void ErrorHandler(int code);
[[noreturn]] void ExitSetup();
// True once ErrorHandler has been entered.
bool ErrorHandlerRunning();

// The process end itself (by default the run-time's exit(0)); tests replace
// it with one that throws or jumps to observe the end of a run. Should the
// replacement return, the process ends all the same. Null restores the
// default.
using ProcessEndFunction = void (*)(int exitCode);
void SetProcessEndForTests(ProcessEndFunction end);
// Clears the handler flag and the shut-down mark, so that a test can observe
// several ends in one process.
void ResetErrorHandlerForTests();

// Shows the "Buffer Overflow" box captioned "MS-Setup Error" (flags 16).
void ShowBufferOverflowBox();

// --- checked forms ---------------------------------------------------------

BOOL CheckedSetSymbolValue(LPCSTR name, LPCSTR value);
LPSTR CheckedGetSymbolValue(LPCSTR name, LPSTR buffer, int size);
unsigned CheckedGetListLength(LPCSTR list);
LPSTR CheckedGetListItem(LPCSTR list, unsigned index, LPSTR buffer, int size);
LPSTR CheckedGetInfSectionKeyField(LPCSTR section, LPCSTR key, LPSTR buffer, int size);
BOOL CheckedMakeListInfSectionField(LPCSTR list, LPCSTR section);
BOOL CheckedOpenInf(LPCSTR path);
BOOL CheckedSetAbout(LPCSTR title, LPCSTR text);
BOOL CheckedRestoreCursor(HCURSOR token);
BOOL CheckedCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode);
BOOL CheckedAddSectionKeyFileToCopyList(LPCSTR section, LPCSTR key, LPCSTR source, LPCSTR target);
int CheckedCopyFilesInCopyList();
BOOL CheckedCopyOneFile(LPCSTR source, LPCSTR target, int mode, int flag);
int CheckedRemoveFile(LPCSTR path, int mode);
BOOL CheckedKillNDialogs(unsigned count);
BOOL CheckedStoreUninstallData(LPCSTR recordPath);
LPSTR CheckedGetEnvVariableValue(LPCSTR name, LPSTR buffer, int size);
LPSTR CheckedGetVersionOfFile(LPCSTR path, LPSTR buffer, int size);
LPSTR CheckedFindTargetOnEnvVar(LPCSTR file, LPCSTR variable, LPSTR buffer, int size);
BOOL CheckedOpenLogFile(LPCSTR path, int mode);
BOOL CheckedCloseLogFile();
BOOL CheckedWriteToLogFile(LPCSTR text);

// --- pass-through forms that never run the handler ---------------------------

HCURSOR PassShowWaitCursor();
void PassResetCopyList();
void PassSetGaugePosition(int x, int y);
BOOL PassIsDirWritable(LPCSTR path);
BOOL PassDirExists(LPCSTR path);
LPSTR PassFindFileInTree(LPCSTR file, LPCSTR directory, LPSTR buffer, int size);
void SetFrameTitle(LPCSTR title);

// --- dialog wait -------------------------------------------------------------

// The engine dialog call, then the pump, then DLGEVENT into the event buffer.
void ShowDialogAndWait(LPCSTR module, int templateId, LPCSTR procedure, int helpId,
                       LPCSTR helpProcedure, LPSTR eventBuffer, int size);
void CloseDialogs(unsigned count);
void PumpMessages();

// The script error handler and the one way a run ends after start-up.
//
// ErrorHandler reports, writes the install record and ends the process; the
// checked engine calls (checked.h) take this road on a failure. The handler
// knows nothing of the product: the driver fills in its hooks.
#pragma once

#include <utility>

#include "engine/unattended/unattended.h"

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

// An exception that would leave an entry point of the program (WinMain, a
// window, dialog or hook procedure, an enumeration callback, which Windows
// or another module calls) ends the run as a failure instead: the entry and
// what happened (memory exhausted, or another exception) are noted as the
// failing operation and logged, and ErrorHandler(kErrorSystem) reports the
// error, rolls the run back through its exit step and ends the process.
// Never returns.
[[noreturn]] void EndForException(const char* entry, bool outOfMemory);
// The same for the exception being handled; called inside a catch block.
// When the process is ending already (a test's process end that throws on
// its way out through the entry points), the exception goes on unchanged.
[[noreturn]] void EndForCaughtException(const char* entry);

// Runs body(args...), the whole of such an entry point, and returns what it
// returns; an exception ends the run through EndForCaughtException. A
// procedure that Windows calls back is written as
//   Result CALLBACK XxxProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
//       return CatchAtEntry("XxxProc", XxxBody, w, m, wp, lp);
//   }
// (the automation below the engine proper has its own, unattended::CatchAtEntry,
// which ends through the run-end call the frame lends it).
template <typename Body, typename... Args>
auto CatchAtEntry(const char* entry, Body&& body, Args... args) -> decltype(body(args...)) {
    return unattended::CatchAtEntryThrough(EndForCaughtException, entry, std::forward<Body>(body), args...);
}

// Shows the "Buffer Overflow" box captioned "MS-Setup Error" (OK, stop icon).
void ShowBufferOverflowBox();

// The script error handler and the one way a run ends after start-up.
//
// ErrorHandler reports, writes the install record and ends the process; the
// checked engine calls (checked.h) take this road on a failure. The handler
// knows nothing of the product: the driver fills in its hooks.
#pragma once

#include <new>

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
// dialog procedure or an exported operation, which Windows or another module
// calls) ends the run as a failure instead: the entry and what happened
// (memory exhausted, or another exception) are noted as the failing
// operation and logged, and ErrorHandler(kErrorSystem) reports the error and
// ends the run. Never returns.
[[noreturn]] void EndForException(const char* entry, bool outOfMemory);

// Runs body, the whole of such an entry point, and returns what it returns.
template <typename Body>
auto CatchAtEntry(const char* entry, Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        EndForException(entry, true);
    } catch (...) {
        EndForException(entry, false);
    }
}

// Shows the "Buffer Overflow" box captioned "MS-Setup Error" (OK, stop icon).
void ShowBufferOverflowBox();

// The script error handler and the one way a run ends after start-up.
//
// The handler knows nothing of the product: what it reports, how the install
// record is written and what is shut down are the driver's hooks.
#include "engine/error_handler.h"

#include "engine/unattended/unattended.h"

#include <cstdlib>
#include <new>
#include <string>

#include "engine/engine.h"

namespace {

ScriptErrorHooks g_hooks = {};
bool g_handlerEntered = false;  // set on the first entry, never cleared in a run
bool g_shutDownDone = false;    // ExitSetup's shut-down runs once
bool g_processEnding = false;   // the process end has been called
ProcessEndFunction g_processEnd = nullptr;

// The exit code is 0 unless /EXITCODES or /SILENT asks for the outcome
// (unattended.h).
[[noreturn]] void EndProcess() {
    int code = unattended::FinishRun();
    g_processEnding = true;
    if (g_processEnd != nullptr) g_processEnd(code);
    exit(code);
}

}  // namespace

void SetScriptErrorHooks(const ScriptErrorHooks& hooks) { g_hooks = hooks; }

void SetProcessEndForTests(ProcessEndFunction end) { g_processEnd = end; }

void ResetErrorHandlerForTests() {
    g_handlerEntered = false;
    g_shutDownDone = false;
    g_processEnding = false;
}

bool ErrorHandlerRunning() { return g_handlerEntered; }

void ErrorHandler(int code) {
    if (g_handlerEntered) ExitSetup();
    g_handlerEntered = true;
    unattended::NoteRunEnding();
    unattended::NoteOutcome(code == kErrorUserQuit ? unattended::Outcome::kCancelled : unattended::Outcome::kFailed);
    if (code != kErrorUserQuit) unattended::NoteFailedOperation("", GetLastError());
    if (g_hooks.report != nullptr) g_hooks.report(code);
    if (g_hooks.exitStep != nullptr) g_hooks.exitStep();
    ExitSetup();
}

void ExitSetup() {
    // A failure during the shut-down comes back here through the handler:
    // the process then ends at once instead of shutting down again.
    if (!g_shutDownDone) {
        g_shutDownDone = true;
        if (g_hooks.shutDown != nullptr) g_hooks.shutDown();
    }
    EndProcess();
}

void EndForException(const char* entry, bool outOfMemory) {
    std::string what = std::string(entry ? entry : "") + (outOfMemory ? ": out of memory" : ": unexpected exception");
    unattended::NoteFailedOperation(what.c_str(), outOfMemory ? ERROR_NOT_ENOUGH_MEMORY : ERROR_UNHANDLED_ERROR);
    // Before the setup log is open (the INF read at start-up), the /LOG= file
    // alone takes the line.
    std::string line = "Error:  " + what;
    if (!FWriteToLogFile(line.c_str(), kLogLineEnd)) unattended::WriteToLogSwitchFile(line + "\r\n");
    ErrorHandler(kErrorSystem);
}

void EndForCaughtException(const char* entry) {
    if (g_processEnding) throw;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        EndForException(entry, true);
    } catch (...) {
        EndForException(entry, false);
    }
}

void ShowBufferOverflowBox() { DoMsgBox("Buffer Overflow", "MS-Setup Error", MB_OK | MB_ICONSTOP); }

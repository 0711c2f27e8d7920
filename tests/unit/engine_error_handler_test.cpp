// The script error handler: its report, the exit step and the shut-down,
// each run once however the run ends, the "Buffer Overflow" box, and the
// entry points that Windows calls back, which end the run through it when an
// exception would leave them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/unattended/unattended.h"
#include "engui_dialogs.h"
#include "tests/harness/case_name.h"
#include "tests/harness/files.h"
#include "tests/unit/run_end_observer.h"

namespace {

class ErrorHandlerTest : public RunEndObserver {};

TEST_F(ErrorHandlerTest, FirstEntryReportsRunsTheExitStepAndShutsDown) {
    EXPECT_FALSE(ErrorHandlerRunning());
    for (int code : {1024, 1025}) {
        SCOPED_TRACE(code);
        ResetErrorHandlerForTests();
        Events().clear();
        EXPECT_EQ(EndCodeOf([code] { ErrorHandler(code); }), 0);
        EXPECT_TRUE(ErrorHandlerRunning());
        EXPECT_EQ(Events(), (std::vector<std::string>{"report " + std::to_string(code), "exitStep", "shutDown"}));
    }
}

TEST_F(ErrorHandlerTest, ExitStepThatEndsThroughExitSetupShutsDownOnce) {
    DuringExitStep() = [] { ExitSetup(); };
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1024); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"report 1024", "exitStep", "shutDown"}));
}

TEST_F(ErrorHandlerTest, FailureInsideTheHandlerGoesStraightToExitSetup) {
    // The report's own checked call fails: no second report, no exit step.
    DuringReport() = [] {
        char buffer[16];
        CheckedGetSymbolValue("", buffer, sizeof buffer);
    };
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1025); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"report 1025", "shutDown"}));
}

TEST_F(ErrorHandlerTest, FailureInsideTheExitStepEndsAtOnce) {
    DuringExitStep() = [] { ErrorHandler(1024); };
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1025); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"report 1025", "exitStep", "shutDown"}));
}

TEST_F(ErrorHandlerTest, FailureDuringTheShutDownEndsWithoutShuttingDownAgain) {
    DuringShutDown() = [] { ErrorHandler(1024); };
    EXPECT_EQ(EndCodeOf([] { ExitSetup(); }), 0);
    // The handler reports and runs the exit step; its ExitSetup ends the
    // process without a second shut-down.
    EXPECT_EQ(Events(), (std::vector<std::string>{"shutDown", "report 1024", "exitStep"}));
    EXPECT_TRUE(ErrorHandlerRunning());
}

TEST_F(ErrorHandlerTest, ExitSetupAloneShutsDownAndEnds) {
    EXPECT_EQ(EndCodeOf([] { ExitSetup(); }), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"shutDown"}));
    EXPECT_FALSE(ErrorHandlerRunning());
}

TEST_F(ErrorHandlerTest, WithoutHooksTheHandlerJustEnds) {
    SetScriptErrorHooks({});
    EXPECT_EQ(EndCodeOf([] { ErrorHandler(1024); }), 0);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ErrorHandlerTest, OverflowBoxHasItsFixedTextCaptionAndFlags) {
    ShowBufferOverflowBox();
    std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(IsOverflowBox(boxes[0])) << boxes[0];
    EXPECT_TRUE(Events().empty()) << "the box alone does not end setup";
}

// ---------------------------------------------------------------------------
// Entry points. An exception must not unwind through the system's frames
// (it ends the process without a log), so each case runs in a process of its
// own that reaches the entry point through Windows and ends for real: the
// run's end is seen in its exit code, its standard error (the hooks write
// there), the /LOG= file and the result section.
// ---------------------------------------------------------------------------

void ThrowOutOfMemory() { throw std::bad_alloc(); }
void ThrowOther() { throw std::runtime_error("fault"); }
void (*g_fault)() = nullptr;

// The engine's modal dialog procedure hands the messages to this one.
INT_PTR CALLBACK FaultingDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) g_fault();
    return FALSE;
}

LRESULT FaultingWindowBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) g_fault();
    return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT CALLBACK FaultingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("FaultingWindowProc", FaultingWindowBody, window, message, wParam, lParam);
}

void FaultingTimerBody(HWND, UINT, UINT_PTR, DWORD) { g_fault(); }
void CALLBACK FaultingTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time) {
    CatchAtEntry("FaultingTimerProc", FaultingTimerBody, window, message, id, time);
}

// Below the engine proper: the automation's own wrapper, which ends through
// the call the frame lends it.
HHOOK g_hook = nullptr;
LRESULT FaultingHookBody(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_APP) g_fault();
    return CallNextHookEx(g_hook, code, wParam, lParam);
}
LRESULT CALLBACK FaultingHookProc(int code, WPARAM wParam, LPARAM lParam) {
    return unattended::CatchAtEntry("FaultingHookProc", FaultingHookBody, code, wParam, lParam);
}

// A silent run's box is answered by its default from the box hook's window
// procedure (the box's subclass), which logs it through the setup log's
// writer that the frame lends; here that writer faults.
void ShowBoxWithFaultingLog() {
    unattended::EngineCalls calls;
    calls.writeLog = [](const char*) { g_fault(); };
    calls.endForException = EndForCaughtException;
    unattended::SetEngineCalls(calls);
    // A box shown through Windows itself: the silent run's hook answers it
    // from inside its window procedure (DoMsgBox answers a silent box
    // without any window).
    MessageBoxA(nullptr, "Continue?", "Setup", MB_OKCANCEL);
}

void ShowModalDialog() { DoModalDialog(nullptr, IDD_ENGUI_MODAL, HwndFrame(), FaultingDialogProc, 0); }

void SendToWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = FaultingWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "EntryPointTestWindow";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, windowClass.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    SendMessageA(window, WM_APP, 0, 0);
}

void RunTimer() {
    SetTimer(nullptr, 0, 1, FaultingTimerProc);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

void SendThroughHook() {
    g_hook = SetWindowsHookExA(WH_CALLWNDPROC, FaultingHookProc, nullptr, GetCurrentThreadId());
    SendMessageA(HwndFrame(), WM_APP, 0, 0);
}

struct EntryCase {
    const char* entry;  // the entry point that catches
    const char* switches;
    void (*reach)();    // makes Windows call it
    void (*fault)();
    const char* what;   // how the failing operation is told
};

// The same path in the test's process and in the case's, which runs the
// test from its start again.
std::string LogFileOf(const EntryCase& c) {
    char temp[MAX_PATH + 1] = "";
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + c.entry + ".log";
}

class EntryPointTest : public ::testing::TestWithParam<EntryCase> {
protected:
    static void Report(int code) { Say("report " + std::to_string(code)); }
    static void ExitStep() { Say("exitStep"); }
    static void ShutDown() { Say("shutDown"); }
    static void Say(const std::string& event) {
        std::fputs((event + ";").c_str(), stderr);
        std::fflush(stderr);
    }

    // In the process of the case: the frame as start-up makes it (it lends
    // the automation the run's end), then the entry point's fault.
    static void RunCase(const EntryCase& c, const std::string& log) {
        SetScriptErrorHooks({Report, ExitStep, ShutDown});
        std::string line = std::string(c.switches) + " /LOG=\"" + log + "\"";
        if (InitializeFrame(line.c_str()) != 1) return;
        g_fault = c.fault;
        c.reach();
    }
};

TEST_P(EntryPointTest, AnExceptionEndsTheRunThroughTheErrorHandler) {
    const EntryCase& c = GetParam();
    std::string log = LogFileOf(c);
    harness::RemoveFile(log);
    char windows[MAX_PATH + 1] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string result = std::string(windows) + "\\rvssetup.ini";
    harness::RemoveFile(result);

    EXPECT_EXIT(RunCase(c, log), ::testing::ExitedWithCode(1603), "^report 1024;exitStep;shutDown;$");

    std::string operation = std::string(c.entry) + ": " + c.what;
    EXPECT_NE(harness::FileText(log).find("Error:  " + operation), std::string::npos) << harness::FileText(log);
    EXPECT_EQ(harness::IniValue(result, "Unattended", "Result"), "Error");
    EXPECT_EQ(harness::IniValue(result, "Unattended", "Operation"), operation);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryPointTest,
    ::testing::Values(
        EntryCase{"ModalDialogProc", "/EXITCODES", ShowModalDialog, ThrowOutOfMemory, "out of memory"},
        EntryCase{"BoxSpyProc", "/SILENT", ShowBoxWithFaultingLog, ThrowOutOfMemory, "out of memory"},
        EntryCase{"FaultingWindowProc", "/EXITCODES", SendToWindow, ThrowOther, "unexpected exception"},
        EntryCase{"FaultingTimerProc", "/EXITCODES", RunTimer, ThrowOutOfMemory, "out of memory"},
        EntryCase{"FaultingHookProc", "/EXITCODES", SendThroughHook, ThrowOutOfMemory, "out of memory"}),
    [](const ::testing::TestParamInfo<EntryCase>& info) {
        return harness::CaseName(info.index, info.param.entry);
    });

}  // namespace

/*
 * Starts programs and waits for them in three ways: run to the end with a time limit, opened
 * through the shell, or kept running while they hold something. RunProcess kills what overruns its
 * time and reports that in the outcome. HoldingProcess instead talks to its program through two
 * named events, so Start has to succeed before the test relies on the hold, and Release ends it.
 */
#include "tests/harness/process.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <vector>

#include "tests/harness/files.h"
#include "tests/harness/harness_error.h"

namespace harness {

ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, const std::string& directory,
                          unsigned timeoutSeconds) {
    return RunProcess(program, arguments, directory, timeoutSeconds, nullptr);
}

ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, const std::string& directory,
                          unsigned timeoutSeconds, const std::function<void(DWORD)>& poll) {
    std::string line = "\"" + program + "\"";
    if (!arguments.empty()) line += " " + arguments;
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
        Fail("cannot start " + program, GetLastError());
    }
    CloseHandle(process.hThread);

    ProcessOutcome outcome;
    DWORD started = GetTickCount();
    DWORD waited = WAIT_TIMEOUT;
    if (poll) {
        // Waits first, so a program that ends within the first 20 ms is not polled at all. The
        // unsigned difference of the tick counts stays right when the counter wraps to 0.
        while ((waited = WaitForSingleObject(process.hProcess, 20)) == WAIT_TIMEOUT &&
               GetTickCount() - started < timeoutSeconds * 1000) {
            poll(process.dwProcessId);
        }
    } else {
        waited = WaitForSingleObject(process.hProcess, timeoutSeconds * 1000);
    }
    if (waited == WAIT_OBJECT_0) {
        outcome.finished = true;
        GetExitCodeProcess(process.hProcess, &outcome.exitCode);
    } else {
        // TerminateProcess does not wait for the end, so a second wait gives the program time to
        // be gone; finished stays false and exitCode 0.
        TerminateProcess(process.hProcess, 0xDEAD);
        WaitForSingleObject(process.hProcess, 10000);
    }
    CloseHandle(process.hProcess);
    return outcome;
}

void OpenThroughTheShell(const std::string& document, const std::string& startLog,
                         std::vector<std::string>* started) {
    RemoveFile(startLog);
    SetEnvironmentVariableA("RAVELIN_STANDIN_LOG", startLog.c_str());
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    // Without this flag info.hProcess would not be filled, and there would be nothing to wait for.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = document.c_str();
    info.nShow = SW_HIDE;
    // shell32 is not linked into every test program: looked up by name.
    using ShellExecuteFunction = BOOL(WINAPI*)(SHELLEXECUTEINFOA*);
    ShellExecuteFunction shellExecute = reinterpret_cast<ShellExecuteFunction>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("shell32.dll"), "ShellExecuteExA")));
    ASSERT_NE(shellExecute, nullptr);
    ASSERT_TRUE(shellExecute(&info));
    ASSERT_NE(info.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(info.hProcess);
    SetEnvironmentVariableA("RAVELIN_STANDIN_LOG", nullptr);
    *started = SplitLines(ReadTextFile(startLog).value_or(""));
}

bool HoldingProcess::Start(const std::string& program, const std::string& arguments, const std::string& stem) {
    static unsigned count = 0;
    std::string suffix = std::to_string(GetCurrentProcessId()) + "." + std::to_string(++count);
    std::string readyName = stem + "-held." + suffix;
    std::string releaseName = stem + "-release." + suffix;
    // Both events exist before the program starts, so it can open them by name. They are
    // manual-reset and start unset, and the handles stay in the object for Release even when Start
    // fails.
    ready_ = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
    release_ = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
    if (!ready_ || !release_) return false;
    std::string command = "\"" + program + "\" " + arguments + " " + readyName + " " + releaseName;
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return false;
    }
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    // Holding, or gone (it could not take what it was to hold).
    HANDLE either[] = {ready_, process_};
    // When both handles are signalled the lower index is returned, so a program that reported
    // holding and ended at once still counts as holding. A timeout or the index of process_ gives
    // false.
    return WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
}

// Nulls each handle after closing it, so the destructor's call does nothing after an explicit one,
// and what a failed Start left behind is closed too.
void HoldingProcess::Release() {
    if (process_) {
        SetEvent(release_);
        if (WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, 30000);
        }
        CloseHandle(process_);
        process_ = nullptr;
    }
    if (ready_) CloseHandle(ready_);
    if (release_) CloseHandle(release_);
    ready_ = release_ = nullptr;
}

}  // namespace harness

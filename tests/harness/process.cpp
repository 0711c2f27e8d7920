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

}  // namespace harness

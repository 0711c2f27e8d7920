#include "tests/harness/process.h"

#include <vector>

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

}  // namespace harness

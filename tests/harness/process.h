// Starting a Windows program and waiting for its end, with a timeout.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

struct ProcessOutcome {
    bool finished = false;  // ended by itself within the timeout (else killed)
    DWORD exitCode = 0;
};

// Runs "program" arguments in directory ("" for the current one) and waits
// at most timeoutSeconds; a program still running then is killed.
ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, const std::string& directory,
                          unsigned timeoutSeconds);
// The same, calling poll(process id) about every 20 ms while the program runs
// (a watch on its windows, or a test that drives it).
ProcessOutcome RunProcess(const std::string& program, const std::string& arguments, const std::string& directory,
                          unsigned timeoutSeconds, const std::function<void(DWORD)>& poll);

// Opens a document through the shell as a double click would (the "open"
// verb, hidden), with the stand-in programs writing their start lines to
// startLog (made anew), and waits up to 30 seconds for the started program
// to end; started gets the start log's lines. A shell that starts nothing
// fails the test (call it within ASSERT_NO_FATAL_FAILURE).
void OpenThroughTheShell(const std::string& document, const std::string& startLog,
                         std::vector<std::string>* started);

// A fixture program that holds something (a file, a mutex) for the test:
// started with its arguments and then the names of two events, it sets the
// first once it holds and waits for the second before it lets go.
class HoldingProcess {
public:
    // True once the program holds; false when it could not be started or
    // ended without holding. stem names the events (with the process and a
    // counter, so that no two holds share them).
    bool Start(const std::string& program, const std::string& arguments, const std::string& stem);
    // Lets the program go and waits for its end (killed after 30 seconds).
    void Release();
    ~HoldingProcess() { Release(); }

private:
    HANDLE process_ = nullptr;
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
};

}  // namespace harness

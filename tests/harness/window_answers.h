// Answers the message boxes and dialogs of programs that run without an
// answer file (the uninstall entry's command starts setup.exe through
// another program), by the window messages a user's click sends:
//
//     WindowAnswerer answers;
//     answers.Box("Are you sure*", IDYES).Dialog(8273, 6).Box("*", IDOK);
//     ProcessOutcome outcome = answers.Run(commandLine, 120);
//
// While the command runs, every visible dialog-class window of another
// process is answered once: a message box (text in item 0xFFFF) by the first
// unused Box entry whose pattern matches its text, a dialog by the first
// unused Dialog entry whose probe item it has. A window that no entry
// answers gets its default button (else Cancel) and is written down as
// unanswered, so a run never waits for a click.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/harness/process.h"

namespace harness {

class WindowAnswerer {
public:
    // A pattern matches the text exactly, or as a prefix when it ends in '*'.
    WindowAnswerer& Box(const std::string& textPattern, int button);
    // A dialog known by one of its items (e.g. 8273 for dialog 900).
    WindowAnswerer& Dialog(int probeItem, int button);

    // Runs the command line as CreateProcess takes it (no application name:
    // Windows splits the program from its arguments, as the shell does for
    // an uninstall entry) and answers until the program ends or the timeout
    // kills it. Wine's Windows version for setup.exe is `version` when given.
    ProcessOutcome Run(const std::string& commandLine, unsigned timeoutSeconds, const std::string& version = "");

    // What was answered, in order: "box|<caption>|<text>|<button>" and
    // "dialog|<probe>|<text of the probe item>|<button>", with "|unanswered"
    // appended when no entry matched.
    const std::vector<std::string>& Seen() const { return seen_; }
    // The number of Seen() lines starting with prefix.
    int Count(const std::string& prefix) const;

private:
    struct Entry {
        bool box;
        std::string pattern;
        int probe;
        int button;
        bool used;
    };
    void AnswerWindow(HWND window);
    static BOOL CALLBACK Visit(HWND window, LPARAM self);

    std::vector<Entry> entries_;
    std::vector<HWND> answered_;
    std::vector<std::string> seen_;
};

}  // namespace harness

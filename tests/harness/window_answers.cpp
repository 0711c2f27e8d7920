/*
 * Starts a command and clicks through the dialogs that appear while it runs. Box and Dialog queue
 * the entries; Run then polls, and each poll goes from EnumWindows through Visit to AnswerWindow,
 * which picks a button, posts the click and records a line. Entries must be added before Run. Used
 * entries and recorded lines stay in the object, so another Run continues with what is left.
 */
#include "tests/harness/window_answers.h"

#include <algorithm>

#include "tests/harness/files.h"
#include "tests/harness/harness_error.h"
#include "tests/harness/registry_probe.h"

namespace harness {

namespace {

std::string WindowText(HWND window) {
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// "Are you sure*" compares the first 12 characters, and "*" alone compares none and so matches
// every text. A star elsewhere is an ordinary character.
bool Matches(const std::string& pattern, const std::string& text) {
    if (!pattern.empty() && pattern.back() == '*') return text.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return pattern == text;
}

}  // namespace

WindowAnswerer& WindowAnswerer::Box(const std::string& textPattern, int button) {
    entries_.push_back({true, textPattern, 0, button, false});
    return *this;
}

WindowAnswerer& WindowAnswerer::Dialog(int probeItem, int button) {
    entries_.push_back({false, std::string(), probeItem, button, false});
    return *this;
}

int WindowAnswerer::Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(seen_.begin(), seen_.end(), [&](const std::string& line) {
        return line.compare(0, prefix.size(), prefix) == 0;
    }));
}

void WindowAnswerer::AnswerWindow(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // The started process is not singled out, because the dialogs may belong to a program that it
    // starts in turn.
    if (process == GetCurrentProcessId() || !IsWindowVisible(window)) return;
    char className[16] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") != 0) return;
    if (std::find(answered_.begin(), answered_.end(), window) != answered_.end()) return;
    // Noted before the click, which is only posted: the window can still be there at the next poll
    // and would otherwise use up a second entry.
    answered_.push_back(window);

    HWND boxText = GetDlgItem(window, 0xFFFF);
    std::string line;
    int button = 0;
    // Entries are tried in the order they were added, so a "*" entry belongs after the more
    // specific ones, or it takes their boxes.
    for (Entry& entry : entries_) {
        if (entry.used) continue;
        if (entry.box && boxText && Matches(entry.pattern, WindowText(boxText))) {
            line = "box|" + WindowText(window) + "|" + WindowText(boxText);
        } else if (!entry.box && GetDlgItem(window, entry.probe)) {
            line = "dialog|" + std::to_string(entry.probe) + "|" + WindowText(GetDlgItem(window, entry.probe));
        } else {
            continue;
        }
        entry.used = true;
        button = entry.button;
        break;
    }
    if (!button) {
        // The reply holds DC_HASDEFID in its high word and the button's id in its low word.
        // Without that mark there is no default button, and Cancel is used.
        LRESULT defaultId = SendMessageA(window, DM_GETDEFID, 0, 0);
        button = HIWORD(defaultId) == DC_HASDEFID ? LOWORD(defaultId) : IDCANCEL;
        line = (boxText ? "box|" + WindowText(window) + "|" + WindowText(boxText) : "dialog|?|" + WindowText(window));
        line += "|" + std::to_string(button) + "|unanswered";
    } else {
        line += "|" + std::to_string(button);
    }
    seen_.push_back(line);
    // Posting returns at once, whereas sending would block the polling while the program handles
    // the click, for instance by opening its next box.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

BOOL CALLBACK WindowAnswerer::Visit(HWND window, LPARAM self) {
    reinterpret_cast<WindowAnswerer*>(self)->AnswerWindow(window);
    return TRUE;
}

ProcessOutcome WindowAnswerer::Run(const std::string& commandLine, unsigned timeoutSeconds, const std::string& version) {
    const std::string versionKey = "Software\\Wine\\AppDefaults\\setup.exe";
    if (!version.empty()) WriteRegistryString(HKEY_CURRENT_USER, versionKey, "Version", version);

    // CreateProcessA takes a non-const buffer, so the text is copied and given its closing zero.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        Fail("cannot start " + commandLine, GetLastError());
    }
    CloseHandle(process.hThread);

    ProcessOutcome outcome;
    DWORD start = GetTickCount();
    for (;;) {
        // The wait is also the pause between two polls.
        if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0) {
            outcome.finished = true;
            GetExitCodeProcess(process.hProcess, &outcome.exitCode);
            break;
        }
        // Handles of windows that are gone may come back for new ones.
        answered_.erase(std::remove_if(answered_.begin(), answered_.end(), [](HWND w) { return !IsWindow(w); }),
                        answered_.end());
        EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is
        // 512 ms.
        if (GetTickCount() - start > timeoutSeconds * 1000) {
            TerminateProcess(process.hProcess, 0xDEAD);
            // Termination completes asynchronously, so this waits up to 10 seconds for the process
            // to be gone.
            WaitForSingleObject(process.hProcess, 10000);
            break;
        }
    }
    CloseHandle(process.hProcess);
    if (!version.empty()) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, versionKey.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "Version");
            RegCloseKey(key);
        }
    }
    return outcome;
}

}  // namespace harness

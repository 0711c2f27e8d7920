// The engine's frame calls: start-up from the command line, the frame's
// handles, the about box, the wait cursor, and the shut-down.
#include <windows.h>

#include "engine/billboards_internal.h"
#include "engine/command_line_internal.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/frame_window_internal.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/recorder_internal.h"
#include "engine/unattended/unattended.h"

namespace {

const int kProgramPathMost = 1024;

// The usage box's caption and the program's own switches (SetCommandLineUsage).
std::string g_usageCaption = "Setup";
std::string g_programSwitches;

// The whole usage: the program's switches, then the engine's.
std::string UsageText() {
    std::string text = "Setup switches:\n\n";
    if (!g_programSwitches.empty()) text += g_programSwitches + "\n";
    return text + kEngineUsageText;
}

// Each line of a box's text ended by CR LF, as in the setup log.
std::string LogLines(const std::string& text) {
    std::string lines;
    for (char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines + "\r\n";
}

// The running program's directory with a trailing backslash.
bool ProgramDirectory(std::string* directory) {
    char path[kProgramPathMost] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, kProgramPathMost);
    if (length == 0 || length >= static_cast<DWORD>(kProgramPathMost)) return false;
    path[length] = '\0';
    char* cut = nullptr;
    for (char* p = path; *p; p = CharNextA(p)) {
        if (*p == '\\') cut = p;
    }
    if (!cut) return false;
    cut[1] = '\0';
    *directory = path;
    return true;
}

// A command line with a quote that is never closed cannot be told apart into
// its switches: the run changes nothing and says why in a box (hidden in a
// silent run), the /LOG= file and the result section (exit code 1639 with
// /EXITCODES).
void RefuseCommandLine(const std::string& word) {
    std::string text = "Setup cannot read its command line: the quote in " + word +
                       " is never closed, so the switches after it cannot be told apart.  Setup changed nothing.";
    unattended::NoteFailedOperation("command line", 0);
    unattended::NoteOutcome(unattended::Outcome::kBadCommandLine);
    unattended::SetReportValue("Refused", text);
    unattended::WriteToLogSwitchFile("Error:  " + text + "\r\n");
    DoMsgBox(text.c_str(), "Setup Error", MB_OK | MB_ICONSTOP);
}

// A switch that is unknown, or whose value does not fit it, is not run as
// something else (an administrator's /VERYSILENT of another installer once
// started the interactive run and waited for an answer forever): the run
// changes nothing and shows the usage with the switch named (hidden in a
// silent run), in the /LOG= file and the result section too (exit code 1639
// with /EXITCODES or /SILENT).
void RefuseSwitch(const std::string& word) {
    std::string reason = "Setup cannot take the switch " + word +
                         ": it is unknown, or its value does not fit it.  Setup changed nothing.";
    // The box breaks the reason into short lines, as the usage below it.
    std::string text = "Setup cannot take the switch " + word +
                       ":\nit is unknown, or its value does not fit it.\nSetup changed nothing.\n\n" + UsageText();
    unattended::NoteFailedOperation(("command line: switch " + word).c_str(), ERROR_INVALID_COMMAND_LINE);
    unattended::NoteOutcome(unattended::Outcome::kBadCommandLine);
    unattended::SetReportValue("Refused", reason);
    unattended::SetReportValue("Switch", word);
    unattended::WriteToLogSwitchFile(LogLines("Error:  " + text));
    DoMsgBox(text.c_str(), g_usageCaption.c_str(), MB_OK | MB_ICONSTOP);
}

}  // namespace

void SetCommandLineUsage(LPCSTR caption, LPCSTR programSwitches) {
    g_usageCaption = caption && caption[0] ? caption : "Setup";
    g_programSwitches = programSwitches ? programSwitches : "";
}

int InitializeFrame(LPCSTR commandLine) {
    EngineSwitches switches = ParseEngineSwitches(commandLine);
    unattended::Switches run;
    run.silent = switches.silent;
    run.strict = switches.strict;
    run.exitCodes = switches.exitCodes;
    run.recordFile = switches.recordFile;
    run.logFile = switches.logFile;
    run.answers = switches.answers;
    run.answerFile = switches.answerFile;
    unattended::SetSwitches(run);
    unattended::EngineCalls calls;
    calls.writeLog = [](const char* line) { FWriteToLogFile(line, 1); };
    calls.endRun = [] { ErrorHandler(kErrorSystem); };
    calls.endForException = EndForCaughtException;
    unattended::SetEngineCalls(calls);
    // Before the first window: a silent run never shows one.
    if (switches.silent) unattended::InstallSilentHook();
    if (switches.silent && !switches.answers) {
        answers::OpenUnattended(switches.traceFile);
    } else if (switches.answers && switches.answerFile.empty()) {
        answers::OpenUnattended(switches.traceFile);
    } else if (switches.answers || !switches.traceFile.empty()) {
        answers::Open(switches.answerFile, switches.traceFile);
    }
    if (!switches.recordFile.empty()) recorder::Open(switches.recordFile);
    if (!switches.openQuote.empty()) {
        RefuseCommandLine(switches.openQuote);
        return 0;
    }
    if (!switches.refused.empty()) {
        RefuseSwitch(switches.refused);
        return 0;
    }
    if (switches.usage) {
        DoMsgBox(UsageText().c_str(), g_usageCaption.c_str(), MB_OK | MB_ICONINFORMATION);
        return -1;
    }

    std::string directory;
    if (!ProgramDirectory(&directory)) return 0;
    if (!FSetSymbolValue("STF_SRCDIR", directory.c_str()) || !FSetSymbolValue("STF_CWDDIR", directory.c_str()) ||
        !FSetSymbolValue("STF_SRCINFPATH", switches.infPath.c_str()) ||
        !FSetSymbolValue("STF_MODE", switches.admin ? "ADMIN" : "NORMAL")) {
        return 0;
    }
    return frame::CreateFrameWindow() ? 1 : 0;
}

BOOL FInitializeInstall(HINSTANCE /*instance*/, HWND /*frame*/) { return TRUE; }

HINSTANCE HinstFrame() { return GetModuleHandleA(nullptr); }

HWND HwndFrame() { return frame::Window(); }

int CyFrameHeading() {
    HWND window = frame::Window();
    RECT client;
    if (!window || !GetClientRect(window, &client)) return 0;
    return frame::HeadingHeight(client);
}

// The about box needs the frame's system menu: false without a frame.
BOOL FSetAbout(LPCSTR title, LPCSTR text) {
    frame::SetAbout(title, text);
    return frame::AddAboutMenuItem() ? TRUE : FALSE;
}

HCURSOR HShowWaitCursor() {
    frame::SetWaitDepth(frame::WaitDepth() + 1);
    return SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

// The token is the cursor before the matching HShowWaitCursor; with no
// cursor before (a null token) the arrow comes back.
BOOL FRestoreCursor(HCURSOR token) {
    frame::SetWaitDepth(frame::WaitDepth() - 1);
    SetCursor(token ? token : LoadCursorA(nullptr, IDC_ARROW));
    return TRUE;
}

void TerminateFrame() {
    billboards::Close();
    frame::DestroyFrameWindow();
    frame::SetWaitDepth(0);
}


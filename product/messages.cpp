// Numbered messages, the setup log wrappers and the setup-error boxes.
#include "product/messages.h"

#include <shlwapi.h>

#include <string>
#include <vector>

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/unattended/unattended.h"
#include "resources/resource.h"

namespace {

HINSTANCE g_instance = nullptr;
bool g_logOpen = false;
char g_lastMessage[kMessageBufferSize];

HINSTANCE MessageInstance() { return g_instance ? g_instance : GetModuleHandleA(nullptr); }

// Loads a message text of at most `most` characters; false when it has none.
bool LoadMessage(UINT number, char* out, int most) {
    out[0] = '\0';
    return LoadStringA(MessageInstance(), number, out, most + 1) > 0;
}

// wsprintfA formatting bounded by the real buffer: the arguments are all
// strings, taken in order; unused ones are ignored by the format.
void FormatInto(char* out, int size, const char* format, LPCSTR a1, LPCSTR a2, LPCSTR a3) {
    if (size <= 0) return;
    out[0] = '\0';
    wnsprintfA(out, size, format, a1 ? a1 : "", a2 ? a2 : "", a3 ? a3 : "");
    out[size - 1] = '\0';
}

// The log line is the message alone; the box shows the detail, when there is
// one, after a blank line below it.
int ShowErrorBox(UINT number, LPCSTR a1, LPCSTR a2, LPCSTR a3, UINT flags, int missingResult, LPCSTR detail = "") {
    char caption[128];
    char logFormat[16];
    char format[kTextBufferSize];
    if (!LoadMessage(MSG_SETUP_ERROR_CAPTION, caption, sizeof caption - 1) ||
        !LoadMessage(MSG_ERROR_LOG_FORMAT, logFormat, sizeof logFormat - 1) ||
        !LoadMessage(number, format, sizeof format - 1)) {
        return missingResult;
    }
    char text[kMessageBufferSize];
    FormatInto(text, sizeof text, format, a1, a2, a3);
    char line[600];
    FormatInto(line, sizeof line, logFormat, text, "", "");
    FWriteToLogFile(line, kLogLineEnd);
    if (!detail || !detail[0]) return DoMsgBox(text, caption, flags);
    char box[2 * kMessageBufferSize];
    FormatInto(box, sizeof box, "%s\n\n%s", text, detail, "");
    return DoMsgBox(box, caption, flags);
}

// The local date and time as 2026-12-21 21:09:52.
std::string NowText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    wsprintfA(text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond);
    return text;
}

// The version of the running program's own file ("" without one).
std::string ProgramVersion() {
    char path[MAX_PATH + 1] = "";
    DWORD length = GetModuleFileNameA(MessageInstance(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::string();
    char version[kShortTextBufferSize] = "";
    CbGetVersionOfFile(path, version, sizeof version);
    return version;
}

}  // namespace

void SetMessageInstance(HINSTANCE instance) { g_instance = instance; }

void FormatSetupMessage(LPSTR out, int size, UINT number, LPCSTR a1, LPCSTR a2, LPCSTR a3) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    char format[kTextBufferSize];
    if (LoadMessage(number, format, sizeof format - 1)) FormatInto(out, size, format, a1, a2, a3);
}

LPCSTR SetupMessage(UINT number, LPCSTR a1, LPCSTR a2, LPCSTR a3) {
    FormatSetupMessage(g_lastMessage, sizeof g_lastMessage, number, a1, a2, a3);
    return g_lastMessage;
}

void LogSetupMessage(UINT number, LPCSTR a1, LPCSTR a2, LPCSTR a3) {
    std::vector<char> format(kShortTextBufferSize);
    if (!LoadMessage(number, format.data(), kShortTextBufferSize - 1)) return;
    std::vector<char> text(kMessageBufferSize);
    FormatInto(text.data(), static_cast<int>(text.size()), format.data(), a1, a2, a3);
    FWriteToLogFile(text.data(), kLogLineEnd);
}

int ShowSetupError(UINT number, LPCSTR a1, LPCSTR a2, LPCSTR a3) {
    return ShowErrorBox(number, a1, a2, a3, MB_OK | MB_ICONSTOP, 0);
}

int ShowSetupErrorWithDetail(UINT number, LPCSTR a1, LPCSTR detail) {
    return ShowErrorBox(number, a1, "", "", MB_OK | MB_ICONSTOP, 0, detail);
}

int AskSetupError(UINT number, LPCSTR a1, LPCSTR a2, LPCSTR a3) {
    return ShowErrorBox(number, a1, a2, a3, MB_ABORTRETRYIGNORE | MB_ICONSTOP, IDIGNORE);
}

static int LogShowErrorBody(UINT, LPCSTR, LPCSTR);
extern "C" int WINAPI LogShowError(UINT number, LPCSTR a1, LPCSTR a2) {
    return CatchAtEntry("LogShowError", LogShowErrorBody, number, a1, a2);
}

static int LogShowErrorBody(UINT number, LPCSTR a1, LPCSTR a2) {
    return ShowSetupError(number, a1, a2, "");
}

void OpenSetupLog(LPCSTR path, int mode) {
    CheckedOpenLogFile(path, mode);
    g_logOpen = true;
}

void CloseSetupLog() {
    // Marked closed first: a failed close reaches the error handler, whose
    // own log lines are then skipped.
    g_logOpen = false;
    CheckedCloseLogFile();
}

int WriteSetupLog(LPCSTR text) {
    if (!g_logOpen) return 0;
    return CheckedWriteToLogFile(text);
}

bool SetupLogOpen() { return g_logOpen; }

void WriteSetupLogBlank() { WriteSetupLog(""); }

// Written straight to the engine: the command line may be far longer than
// a message buffer.
void LogRunStart() {
    char text[kMessageBufferSize];
    FormatSetupMessage(text, sizeof text, MSG_LOG_RUN_START, NowText().c_str(), ProgramVersion().c_str());
    std::string line = text;
    line += GetCommandLineA();
    FWriteToLogFile(line.c_str(), kLogLineEnd);
}

void LogRunEnd() {
    unattended::Outcome outcome = unattended::CurrentOutcome();
    char text[kMessageBufferSize];
    FormatSetupMessage(text, sizeof text, MSG_LOG_RUN_END, NowText().c_str(), unattended::ResultWord(outcome),
                       std::to_string(unattended::RunExitCode()).c_str());
    FWriteToLogFile(text, kLogLineEnd);
}

// The setup log: a plain text file, one line a write, each ended by CR LF.
// Every line goes straight to the system with its own write; nothing is held
// back in the program, so a crash of setup loses no line already written.
#include <string>

#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/unattended/unattended.h"

namespace {

HANDLE g_log = INVALID_HANDLE_VALUE;
// /LOG=<file>: every line also goes there. Started anew by the run's first
// open, appended to by later ones.
HANDLE g_copy = INVALID_HANDLE_VALUE;
bool g_copyStarted = false;

void OpenCopy() {
    const std::string& path = unattended::CurrentSwitches().logFile;
    if (path.empty() || g_copy != INVALID_HANDLE_VALUE) return;
    unattended::MakeParentDirectories(path);
    g_copy = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         g_copyStarted ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_copy == INVALID_HANDLE_VALUE) return;
    g_copyStarted = true;
    SetFilePointer(g_copy, 0, nullptr, FILE_END);
}

void CloseCopy() {
    if (g_copy != INVALID_HANDLE_VALUE) CloseHandle(g_copy);
    g_copy = INVALID_HANDLE_VALUE;
}

}  // namespace

namespace engine_internal {

void ResetLogFile() { FCloseLogFile(); }

}  // namespace engine_internal

// kLogAppend appends (creating the file when missing); kLogNewFile starts it
// anew.
// A log that is open already is closed first.
BOOL FOpenLogFile(LPCSTR path, int mode) {
    if (g_log != INVALID_HANDLE_VALUE) FCloseLogFile();
    if (!path || !path[0]) return FALSE;
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, mode == kLogAppend ? OPEN_ALWAYS : CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    if (SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        CloseHandle(file);
        return FALSE;
    }
    g_log = file;
    OpenCopy();
    return TRUE;
}

BOOL FCloseLogFile() {
    if (g_log == INVALID_HANDLE_VALUE) return FALSE;
    BOOL closed = CloseHandle(g_log);
    g_log = INVALID_HANDLE_VALUE;
    CloseCopy();
    return closed;
}

// newLine non-zero ends the text with CR LF. False when no log is open or
// the write fails.
BOOL FWriteToLogFile(LPCSTR text, int newLine) {
    if (g_log == INVALID_HANDLE_VALUE) return FALSE;
    std::string line = text ? text : "";
    if (newLine) line += "\r\n";
    if (line.empty()) return TRUE;
    DWORD written = 0;
    if (g_copy != INVALID_HANDLE_VALUE) WriteFile(g_copy, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    written = 0;
    return WriteFile(g_log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
           written == line.size();
}

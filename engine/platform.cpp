// Platform tests and the two exported entry points for other modules.
#include "engine/platform.h"

namespace {

// The platform id of GetVersionExA, or -1 when the call fails.
long PlatformId() {
    OSVERSIONINFOA info = {};
    static_assert(sizeof info == 148, "the structure of the Windows 95 and NT 4 headers");
    info.dwOSVersionInfoSize = 148;
    if (!GetVersionExA(&info)) return -1;
    return static_cast<long>(info.dwPlatformId);
}

}  // namespace

bool IsWindows95() { return PlatformId() == VER_PLATFORM_WIN32_WINDOWS; }

bool IsWindowsNT() { return PlatformId() == VER_PLATFORM_WIN32_NT; }

extern "C" UINT WINAPI CallWinExec(LPCSTR commandLine, int show) {
    return WinExec(commandLine, show != 0 ? SW_SHOW : SW_HIDE);
}

extern "C" BOOL WINAPI CallHelp(HWND window, LPCSTR helpFile) {
    return WinHelpA(window, helpFile, HELP_CONTENTS, 0);
}

// Platform utilities: the Windows family and starting programs.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/platform.h"
#include "tests/harness/case_name.h"
#include "tests/unit/run_end_observer.h"

namespace {

// --- platform ---------------------------------------------------------------------------------

TEST(Platform, TestsFollowTheVersionInformation) {
    OSVERSIONINFOA info = {};
    // GetVersionExA uses this field to tell which structure it was handed and fails when it is not
    // set, so it must be filled before the call.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(IsWindows95(), info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(IsWindowsNT(), info.dwPlatformId == VER_PLATFORM_WIN32_NT);
    EXPECT_FALSE(IsWindows95() && IsWindowsNT());
}

TEST(CallWinExec, StartsTheProgram) {
    char marker[MAX_PATH];
    GetTempPathA(sizeof marker, marker);
    strcat(marker, "callwinexec-marker.txt");
    // A marker left by an earlier run would make the later checks pass without the program having
    // started.
    DeleteFileA(marker);
    std::string command = std::string("cmd.exe /c echo started> \"") + marker + "\"";
    // WinExec's convention: a result above 31 means the program started, 31 or less is an error
    // code.
    EXPECT_GT(CallWinExec(command.c_str(), 0), 31u);
    // The program may still be starting when the call returns, so this polls for up to 100 times
    // 50 ms, about five seconds, and stops as soon as the marker is there.
    for (int i = 0; i < 100 && GetFileAttributesA(marker) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    EXPECT_NE(GetFileAttributesA(marker), INVALID_FILE_ATTRIBUTES);
    DeleteFileA(marker);
    EXPECT_LE(CallWinExec("C:\\no-such-program.exe", 1), 31u);
}

}  // namespace

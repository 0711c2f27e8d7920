// Start-up: the uninstall switch, the engine frame, the system directories,
// the 3-D control library and the registry library; then the chosen mode.
#include <windows.h>

#include "driver/ctl3d.h"
#include "driver/completion.h"
#include "driver/error_report.h"
#include "product/messages.h"
#include "driver/sequence.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "resources/resource.h"
#include "uninstall/uninstaller.h"

namespace {

const char kScriptVersion[] = "4.5.0.01";
const int kCommandLineMost = 255;
const int kUninstallPathMost = 259;

int g_frameMarker = 0;

}  // namespace

bool ParseUninstallSwitch(LPSTR commandLine, LPSTR pathBuffer) {
    if (!commandLine) return false;
    char rewritten[kCommandLineMost + 1];
    int length = 0;
    bool present = false;
    const char* p = commandLine;
    while (*p) {
        if (p[0] == '/' && (p[1] == 'U' || p[1] == 'u')) {
            p += 2;
            while (*p == ' ') ++p;
            char terminator = ' ';
            if (*p == '"') {
                terminator = '"';
                ++p;
            }
            const char* start = p;
            while (*p && *p != terminator) ++p;
            int pathLength = static_cast<int>(p - start);
            if (pathBuffer) {
                // A path that cannot be a file name is kept as none at all.
                if (pathLength > kUninstallPathMost) pathLength = 0;
                CopyMemory(pathBuffer, start, pathLength);
                pathBuffer[pathLength] = '\0';
            }
            if (*p) ++p;  // the closing quote or blank
            present = true;
            continue;
        }
        if (length < kCommandLineMost) rewritten[length++] = *p;
        ++p;
    }
    rewritten[length] = '\0';
    lstrcpyA(commandLine, rewritten);  // never longer than the original
    return present;
}

int StartFrame(LPCSTR commandLine) {
    if (g_frameMarker) return 0;
    int frame = InitializeFrame(commandLine);
    if (frame == -1) return -1;
    if (frame == 0 || !FInitializeInstall(HinstFrame(), HwndFrame())) {
        ShutDownEngine();
        return 0;
    }
    g_frameMarker = frame;

    char directory[256] = "";
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD got = GetCurrentDirectoryA(255, directory);
    SetErrorMode(oldMode);
    if (got == 0 || got >= 255) directory[0] = '\0';
    OemToCharA(directory, directory);
    if (lstrlenA(directory) < 254) SetTrailingBackslash(directory, false);
    SetStartupDirectory(directory);
    return g_frameMarker;
}

void InstallCtl3d() {
    PassSetGaugePosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    PassResetCopyList();
    char infPath[261];
    InfFilePath(infPath, sizeof infPath);
    CheckedOpenInf(infPath);
    char source[260];
    CheckedGetSymbolValue("STF_SRCDIR", source, sizeof source);
    CheckedAddSectionKeyFileToCopyList("@Ctl3d", IsWindowsNT() ? "WINNT" : "WIN95", source, SystemDirectory());
    CheckedCopyFilesInCopyList();
    PassResetCopyList();
}

void ShutDownEngine() {
    TerminateFrame();
    TerminateInstall();
    ReleaseRegistryLibrary();
}

namespace {

void RunUninstallMode(LPCSTR recordPath) {
    char title[256];
    FormatSetupMessage(title, sizeof title, MSG_UNINSTALLER_TITLE);
    SetWindowTextA(HwndFrame(), title);
    RunUninstall(recordPath, 0);
}

void BuildLogPath() {
    char path[261];
    CheckedGetEnvVariableValue("TEMP", path, sizeof path);
    if (!path[0]) CheckedGetEnvVariableValue("TMP", path, sizeof path);
    bool fits = true;
    if (path[0]) {
        int length = lstrlenA(path);
        if (path[length - 1] != '\\') fits = AppendBounded(path, sizeof path, "\\");
    }
    if (fits) fits = AppendBounded(path, sizeof path, "stnsetup.log");
    SetLogPath(path);
    // A TEMP directory so long that the log's name does not fit it leaves no
    // place for the log: setup cannot run.
    if (!fits) ErrorHandler(kErrorSystem);
}

void RunInstallationMode() {
    char source[261];
    CheckedGetSymbolValue("STF_SRCDIR", source, sizeof source);
    ReadSettings(source);

    BuildLogPath();
    OpenSetupLog(LogPath(), 1);
    WriteSetupLog(SettingTitle());

    char workDirectory[256];
    CheckedGetSymbolValue("STF_CWDDIR", workDirectory, sizeof workDirectory);
    char version[256];
    CheckedGetVersionOfFile(ConcatToShared(workDirectory, "STNSETUP.DLL"), version, sizeof version);
    LogSetupMessage(MSG_VERSIONS, kScriptVersion, version);
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_MAIN, SettingTitle());

    InitializeSetup();
    if (CheckWindowsVersion()) {
        RunOptionsDialogs();
        CopySetupFiles();
        RunConfigurationPrograms();
        UpdateIniFiles(NetworkDirectory());
        RunAutoexecPhase();
        RunFontPhase();
        // The program group joins here as it lands.
        ShowODBCNotice();
        SetCompletionFlag();
    }
    FinishSetup();
    ShutDownEngine();
}

}  // namespace

int SetupMain(HINSTANCE instance, LPSTR commandLine) {
    SetSetupInstance(instance);
    SetMessageInstance(instance);
    InstallScriptErrorHooks();

    char uninstallPath[kUninstallPathMost + 1] = "";
    bool uninstall = ParseUninstallSwitch(commandLine, uninstallPath);

    if (StartFrame(commandLine) <= 0) return 0;
    SetSystemDirectories();
    InstallCtl3d();
    Ctl3dStart(instance);
    Ctl3dSubclassApp(instance);
    if (!LoadRegistryLibrary()) {
        ShutDownEngine();
        return 0;
    }

    if (uninstall) {
        RunUninstallMode(uninstallPath);
        return 0;
    }
    RunInstallationMode();
    return 0;
}

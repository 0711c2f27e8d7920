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
#include "engine/error_handler.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/text.h"
#include "resources/resource.h"
#include "uninstall/uninstaller.h"

namespace {

const char kScriptVersion[] = "4.5.0.01";
const int kCommandLineMost = kShortTextBufferSize;
const int kUninstallPathMost = kPathBufferSize - 1;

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

    // Read into the start-up directory's own limit; the buffer has room for
    // the backslash that may follow.
    char directory[kTextBufferSize] = "";
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD got = GetCurrentDirectoryA(kStartupDirectoryBufferSize, directory);
    SetErrorMode(oldMode);
    if (got == 0 || got >= kStartupDirectoryBufferSize) directory[0] = '\0';
    OemToCharA(directory, directory);
    if (lstrlenA(directory) < kStartupDirectoryBufferSize - 1) SetTrailingBackslash(directory, false);
    SetStartupDirectory(directory);
    return g_frameMarker;
}

void InstallCtl3d() {
    ProSetPos(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ResetCopyList();
    char infPath[kLongPathBufferSize];
    InfFilePath(infPath, sizeof infPath);
    CheckedOpenInf(infPath);
    char source[kPathBufferSize];
    CheckedGetSymbolValue("STF_SRCDIR", source, sizeof source);
    CheckedAddSectionKeyFileToCopyList("@Ctl3d", IsWindowsNT() ? "WINNT" : "WIN95", source, SystemDirectory());
    CheckedCopyFilesInCopyList();
    ResetCopyList();
}

void ShutDownEngine() {
    TerminateFrame();
    TerminateInstall();
    ReleaseRegistryLibrary();
}

namespace {

void RunUninstallMode(LPCSTR recordPath) {
    char title[kTextBufferSize];
    FormatSetupMessage(title, sizeof title, MSG_UNINSTALLER_TITLE);
    SetWindowTextA(HwndFrame(), title);
    RunUninstall(recordPath, kUninstallPlain);
}

void BuildLogPath() {
    char path[kLongPathBufferSize];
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
    char source[kLongPathBufferSize];
    CheckedGetSymbolValue("STF_SRCDIR", source, sizeof source);
    ReadSettings(source);

    BuildLogPath();
    OpenSetupLog(LogPath(), kLogAppend);
    WriteSetupLog(SettingTitle());

    char workDirectory[kTextBufferSize];
    CheckedGetSymbolValue("STF_CWDDIR", workDirectory, sizeof workDirectory);
    char version[kTextBufferSize];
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
        CreateProgramGroup();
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

// Start-up: the uninstall switch, the engine frame, the system directories,
// the 3-D control library and the registry library; then the chosen mode.
#include <windows.h>

#include <string>

#include "driver/completion.h"
#include "driver/ctl3d.h"
#include "driver/error_report.h"
#include "driver/sequence.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/text.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/unattended.h"
#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "resources/resource.h"
#include "selection/custom_options.h"
#include "uninstall/install_record.h"
#include "uninstall/uninstaller.h"

namespace {

const char kScriptVersion[] = "4.5.0.01";
const int kUninstallPathMost = kPathBufferSize - 1;

int g_frameMarker = 0;

}  // namespace

// The line is rewritten in place (what is left is never longer) and kept
// whole: the engine's switches may follow a path of any length. A quoted path
// whose quote is never closed is left in the line, where the engine refuses
// it, instead of taking the switches after it as part of the path.
bool ParseUninstallSwitch(LPSTR commandLine, LPSTR pathBuffer) {
    if (!commandLine) return false;
    if (pathBuffer) pathBuffer[0] = '\0';
    char* out = commandLine;
    bool present = false;
    const char* p = commandLine;
    while (*p) {
        if (p[0] == '/' && (p[1] == 'U' || p[1] == 'u')) {
            const char* q = p + 2;
            while (*q == ' ') ++q;
            char terminator = ' ';
            if (*q == '"') {
                terminator = '"';
                ++q;
            }
            const char* start = q;
            while (*q && *q != terminator) ++q;
            present = true;
            if (terminator == '"' && !*q) {
                while (*p) *out++ = *p++;  // the open quote stays for the engine
                break;
            }
            int pathLength = static_cast<int>(q - start);
            if (pathBuffer) {
                // A path that cannot be a file name is kept as none at all.
                if (pathLength > kUninstallPathMost) pathLength = 0;
                CopyMemory(pathBuffer, start, pathLength);
                pathBuffer[pathLength] = '\0';
            }
            p = *q ? q + 1 : q;  // past the closing quote or blank
            continue;
        }
        *out++ = *p++;
    }
    *out = '\0';
    return present;
}

namespace {

// A setup INF that is not there: the log and the system error's box that
// follows name it, or the directory it should be in when that is missing.
void NameMissingInf(const char* infPath) {
    char directory[kLongPathBufferSize];
    lstrcpynA(directory, infPath, sizeof directory);
    char* name = nullptr;
    for (char* p = directory; *p; p = CharNextA(p)) {
        if (*p == '\\') name = p;
    }
    if (name) name[1] = '\0';
    DWORD attributes = name ? GetFileAttributesA(directory) : FILE_ATTRIBUTE_DIRECTORY;
    bool directoryMissing = attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    char text[kMessageBufferSize];
    if (directoryMissing) {
        FormatSetupMessage(text, sizeof text, MSG_SETUP_DIRECTORY_NOT_FOUND, directory);
    } else {
        FormatSetupMessage(text, sizeof text, MSG_INF_NOT_FOUND, infPath);
    }
    LogSetupMessage(MSG_ERROR_LOG_FORMAT, text);
    NoteMissingAtStartUp(text);
}

}  // namespace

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
    if (!IsExistingFile(infPath, kFileExists)) NameMissingInf(infPath);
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

// One Setup run at a time on a workstation: an installation or an uninstall
// holds this mutex from start-up until its process ends (the system lets go
// of it then, also when the process is killed). In the global namespace, so
// that runs in other sessions of the same machine see it too.
const char kWorkstationMutex[] = "Global\\RavelinZozuverWorkstationSetup";
const int kGlobalPrefixLength = 7;  // the length of the "Global\" prefix

// Held for the life of the process; never closed.
HANDLE g_workstationMutex = nullptr;

// False when another run holds the workstation. A system without sessions
// (the Windows 95 family, NT before Terminal Services) knows no "Global\"
// prefix and has one namespace: the name is taken without it there. A mutex
// of another user's run that this one may not open is held by that run.
bool TakeWorkstation() {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kWorkstationMutex);
    if (!mutex && GetLastError() != ERROR_ACCESS_DENIED) {
        mutex = CreateMutexA(nullptr, FALSE, kWorkstationMutex + kGlobalPrefixLength);
    }
    if (!mutex) return GetLastError() != ERROR_ACCESS_DENIED;  // no guard to be had: as before, unguarded
    DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
        g_workstationMutex = mutex;
        return true;
    }
    CloseHandle(mutex);
    return false;
}

// A second run while another one installs or uninstalls changes nothing: it
// says so in a box (hidden in a silent run), the /LOG= file and the result
// section, and ends with its own exit code (1618 with /EXITCODES).
bool AnotherRunRefused() {
    if (TakeWorkstation()) return false;
    char text[kMessageBufferSize];
    FormatSetupMessage(text, sizeof text, MSG_ALREADY_RUNNING);
    unattended::NoteFailedOperation("another Setup run holds the workstation", ERROR_INSTALL_ALREADY_RUNNING);
    unattended::NoteOutcome(unattended::Outcome::kAlreadyRunning);
    unattended::SetReportValue("Refused", text);
    unattended::WriteToLogSwitchFile(std::string("Error:  ") + text + "\r\n");
    DoMsgBox(text, "Setup", MB_OK | MB_ICONSTOP);
    return true;
}

// An answer file is checked before the first change (the start-up copy of
// the 3-D control library): one that cannot be replayed is refused, with the
// entry and why in a box (hidden in a silent run), the result section and,
// in administrator mode, the status file; nothing else is touched.
bool AnswerFileRefused() {
    const unattended::Switches& switches = unattended::CurrentSwitches();
    if (!switches.answers || switches.answerFile.empty()) return false;
    char infPath[261];
    InfFilePath(infPath, sizeof infPath);
    std::vector<std::string> problems = answers::CheckAnswerFile(switches.answerFile, infPath);
    if (problems.empty()) return false;
    unattended::SetPhase("Answer file check");
    unattended::NoteFailedOperation("answer file check", 0);
    unattended::NoteOutcome(unattended::Outcome::kFailed);
    unattended::SetReportValue("Refused", problems.front());
    std::string text = "The answer file " + switches.answerFile + " cannot be replayed; Setup changed nothing.\n\n";
    for (size_t i = 0; i < problems.size() && i < 10; ++i) text += problems[i] + "\n";
    if (IsAdminMode()) WriteAdministratorStatus("Error", problems.front().c_str());
    std::string logText = "Error:  " + text;
    for (size_t at = logText.find('\n'); at != std::string::npos; at = logText.find('\n', at + 2)) {
        logText.replace(at, 1, "\r\n");
    }
    unattended::WriteToLogSwitchFile(logText);
    DoMsgBox(text.c_str(), "Setup Error", MB_OK | MB_ICONSTOP);
    return true;
}

// Where the result section finds the record and the log at the end.
void NoteResultPaths() {
    char record[MAX_PATH];
    InstallRecordPath(record, sizeof record);
    unattended::SetReportValue("Record", record, true);
    const std::string& logFile = unattended::CurrentSwitches().logFile;
    if (!logFile.empty()) {
        unattended::SetReportValue("Log", logFile, true);
    } else {
        char log[MAX_PATH + 16];
        WindowsDirectoryWithDrive(log, MAX_PATH);
        AppendBounded(log, sizeof log, "stnsetup.log");
        unattended::SetReportValue("Log", log, true);
    }
}

// The readme question's default in a silent run is No: nobody is there to
// read it, and the viewer would be a window on the screen.
void DeclareSilentDefaults() {
    for (UINT number : {MSG_COMPLETE_README, MSG_COMPLETE_AUTOEXEC_README}) {
        char text[512];
        FormatSetupMessage(text, sizeof text, number);
        answers::DeclareSilentDefault(text, "No");
    }
}

// The uninstall's own log (kUninstallLogName in the Windows directory,
// started anew; the /LOG= file takes its lines too), begun before the first
// change as the installation's is. Not the setup log of the run state: the
// exit step copies that one, and this one already lies where it stays. A
// log that cannot be opened costs the uninstall nothing but its lines.
void BeginUninstallLog() {
    char path[kDirectoryFileBufferSize];
    CopyBounded(path, sizeof path, JoinPath(WindowsDirectory(), kUninstallLogName));
    FOpenLogFile(path, kLogNewFile);
    LogRunStart();
    const std::string& logFile = unattended::CurrentSwitches().logFile;
    unattended::SetReportValue("Log", logFile.empty() ? std::string(path) : logFile, true);
}

void RunUninstallMode(LPCSTR recordPath) {
    char title[kTextBufferSize];
    FormatSetupMessage(title, sizeof title, MSG_UNINSTALLER_TITLE);
    SetWindowTextA(HwndFrame(), title);

    // The removals work in the record's network directory, with its
    // NetworkInstall setting.
    char targetDir[kLongPathBufferSize];
    int networkInstall = 0;
    ReadRecordLocation(recordPath, targetDir, sizeof targetDir, &networkInstall);
    SetNetworkDirectory(targetDir);
    SetSettingNetworkInstall(networkInstall);

    // The result section and the administrator status say what the
    // uninstall did: an install's Success there would otherwise outlive it.
    unattended::SetReportValue("Action", "Uninstall");
    SetAdministratorAction("Uninstall");
    const char* status = "Success";
    const char* error = nullptr;
    switch (RunUninstall(recordPath, kUninstallPlain)) {
    case UninstallResult::kRemoved:
        break;
    case UninstallResult::kDeclined:
        unattended::NoteOutcome(unattended::Outcome::kCancelled);
        status = "Cancel";
        break;
    case UninstallResult::kNotARecord:
        unattended::NoteFailedOperation("RunUninstall: not an install record", ERROR_FILE_NOT_FOUND);
        unattended::NoteOutcome(unattended::Outcome::kFailed);
        status = "Error";
        error = SetupMessage(MSG_NOT_AN_INSTALL_RECORD, recordPath);
        break;
    }
    const UninstallCounts& counts = LastUninstallCounts();
    unattended::SetReportValue("FilesRemoved", std::to_string(counts.filesRemoved));
    unattended::SetReportValue("FilesKept", std::to_string(counts.filesKept));
    unattended::SetReportValue("UsageCountsLowered", std::to_string(counts.countsLowered));
    WriteAdministratorStatus(status, error);
    LogRunEnd();
    FCloseLogFile();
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

// The installation's log is begun before the first change (the start-up
// copy of the 3-D control library), so that a failure at start-up is logged
// too, the exit step keeps it, and the run's first line comes first.
void BeginInstallationLog() {
    BuildLogPath();
    OpenSetupLog(LogPath(), kLogAppend);
    LogRunStart();
}

void RunInstallationMode() {
    char source[kLongPathBufferSize];
    CheckedGetSymbolValue("STF_SRCDIR", source, sizeof source);
    ReadSettings(source);

    BuildLogPath();
    OpenSetupLog(LogPath(), kLogAppend);
    WriteSetupLog(SettingTitle());
    LogInterruptedRunRollBack();

    char workDirectory[kTextBufferSize];
    CheckedGetSymbolValue("STF_CWDDIR", workDirectory, sizeof workDirectory);
    char version[kTextBufferSize];
    CheckedGetVersionOfFile(ConcatToShared(workDirectory, "STNSETUP.DLL"), version, sizeof version);
    LogSetupMessage(MSG_VERSIONS, kScriptVersion, version);
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_MAIN, SettingTitle());

    unattended::SetPhase("Initialisation");
    InitializeSetup();
    unattended::SetPhase("Windows version test");
    if (CheckWindowsVersion()) {
        unattended::SetPhase("Options dialogs");
        RunOptionsDialogs();
        unattended::SetPhase("File copy");
        CopySetupFiles();
        unattended::SetPhase("Configuration programs");
        RunConfigurationPrograms();
        unattended::SetPhase("INI and registry updates");
        UpdateIniFiles(NetworkDirectory());
        unattended::SetPhase("AUTOEXEC.BAT");
        RunAutoexecPhase();
        unattended::SetPhase("Fonts");
        RunFontPhase();
        unattended::SetPhase("Program group and notices");
        CreateProgramGroup();
        ShowODBCNotice();
        SetCompletionFlag();
    }
    unattended::SetPhase("Completion");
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
    char usageCaption[kTextBufferSize];
    char programSwitches[kTextBufferSize];
    FormatSetupMessage(usageCaption, sizeof usageCaption, MSG_PROGRAM_TITLE);
    FormatSetupMessage(programSwitches, sizeof programSwitches, MSG_USAGE_PROGRAM_SWITCHES);
    SetCommandLineUsage(usageCaption, programSwitches);
    RegisterCustomOptionsAnswers();

    unattended::SetPhase("Start-up");
    int frame = StartFrame(commandLine);
    if (frame == -1) return 0;
    if (frame == 0) {
        unattended::NoteOutcome(unattended::Outcome::kFailed);
        return unattended::FinishRun();
    }
    if (AnotherRunRefused() || AnswerFileRefused()) {
        ShutDownEngine();
        return unattended::FinishRun();
    }
    SetSystemDirectories();
    NoteResultPaths();
    // A run killed before it ended is undone before this one changes
    // anything; an installation then journals its own changes.
    RollBackInterruptedRun();
    if (!uninstall) BeginInstallJournal();
    DeclareSilentDefaults();
    if (uninstall) {
        BeginUninstallLog();
    } else {
        BeginInstallationLog();
    }
    InstallCtl3d();
    Ctl3dStart(instance);
    Ctl3dSubclassApp(instance);
    if (!LoadRegistryLibrary()) {
        RollBackRunJournal();
        ShutDownEngine();
        unattended::NoteFailedOperation("LoadRegistryLibrary", GetLastError());
        unattended::NoteOutcome(unattended::Outcome::kFailed);
        return unattended::FinishRun();
    }

    if (uninstall) {
        unattended::SetPhase("Uninstall");
        RunUninstallMode(uninstallPath);
        return unattended::FinishRun();
    }
    RunInstallationMode();
    return unattended::FinishRun();
}

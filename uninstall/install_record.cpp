// The exit step and the install record: the engine's uninstall data, the
// installation settings, the special sections' states and the shared files
// whose usage counts this run raised.
#include "uninstall/install_record.h"

#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/error_handler.h"
#include "engine/engine.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/text.h"
#include "engine/unattended/unattended.h"
#include "engine/well_known_keys.h"
#include "resources/resource.h"
#include "selection/destinations.h"
#include "selection/section_tree.h"
#include "selection/special_keys.h"
#include "uninstall/record_format.h"
#include "uninstall/raised_counts.h"
#include "uninstall/record_reader.h"

namespace {

const char kListSymbol[] = "TMP";
const char kPrintEngineFirstPiece[] = "rvpedll.00";
const char kPrintEngineStem[] = "rvpedll";
const char kPrintEngineLibrary[] = "rvpe32.dll";
const int kValueSize = 261;

bool g_exitStepDone = false;
int g_interruptedRunUndone = -1;  // the start-up's rollback, for the setup log

void JournalPath(LPSTR out, int size) {
    FormatBounded(out, size, "%s%s", ProductWindowsDirectory(), kJournalFileName);
}

// A record value that cannot be written ends setup as a system error: a
// record that silently lacks entries would make the uninstall leave things
// behind.
void WriteValue(LPCSTR record, LPCSTR section, LPCSTR key, LPCSTR value) {
    if (!WritePrivateProfileStringA(section, key, value, record)) ErrorHandler(kErrorSystem);
}

// The name part of a path and that name without its extension.
LPCSTR NamePart(LPCSTR path) {
    LPCSTR name = path;
    for (LPCSTR p = path; *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    return name;
}

bool StemIs(LPCSTR path, LPCSTR stem) {
    char name[kValueSize];
    CopyBounded(name, sizeof name, NamePart(path));
    char* dot = nullptr;
    for (char* p = name; *p; p = CharNextA(p)) {
        if (*p == '.') dot = p;
    }
    if (dot) *dot = '\0';
    return lstrcmpA(name, stem) == 0;
}

// Adds the log copy under the first unused number of Files (the section
// read once: a record of many files is not asked key by key).
void ListLogCopy(LPCSTR record, LPCSTR logCopy) {
    std::vector<char> section(32768);
    while (GetPrivateProfileSectionA(kRecordFilesSection, section.data(), static_cast<DWORD>(section.size()), record) + 2 >=
           section.size()) {
        section.resize(section.size() * 2);
    }
    std::unordered_set<std::string> used;
    for (const char* line = section.data(); *line; line += lstrlenA(line) + 1) {
        const char* equals = line;
        while (*equals && *equals != '=') ++equals;
        if (*equals != '=' || !equals[1]) continue;  // an empty value leaves its number unused
        used.insert(std::string(line, equals - line));
    }
    int number = 0;
    while (used.count(std::to_string(number))) ++number;
    char key[16];
    wsprintfA(key, "%i", number);
    WriteValue(record, kRecordFilesSection, key, logCopy);
}

// The setup log's note of a usage count left alone. At the exit step the
// log is already closed; it is opened again for the note.
void NoteForeignCount(LPCSTR path) {
    bool reopened = !SetupLogOpen() && FOpenLogFile(LogPath(), kLogAppend);
    LogSetupMessage(MSG_FOREIGN_USAGE_COUNT, path);
    if (reopened) FCloseLogFile();
}

// Raises the usage count of every path by one (a count that is not a 4-byte
// REG_DWORD is passed over) and records it under UsageCount, the paths of
// each group (a section's shared files) numbered on after the stored Last,
// which then names the group's last entry. The
// section is written once, as one profile write per entry would have left
// it: a write per entry rewrites the whole record each time, which for many
// shared files takes the square of their number.
void RecordSharedFiles(LPCSTR recordPath, const std::vector<std::vector<std::string>>& groups) {
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, kSharedDllsKey)) CreateRegKeyEx(HKEY_LOCAL_MACHINE, kSharedDllsKey);
    RecordSection counts(recordPath, kRecordUsageCountSection);
    int last = static_cast<int>(GetPrivateProfileIntA(kRecordUsageCountSection, kRecordLastKey, -1, recordPath));
    for (const std::vector<std::string>& paths : groups) {
        for (const std::string& path : paths) {
            DWORD count = 0;
            DWORD type = 0;
            DWORD size = 0;
            if (GetRegKeyValueShape(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), &type, &size) != 0) {
                CreateRegKeyValueEx(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), REG_DWORD, &count, sizeof count);
            } else if (type != REG_DWORD || size != sizeof count) {
                // Another product's count in a form of its own: rewritten
                // as a number it would be corrupted. It stays as it is and
                // is not recorded, so the uninstall leaves it (and the
                // file, which counts as used by someone else) alone.
                NoteForeignCount(path.c_str());
                continue;
            } else {
                GetRegKeyValueEx(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), &type, &count, sizeof count);
            }
            ++count;
            SetRegKeyValueEx(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), REG_DWORD, &count, sizeof count);
            counts.Set(std::to_string(++last), path);
        }
        if (!paths.empty()) counts.Set(kRecordLastKey, std::to_string(last));
    }
    // A value that cannot be written ends setup, as for every other record value.
    if (!counts.Save()) ErrorHandler(kErrorSystem);
}

// The sections' shared files while CountSharedFilesInTree walks a tree, in
// the order they are met; null otherwise (a section counted alone records
// its own at once). Every list is read before any count is raised, so a
// failing read leaves no count raised without its entry.
std::vector<std::vector<std::string>>* g_pendingSharedFiles = nullptr;

// Where the setup log is kept after the run: the Windows directory.
std::string LogCopyPath() { return JoinPath(WindowsDirectory(), "stnsetup.log"); }

// The closed setup log copied to the Windows directory and removed.
void CopyTheLog() {
    if (!IsExistingFile(LogPath(), kFileExists)) return;
    char logCopy[kDirectoryFileBufferSize];
    CopyBounded(logCopy, sizeof logCopy, LogCopyPath().c_str());
    CheckedCopyOneFile(LogPath(), logCopy, kCopyOverwrite, kCopyRecord);
    CheckedRemoveFile(LogPath(), kRemoveFilePlain);
}

// A failure after the log was closed: the log (or its copy, when it was
// made already) is opened again so that its last lines say what became of
// the run.
void NoteLateRollBack(int undone) {
    bool reopened = false;
    if (!SetupLogOpen()) {
        std::string log = IsExistingFile(LogPath(), kFileExists) ? std::string(LogPath()) : LogCopyPath();
        if (!IsExistingFile(log.c_str(), kFileExists) || !FOpenLogFile(log.c_str(), kLogAppend)) return;
        reopened = true;
    }
    if (undone >= 0) LogSetupMessage(MSG_RUN_ROLLED_BACK, std::to_string(undone).c_str());
    LogRunEnd();
    if (reopened) FCloseLogFile();
}

}  // namespace

void InstallRecordPath(LPSTR out, int size) {
    FormatBounded(out, size, "%s%s", ProductWindowsDirectory(), kRecordFileName);
}

void RecordTargetDirectory(LPCSTR networkDirectory, LPSTR out, int size) {
    // Kept even when not writable: a read-only server share is the normal case.
    if (IsUsableNetworkDirectory(networkDirectory)) {
        CopyBounded(out, size, networkDirectory);
        return;
    }
    char windows[MAX_PATH];
    WindowsDirectoryWithDrive(windows, sizeof windows);
    FormatBounded(out, size, "%c:\\", windows[0]);
}

int RollBackInterruptedRun() {
    char journal[MAX_PATH + 16];
    JournalPath(journal, sizeof journal);
    g_interruptedRunUndone = RollBackJournalFile(journal);
    if (g_interruptedRunUndone >= 0) {
        char text[kMessageBufferSize];
        FormatSetupMessage(text, sizeof text, MSG_INTERRUPTED_RUN_ROLLED_BACK,
                           std::to_string(g_interruptedRunUndone).c_str());
        unattended::WriteToLogSwitchFile(std::string(text) + "\r\n");
        unattended::SetReportValue("RolledBackInterruptedRun", std::to_string(g_interruptedRunUndone));
    }
    return g_interruptedRunUndone;
}

void LogInterruptedRunRollBack() {
    if (g_interruptedRunUndone >= 0) {
        LogSetupMessage(MSG_INTERRUPTED_RUN_ROLLED_BACK, std::to_string(g_interruptedRunUndone).c_str());
    }
}

bool BeginInstallJournal() {
    char journal[MAX_PATH + 16];
    JournalPath(journal, sizeof journal);
    char folder[MAX_PATH + 16];
    FormatBounded(folder, sizeof folder, "%s%s", ProductWindowsDirectory(), kJournalFolderName);
    // The product's directory, when it is not there yet, is the run's first
    // change: made (recorded for the uninstall, as the run's other new
    // directories are) before the journal that undoes it.
    std::string directory = ProductWindowsDirectory();
    while (directory.size() > 3 && directory.back() == '\\') directory.pop_back();
    bool made = false;
    if (!FDirExists(directory.c_str())) {
        if (!FCreateDir(directory.c_str(), kCreateDirRecord)) return false;
        made = true;
    }
    return BeginJournal(journal, folder, made ? directory.c_str() : nullptr);
}

void FinishInstallRecord() {
    if (g_exitStepDone) {
        // A failure inside the exit step: the run did not complete. The log
        // is closed by then; it is opened again for the rollback and the
        // run's real end, then copied as at any other end.
        NoteLateRollBack(RollBackRunJournal());
        CopyTheLog();
        ExitSetup();
    }
    g_exitStepDone = true;
    // Only the completion reaches the exit step outside the error handler.
    int undone = -1;
    if (ErrorHandlerRunning() && JournalActive()) undone = RollBackRunJournal();
    WriteSetupLogBlank();
    if (undone >= 0) LogSetupMessage(MSG_RUN_ROLLED_BACK, std::to_string(undone).c_str());
    WriteSetupLog(SetupMessage(MSG_CLOSING_LOG));
    LogRunEnd();  // the last line of whichever log is open (the uninstall's too)
    if (SetupLogOpen()) CloseSetupLog();

    // The record is written under a name of its own (from the record there,
    // which it adds to), listing the log copy to come, and moved into place
    // once whole. It comes before the log copy: a failure of the record
    // still reaches the log, and a failure of the log copy undoes the run
    // with its record.
    if (CopyPassedFlag() && undone < 0) {
        char record[MAX_PATH + 16];
        InstallRecordPath(record, sizeof record);
        char pending[MAX_PATH + 16];
        FormatBounded(pending, sizeof pending, "%s%s", ProductWindowsDirectory(), kRecordNewFileName);
        DeleteFileA(pending);
        JournalNewFile(pending);  // a kill while it is written leaves none behind
        if (IsExistingFile(record, kFileExists) && !CopyFileA(record, pending, FALSE)) ErrorHandler(kErrorSystem);
        WriteInstallRecord(pending);
        if (IsExistingFile(LogPath(), kFileExists)) {
            ListLogCopy(pending, LogCopyPath().c_str());
            WritePrivateProfileStringA(nullptr, nullptr, nullptr, pending);  // flush the profile cache
        }
        JournalFileContents(record);
        if (!MoveFileExA(pending, record, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            unattended::NoteFailedOperation("MoveFileEx: install record", GetLastError());
            ErrorHandler(kErrorSystem);
        }
    }
    CopyTheLog();
    EndJournal();
    ExitSetup();
}

void WriteInstallRecord(LPCSTR recordPath) {
    CheckedStoreUninstallData(recordPath);

    // The network directory itself stays as the driver set it. Each section
    // is written once: a profile write rewrites the whole record.
    char target[MAX_PATH + 1];
    RecordTargetDirectory(NetworkDirectory(), target, sizeof target);
    RecordSection info(recordPath, kRecordInfoSection);
    info.Set(kRecordTargetDirKey, target);
    info.Set(kRecordNetworkInstallKey, SettingNetworkInstall() ? "1" : "0");
    const std::pair<LPCSTR, LPCSTR> symbols[] = {
        {kRecordSourceDirKey, "STF_SRCDIR"}, {kRecordEngineDirKey, "BDEPROGDIR"}, {kRecordEngineConfigDirKey, "BDECONFDIR"}};
    for (const auto& symbol : symbols) {
        char value[kValueSize];
        CheckedGetSymbolValue(symbol.second, value, sizeof value);
        info.Set(symbol.first, value);
    }
    // A record value that cannot be written ends setup, as WriteValue's do.
    if (!info.Save()) ErrorHandler(kErrorSystem);

    // Over all runs of the record: a key once installed stays so, and the
    // runs that raised counts are counted (raised_counts.h).
    std::vector<SectionState> states;
    for (LPCSTR key : kRecordSectionInstalledKeys) states.push_back({key, SpecialKeyState(key) != 0});
    if (!RecordSectionStates(recordPath, states)) ErrorHandler(kErrorSystem);

    CountSharedFilesInTree(recordPath, SectionTreeRoot());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, recordPath);  // flush the profile cache
}

void CountSharedFilesInTree(LPCSTR recordPath, const SectionNode* node) {
    if (!node || node->state == BST_UNCHECKED) return;
    if (!g_pendingSharedFiles) {  // the whole tree's entries, written once
        std::vector<std::vector<std::string>> groups;
        g_pendingSharedFiles = &groups;
        CountSharedFilesInTree(recordPath, node);
        g_pendingSharedFiles = nullptr;
        RecordSharedFiles(recordPath, groups);
        return;
    }
    for (const SectionNode* child = node->firstChild; child; child = child->nextSibling) {
        if (child->state != BST_UNCHECKED) CountSharedFilesInTree(recordPath, child);
    }
    if (!node->sectionActive || !IsWorkstationClass(node->name)) return;

    char section[kSectionPathSize];
    GetSectionPath(node, section, sizeof section);
    char target[kValueSize];
    CbGetSymbolValue("TARGETDIR", target, sizeof target);
    LPCSTR destination = GetDestinationDir(node, target);
    if (!destination) return;
    char directory[kValueSize];
    CopyBounded(directory, sizeof directory, destination);
    CountSharedFilesOfSection(recordPath, section, directory);
}

void CountSharedFilesOfSection(LPCSTR recordPath, LPCSTR sectionPath, LPCSTR destinationDirectory) {
    CheckedMakeListInfSectionField(kListSymbol, sectionPath);
    unsigned length = UsGetListLength(kListSymbol);

    std::vector<std::string> paths;
    for (unsigned index = 1; index <= length; ++index) {
        char item[kValueSize];
        CheckedGetListItem(kListSymbol, index, item, sizeof item);
        LPCSTR file = item;
        if (lstrcmpA(item, kPrintEngineFirstPiece) == 0) {
            file = kPrintEngineLibrary;
        } else if (StemIs(item, kPrintEngineStem)) {
            continue;
        }
        char path[kValueSize];
        if (!FormatBounded(path, sizeof path, "%s%s", destinationDirectory, file)) {
            ShowBufferOverflowBox();
            ErrorHandler(kErrorSystem);
        }
        paths.push_back(path);
    }
    if (g_pendingSharedFiles) {
        g_pendingSharedFiles->push_back(std::move(paths));
        return;
    }
    RecordSharedFiles(recordPath, {paths});
}

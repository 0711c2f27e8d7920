// The uninstaller: the question, the record check, then the removal in a
// fixed order: registrations while their files still exist, the product's
// files, the shared files with the user's consent, the engine's own data,
// shortcuts and group folders, directories and the record.
#include "uninstall/uninstaller.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/unattended/answers.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/limits.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/start_menu_folder.h"
#include "engine/text.h"
#include "engine/well_known_keys.h"
#include "product/count_release.h"
#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "registration/chart_server.h"
#include "registration/product_document_types.h"
#include "registration/odbc_config.h"
#include "registration/ole_registration.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"
#include "sysfiles/bde_config.h"
#include "uninstall/record_format.h"
#include "uninstall/raised_counts.h"
#include "uninstall/record_reader.h"
#include "uninstall/removal_window.h"
#include "uninstall/uninstall_entry.h"
#include "uninstall/uninstall_progress.h"

namespace {

// YnrcRemoveFile's mode for a shortcut.
const int kRemoveShortcutMode = 256;

bool Contains(const std::string& text, const std::string& part) {
    // An empty directory (a record without the database engine's) holds
    // nothing; taken literally it would protect every file.
    return !part.empty() && text.find(part) != std::string::npos;
}

int ReadRecordInt(LPCSTR recordPath, LPCSTR section, LPCSTR key) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, 0, recordPath));
}

// The special key's state as the record's SectionInstalled section holds it.
bool WasInstalled(LPCSTR recordPath, LPCSTR specialKey) {
    return ReadRecordInt(recordPath, kRecordSectionInstalledSection, specialKey) != 0;
}

void DeleteSharedValue(LPCSTR path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, path);
    RegCloseKey(key);
}

void StoreSharedCount(LPCSTR path, DWORD count) {
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, REG_DWORD, &count, sizeof count);
}

// The path with every link on it resolved, as the system reports it for an
// open handle; empty where the system cannot tell (before Windows Vista
// there is no such call, nor links to files).
std::string FinalPath(LPCSTR path) {
    using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPSTR, DWORD, DWORD);
    static const FinalPathFunction finalPath = reinterpret_cast<FinalPathFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetFinalPathNameByHandleA")));
    if (!finalPath) return std::string();
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    char out[2 * kLongPathBufferSize];
    DWORD length = finalPath(file, out, sizeof out, 0);
    CloseHandle(file);
    if (length == 0 || length >= sizeof out) return std::string();
    return std::string(out, length);
}

// The files the last RunUninstall removed and kept, by their paths in upper
// case: the file pass passes over the shared files in the Windows directory,
// which the shared-file pass then removes or keeps, and each file counts once.
struct FileFates {
    std::set<std::string> removed;
    std::set<std::string> kept;
    unsigned long countsLowered = 0;
    std::map<std::string, int> releases;  // shared-file releases so far, by upper-cased path
};
FileFates g_fates;
UninstallCounts g_counts;

std::string Decimal(unsigned long number) { return std::to_string(number); }

void NoteRemoved(const std::string& path) {
    std::string upper = UpperCase(path);
    g_fates.kept.erase(upper);
    g_fates.removed.insert(upper);
}

void NoteKept(const std::string& path) {
    std::string upper = UpperCase(path);
    if (!g_fates.removed.count(upper)) g_fates.kept.insert(upper);
}

// Deletes a file the uninstall removes and logs what became of it; a file
// that was not there any more is neither removed nor kept.
void DeleteLoggedFile(const std::string& path) {
    if (DeleteFileA(path.c_str())) {
        LogSetupMessage(MSG_UNINSTALL_LOG_FILE_REMOVED, path.c_str());
        NoteRemoved(path);
        return;
    }
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        LogSetupMessage(MSG_UNINSTALL_LOG_FILE_ABSENT, path.c_str());
        return;
    }
    LogSetupMessage(MSG_UNINSTALL_LOG_FILE_FAILED, path.c_str(), Decimal(error).c_str());
    NoteKept(path);
}

// A shared file whose last user the uninstall was: deleted, or, when an
// interrupted uninstall decided over it (again), found gone already.
void DeleteLoggedSharedFile(LPCSTR path, bool again) {
    if (DeleteFileA(path)) {
        LogSetupMessage(MSG_UNINSTALL_LOG_SHARED_REMOVED, path);
        NoteRemoved(path);
        return;
    }
    DWORD error = GetLastError();
    if (again && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
        LogSetupMessage(MSG_UNINSTALL_LOG_FILE_ABSENT, path);
        return;
    }
    LogSetupMessage(MSG_UNINSTALL_LOG_FILE_FAILED, path, Decimal(error).c_str());
    NoteKept(path);
}

// A directory the uninstall removes when it is empty, logged either way.
void RemoveLoggedDirectory(const std::string& directory) {
    if (RemoveDirectoryA(directory.c_str())) {
        LogSetupMessage(MSG_UNINSTALL_LOG_DIR_REMOVED, directory.c_str());
        return;
    }
    DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        LogSetupMessage(MSG_UNINSTALL_LOG_FILE_ABSENT, directory.c_str());
    } else {
        LogSetupMessage(MSG_UNINSTALL_LOG_DIR_KEPT, directory.c_str(), Decimal(error).c_str());
    }
}

}  // namespace

const char kUninstallLogName[] = "stnunins.log";

const UninstallCounts& LastUninstallCounts() {
    g_counts.filesRemoved = static_cast<unsigned long>(g_fates.removed.size());
    g_counts.filesKept = static_cast<unsigned long>(g_fates.kept.size());
    g_counts.countsLowered = g_fates.countsLowered;
    return g_counts;
}

bool IsInstallRecord(LPCSTR recordPath) {
    if (!recordPath || !recordPath[0] || !IsExistingFile(recordPath, kFileExists)) return false;
    char names[64];
    return GetPrivateProfileStringA(kRecordInfoSection, nullptr, "", names, sizeof names, recordPath) > 0;
}

static INT_PTR DeleteSharedFileDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK DeleteSharedFileDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("DeleteSharedFileDlgProc", DeleteSharedFileDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR DeleteSharedFileDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dialog);
        SetDlgItemTextA(dialog, IDC_SHARED_FILE_QUESTION, reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_COMMAND:
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

int ReleaseSharedFile(LPCSTR path, SharedFileAnswer* answerMemory) {
    // The how-manieth release of this file in the uninstall (a file listed
    // twice is released twice): what an interrupted run journalled about it
    // is found by it.
    int occurrence = ++g_fates.releases[UpperCase(path)];
    const std::string countName = std::string(kSharedDllsKey) + "|" + path;
    DWORD count = 0;
    DWORD type = 0;
    DWORD size = 0;
    INT_PTR result = 0;
    const UninstallProgress::Answer* earlier = EarlierSharedFileAnswer(path, occurrence);
    if (earlier) {
        // Decided before the interruption: acted on again, not asked again.
        // The answer-file entry that answered it then is passed over.
        if (earlier->asked) answers::TakeDialogEntry(IDD_DELETE_SHARED_FILE, nullptr);
        LogSetupMessage(MSG_UNINSTALL_LOG_DECIDED_BEFORE, path);
        result = earlier->answer;
        if (GetRegKeyValueShape(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, &type, &size) == 0 && type == REG_DWORD &&
            size == sizeof count) {
            GetRegKeyValueEx(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, &type, &count, sizeof count);
        }
    } else {
        // A count in a form of another product's (not a 4-byte REG_DWORD) is
        // not ours to lower, and its file counts as used.
        if (GetRegKeyValueShape(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, &type, &size) != 0 || type != REG_DWORD ||
            size != sizeof count) {
            LogSetupMessage(MSG_UNINSTALL_LOG_COUNT_FOREIGN, path);
            NoteKept(path);
            return 1;
        }
        GetRegKeyValueEx(HKEY_LOCAL_MACHINE, kSharedDllsKey, path, &type, &count, sizeof count);

        // A stored 0 is a last user too.
        DWORD lowered = count > 0 ? count - 1 : 0;
        if (lowered > 0) {
            if (!MayLowerCountOccurrence(countName, occurrence, count)) {
                LogSetupMessage(MSG_UNINSTALL_LOG_COUNT_DONE_BEFORE, countName.c_str());
                NoteKept(path);
                return 1;
            }
            StoreSharedCount(path, lowered);
            LogSetupMessage(MSG_UNINSTALL_LOG_COUNT_LOWERED, path, Decimal(lowered).c_str());
            ++g_fates.countsLowered;
            NoteKept(path);
            return 1;
        }

        bool asked = false;
        if (*answerMemory == kAnswerNoToAll) {
            result = IDC_DELETE_NO_TO_ALL;
        } else if (*answerMemory == kAnswerYesToAll) {
            result = IDC_DELETE_YES_TO_ALL;
        } else {
            asked = true;
            // A silent run's "&Yes" needs no window per file; an answer-file
            // entry for the question still gets the dialog.
            result = answers::AnswerUnseenByDefault(IDD_DELETE_SHARED_FILE, IDC_DELETE_YES);
            if (result == 0) {
                char question[kMessageBufferSize];
                FormatSetupMessage(question, sizeof question, MSG_DELETE_SHARED_FILE, path);
                result = DoModalDialog(SetupInstance(), IDD_DELETE_SHARED_FILE, HwndFrame(), DeleteSharedFileDlgProc,
                                       reinterpret_cast<LPARAM>(question));
            }
        }
        // The answer is journalled before it is acted on; Cancel and a
        // dialog that could not be shown change nothing.
        if (result == IDC_DELETE_YES || result == IDC_DELETE_YES_TO_ALL || result == IDC_DELETE_NO ||
            result == IDC_DELETE_NO_TO_ALL) {
            NoteSharedFileAnswer(path, occurrence, static_cast<int>(result), asked);
        }
    }

    switch (result) {
    case IDC_DELETE_YES_TO_ALL:
        *answerMemory = kAnswerYesToAll;
        [[fallthrough]];
    case IDC_DELETE_YES:
        DeleteSharedValue(path);
        if (count > 0) ++g_fates.countsLowered;
        DeleteLoggedSharedFile(path, earlier != nullptr);
        return 1;
    case IDC_DELETE_NO_TO_ALL:
        *answerMemory = kAnswerNoToAll;
        [[fallthrough]];
    case IDC_DELETE_NO:
        StoreSharedCount(path, 0);
        if (count > 0) ++g_fates.countsLowered;
        LogSetupMessage(MSG_UNINSTALL_LOG_SHARED_KEPT, path);
        NoteKept(path);
        return 1;
    case IDC_DELETE_CANCEL:
        LogSetupMessage(MSG_UNINSTALL_LOG_SHARED_CANCEL, path);
        return 0;
    default:
        return 1;  // the dialog could not be shown
    }
}

void DeleteCompanionFile(LPCSTR path) {
    if (!path) return;
    std::string file = path;
    size_t dot = file.find_last_of('.');
    size_t slash = file.find_last_of("\\/:");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return;
    std::string extension = file.substr(dot);
    const char* companion = nullptr;
    if (lstrcmpiA(extension.c_str(), ".HLP") == 0) companion = ".GID";
    if (lstrcmpiA(extension.c_str(), ".TTF") == 0) companion = ".FOT";
    if (!companion) return;
    DeleteFileA((file.substr(0, dot) + companion).c_str());
}

void DeleteRecordFiles(LPCSTR recordPath, LPCSTR idapiDir) {
    const std::string windows = UpperCase(WindowsDirectory());
    const std::string engineDir = UpperCase(idapiDir ? idapiDir : "");
    RecordSection files(recordPath, kRecordFilesSection);

    // Only a full path of a file that can exist is ours to delete; anything
    // else (a relative name, a text longer than a path) would name a file
    // relative to the current directory or be cut into another one.
    auto deletable = [&](const std::string& upper, const std::string& entry) {
        return !Contains(upper, windows) && !Contains(upper, engineDir) && !IsOverlongEntry(entry) &&
               FValidPath(entry.c_str());
    };
    std::string filler;
    for (const std::string& entry : files.Entries()) {
        if (deletable(UpperCase(entry), entry)) {
            filler = entry;
            break;
        }
    }
    for (size_t number = 0; number < files.Entries().size(); ++number) {
        std::string entry = files.Entries()[number];
        std::string upper = UpperCase(entry);
        if (!deletable(upper, entry)) {
            UINT why = Contains(upper, windows)     ? MSG_UNINSTALL_LOG_KEPT_WINDOWS
                       : Contains(upper, engineDir) ? MSG_UNINSTALL_LOG_KEPT_ENGINE
                                                    : MSG_UNINSTALL_LOG_KEPT_NOT_A_PATH;
            LogSetupMessage(why, IsOverlongEntry(entry) ? entry.substr(0, MAX_PATH).c_str() : entry.c_str());
            if (why != MSG_UNINSTALL_LOG_KEPT_NOT_A_PATH) NoteKept(entry);
            files.Replace(number, filler);
            continue;
        }
        DeleteLoggedFile(entry);
        DeleteCompanionFile(entry.c_str());
    }
    files.Save();
}

void RemoveGroupItems(LPCSTR recordPath) {
    std::string programs = StartMenuProgramsFolder();
    if (programs.empty()) return;
    RecordSection items(recordPath, kRecordItemsSection);
    for (const std::string& item : items.Entries()) {
        size_t comma = item.find(',');
        if (comma == std::string::npos) continue;
        std::string group = item.substr(0, comma);
        std::string name = item.substr(comma + 1);
        size_t next = name.find(',');
        if (next != std::string::npos) name.resize(next);
        if (!IsPlainName(group) || !IsPlainName(name)) continue;
        std::string link = JoinDirectory(programs.c_str(), group + "\\" + name + ".lnk");
        if (link.size() >= MAX_PATH) continue;
        CheckedRemoveFile(link.c_str(), kRemoveShortcutMode);
    }
}

void RemoveGroupFolders(LPCSTR recordPath) {
    std::string programs = StartMenuProgramsFolder();
    if (programs.empty()) return;
    RecordSection groups(recordPath, kRecordGroupsSection);
    for (const std::string& group : groups.Entries()) {
        if (!IsPlainName(group)) continue;
        std::string folder = JoinDirectory(programs.c_str(), group + "\\");
        if (folder.size() >= MAX_PATH) continue;
        DeleteFolderTree(folder.c_str());
    }
}

void DeleteFolderTree(LPCSTR folder) {
    if (!folder || !folder[0]) return;
    std::string base = folder;
    // A link (a junction, a symbolic link, any reparse point) leads out of
    // the folder: it is left where it is, neither followed nor removed, for
    // removing one can reach what it names (under Wine a deleted link to a
    // file takes the file, a removed link to a folder the folder).
    std::string self = base;
    while (self.size() > 3 && self.back() == '\\') self.pop_back();
    DWORD attributes = GetFileAttributesA(self.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    // A link that the system does not mark (Wine's links to files) shows
    // where it leads by its final path: an entry whose final path is not
    // the folder's own followed by its name is a link out.
    std::string selfFinal = FinalPath(self.c_str());
    if (!selfFinal.empty() && selfFinal.back() != '\\') selfFinal += '\\';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((base + "*.*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string path = base + found.cFileName;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (!selfFinal.empty() && found.cFileName[0] != '.' &&
                lstrcmpiA(FinalPath(path.c_str()).c_str(), (selfFinal + found.cFileName).c_str()) != 0) {
                continue;
            }
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                DeleteFileA(path.c_str());
            } else if (found.cFileName[0] != '.') {
                DeleteFolderTree((path + "\\").c_str());
            }
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder);
}

namespace {

// The directories, then the record and the uninstall's progress beside it,
// then the directory that held them when it was one of the directories.
void RemoveDirectoriesAndRecord(const std::vector<std::string>& directories, LPCSTR recordPath) {
    SetCurrentDirectoryA(WindowsDirectory());
    std::string record = UpperCase(recordPath ? recordPath : "");
    std::string holder;
    for (const std::string& entry : directories) {
        if (Contains(record, UpperCase(entry))) holder = entry;
        RemoveLoggedDirectory(entry);
    }
    if (DeleteFileA(recordPath)) LogSetupMessage(MSG_UNINSTALL_LOG_RECORD_REMOVED, recordPath);
    EndUninstallProgress();
    if (!holder.empty()) RemoveLoggedDirectory(holder);
}

}  // namespace

void RemoveRecordDirs(LPCSTR recordPath) {
    RecordSection dirs(recordPath, kRecordDirsSection);
    std::vector<std::string> directories;
    for (const std::string& entry : dirs.Entries()) {
        if (IsOverlongEntry(entry) || !FValidPath(entry.c_str())) continue;
        directories.push_back(entry);
    }
    // Journalled before the record goes: a run killed after it finishes
    // this step from its progress file alone.
    for (const std::string& directory : directories) NoteRemovedDirectory(directory);
    RemoveDirectoriesAndRecord(directories, recordPath);
}

void ReleaseRecordSharedFiles(LPCSTR recordPath) {
    SharedFileAnswer answer = kAnswerNone;
    RecordSection shared(recordPath, kRecordUsageCountSection);
    for (const std::string& entry : shared.Entries()) {
        // A text longer than a path was not counted by setup: cut short, it
        // could name another product's file. Nor was a name that is not a
        // full path: it would reach a file of the current directory.
        if (IsOverlongEntry(entry) || !FValidPath(entry.c_str())) continue;
        if (!ReleaseSharedFile(entry.c_str(), &answer)) break;
    }
}

void ReadRecordLocation(LPCSTR recordPath, LPSTR targetDir, int size, int* networkInstall) {
    if (size > 0) targetDir[0] = '\0';
    *networkInstall = 0;
    if (!recordPath || !recordPath[0]) return;
    ReadRecordInfo(recordPath, kRecordTargetDirKey, targetDir, size);
    *networkInstall = ReadRecordInt(recordPath, kRecordInfoSection, kRecordNetworkInstallKey);
}

namespace {

// Logs the step and tells whether it is to run: a step an interrupted
// uninstall finished is passed over.
bool BeginStep(UninstallStep step, UINT message) {
    LogSetupMessage(message);
    if (!StepFinishedBefore(step)) return true;
    LogSetupMessage(MSG_UNINSTALL_LOG_STEP_DONE_BEFORE);
    return false;
}

void SayRemoved(LPCSTR title) {
    const UninstallCounts& counts = LastUninstallCounts();
    LogSetupMessage(MSG_UNINSTALL_LOG_COUNTS, Decimal(counts.filesRemoved).c_str(), Decimal(counts.filesKept).c_str(),
                    Decimal(counts.countsLowered).c_str());
    LogSetupMessage(MSG_UNINSTALL_LOG_DONE);

    char done[kTextBufferSize];
    FormatSetupMessage(done, sizeof done, MSG_UNINSTALL_DONE);
    DoMsgBox(done, title, MB_OK | MB_ICONEXCLAMATION);
}

// An uninstall killed after it deleted the record left its progress with
// the directories it was removing: they go now, and the progress with them.
// The gate of the counts the registrations' releases lower.
bool MayLowerRegisteredCount(LPCSTR name, unsigned long present) {
    if (MayLowerJournalledCount(name, present)) return true;
    LogSetupMessage(MSG_UNINSTALL_LOG_COUNT_DONE_BEFORE, name);
    return false;
}

bool FinishWithoutRecord(LPCSTR recordPath) {
    std::string progressPath = UninstallProgressPath(recordPath);
    UninstallProgress progress = ReadUninstallProgress(progressPath.c_str());
    if (!progress.found || progress.directories.empty()) return false;
    LogSetupMessage(MSG_UNINSTALL_LOG_RESUMED, progressPath.c_str());
    BeginUninstallProgress(recordPath);
    std::unique_ptr<RemovalWindow> working(new RemovalWindow);
    LogSetupMessage(MSG_UNINSTALL_LOG_DIRECTORIES);
    RemoveDirectoriesAndRecord(progress.directories, recordPath);
    return true;
}

}  // namespace

UninstallResult RunUninstall(LPCSTR recordPath, int mode) {
    char title[kTextBufferSize];
    char question[kTextBufferSize];
    FormatSetupMessage(title, sizeof title, MSG_UNINSTALLER_TITLE);
    FormatSetupMessage(question, sizeof question, MSG_CONFIRM_UNINSTALL);
    g_fates = FileFates();
    LogSetupMessage(MSG_UNINSTALL_LOG_START, recordPath);
    // Asked again after an interruption: the question changes nothing, and
    // no shared file is asked about twice.
    if (DoMsgBox(question, title, MB_YESNO) != IDYES) {
        LogSetupMessage(MSG_UNINSTALL_LOG_DECLINED);
        return UninstallResult::kDeclined;
    }

    // A missing or foreign record would otherwise read as empty and the run
    // would still remove registrations and say the product was removed.
    if (!IsInstallRecord(recordPath)) {
        if (FinishWithoutRecord(recordPath)) {
            SayRemoved(title);
            return UninstallResult::kRemoved;
        }
        char text[kMessageBufferSize];
        FormatSetupMessage(text, sizeof text, MSG_NOT_AN_INSTALL_RECORD, recordPath);
        FWriteToLogFile((std::string("Error:  ") + text).c_str(), kLogLineEnd);
        DoMsgBox(text, title, MB_OK | MB_ICONSTOP);
        return UninstallResult::kNotARecord;
    }

    // Every count lowered from here on is journalled first; an uninstall
    // of this record that was killed goes on where it stopped.
    if (BeginUninstallProgress(recordPath)) {
        LogSetupMessage(MSG_UNINSTALL_LOG_RESUMED, UninstallProgressPath(recordPath).c_str());
    }
    SetCountReleaseGate(MayLowerRegisteredCount);

    std::unique_ptr<RemovalWindow> working(new RemovalWindow);
    char targetDir[kLongPathBufferSize];
    ReadRecordInfo(recordPath, kRecordTargetDirKey, targetDir, sizeof targetDir);

    // Registrations go first, while the registered files still exist.
    if (BeginStep(UninstallStep::kRegistrations, MSG_UNINSTALL_LOG_REGISTRATIONS)) {
        // The data-access libraries, whatever the record says was installed.
        for (LPCSTR library : kDataAccessLibraries) UnregisterSharedLibrary(library);
        if (WasInstalled(recordPath, kInstalledReportControl)) UnregisterReportControl();
        // Released once for every run of the record that raised them.
        for (int run = RecordedRaises(recordPath, kInstalledOdbc); run > 0; --run) RemoveODBCComponents(targetDir);
        for (int run = RecordedRaises(recordPath, kInstalledDatabaseEngine); run > 0; --run) UpdateBDEUseCount(false);
        RemoveProductDocumentTypes();  // with the Access-extension key
        // Every installation registered the chart server when the server had
        // one, whatever its Charts section; what still names ours goes.
        RemoveChartServer();
        NoteStepFinished(UninstallStep::kRegistrations);
    }

    char idapiDir[kLongPathBufferSize];
    ReadRecordInfo(recordPath, kRecordEngineDirKey, idapiDir, sizeof idapiDir);
    if (BeginStep(UninstallStep::kFiles, MSG_UNINSTALL_LOG_FILES)) {
        DeleteRecordFiles(recordPath, idapiDir);
        NoteStepFinished(UninstallStep::kFiles);
    }
    working.reset();  // the shared-file questions (dialog 900) come alone

    if (BeginStep(UninstallStep::kSharedFiles, MSG_UNINSTALL_LOG_SHARED)) {
        ReleaseRecordSharedFiles(recordPath);
        NoteStepFinished(UninstallStep::kSharedFiles);
    }

    working.reset(new RemovalWindow);
    if (BeginStep(UninstallStep::kGroup, MSG_UNINSTALL_LOG_ENTRY)) {
        RemoveUninstallKey();
        FUninstall(recordPath, mode);
        if (IsWindows95()) {
            RemoveGroupItems(recordPath);
            RemoveGroupFolders(recordPath);
        }
        NoteStepFinished(UninstallStep::kGroup);
    }
    LogSetupMessage(MSG_UNINSTALL_LOG_DIRECTORIES);
    RemoveRecordDirs(recordPath);  // and the progress with the record
    SetCountReleaseGate(nullptr);
    working.reset();
    SayRemoved(title);
    return UninstallResult::kRemoved;
}

// The copy list: files of INF sections queued with their source and target
// directories, then copied in the order they were added.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/copy_progress_internal.h"
#include "engine/detection_internal.h"
#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/file_changes_internal.h"
#include "engine/inf_internal.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "engine/unattended/answers.h"
#include "engine/uninstall_data_internal.h"

using engine_internal::CopyOutcome;
using engine_internal::InfFile;
using engine_internal::InfLine;
using engine_internal::InfSectionLines;
using engine_internal::InfText;

namespace {

const char kErrorCaption[] = "Setup Error";
const UINT kErrorFlags = MB_ABORTRETRYIGNORE | MB_ICONSTOP;
const size_t kFileNameField = 1;

struct CopyEntry {
    std::string sourceDirectory;
    std::string targetDirectory;
    std::string file;
};

// What the list holds until the copy: a whole section of an INF, or one
// keyed line, with its directories. The INF is held with the list, so the
// list stays whole when another INF is opened; nothing is kept per file.
struct QueuedLines {
    uint32_t inf;          // in CopyListData::infs
    int section;           // the section's lines; -1 for the one line below
    InfLine line;
    uint32_t directories;  // in CopyListData::directories
};

struct DirectoryPair {
    std::string source;
    std::string target;
};

struct CopyListData {
    std::vector<std::shared_ptr<const InfFile>> infs;
    std::vector<QueuedLines> queued;
    std::vector<DirectoryPair> directories;
    std::unordered_map<std::string, uint32_t> directoryNumbers;  // by source, '\0', target
    // The upper-cased target paths of the files, each with the source of the
    // first file copied to it, made when first asked for and forgotten when
    // the list changes.
    std::unordered_map<std::string, std::string> targets;
    bool targetsKnown = false;
    // Upper-cased targets that the copy leaves as they are.
    std::unordered_set<std::string> left;
};

CopyListData& CopyList() {
    static CopyListData data;
    return data;
}

CopyProgressHooks& Progress() {
    static CopyProgressHooks hooks = copy_gauge::Hooks();
    return hooks;
}

// The file name of a line; false when it has none.
bool FileNameOf(const InfLine& line, InfText* name) { return line.Field(kFileNameField, name) && !name->empty(); }

// Queues the lines (a section, or the one line) with their directories.
// A run of sections adds one pair of directories for many of them: the
// pair is looked up, and stored once.
void Queue(const std::shared_ptr<const InfFile>& inf, int section, const InfLine& line, LPCSTR source,
           LPCSTR target) {
    CopyListData& list = CopyList();
    if (list.infs.empty() || list.infs.back() != inf) list.infs.push_back(inf);
    static std::string key;  // keeps its room from call to call
    key.assign(source ? source : "");
    key.push_back('\0');
    key.append(target ? target : "");
    auto known = list.directoryNumbers.find(key);
    uint32_t directories = 0;
    if (known != list.directoryNumbers.end()) {
        directories = known->second;
    } else {
        directories = static_cast<uint32_t>(list.directories.size());
        list.directories.push_back({source ? source : "", target ? target : ""});
        list.directoryNumbers.emplace(key, directories);
    }
    list.queued.push_back({static_cast<uint32_t>(list.infs.size() - 1), section, line, directories});
    list.targetsKnown = false;
}

// The files of the list, in the order they were added.
std::vector<CopyEntry> QueuedFiles() {
    const CopyListData& list = CopyList();
    std::vector<CopyEntry> entries;
    for (const QueuedLines& queued : list.queued) {
        const DirectoryPair& directories = list.directories[queued.directories];
        InfText name;
        if (queued.section < 0) {
            if (FileNameOf(queued.line, &name)) entries.push_back({directories.source, directories.target, name.ToString()});
            continue;
        }
        InfSectionLines lines = list.infs[queued.inf]->Lines(queued.section);
        InfLine line;
        while (lines.Next(&line)) {
            if (FileNameOf(line, &name)) entries.push_back({directories.source, directories.target, name.ToString()});
        }
    }
    return entries;
}

// The sizes of the files of source directories, each directory read once
// (one enumeration rather than one search per file).
class SourceSizes {
public:
    DWORDLONG Of(const std::string& directory, const std::string& file) {
        std::string key = UpperCase(directory);
        auto known = directories_.find(key);
        if (known == directories_.end()) known = directories_.emplace(key, Read(directory)).first;
        auto size = known->second.find(UpperCase(file));
        if (size != known->second.end()) return size->second;
        // A name with a directory part, or one the listing spells otherwise.
        return SizeOf(JoinDirectory(directory.c_str(), file));
    }

private:
    static std::unordered_map<std::string, DWORDLONG> Read(const std::string& directory) {
        std::unordered_map<std::string, DWORDLONG> sizes;
        WIN32_FIND_DATAA data;
        HANDLE search = FindFirstFileA(JoinDirectory(directory.c_str(), "*").c_str(), &data);
        if (search == INVALID_HANDLE_VALUE) return sizes;
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            sizes[UpperCase(data.cFileName)] = (static_cast<DWORDLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        } while (FindNextFileA(search, &data));
        FindClose(search);
        return sizes;
    }
    static DWORDLONG SizeOf(const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
        return (static_cast<DWORDLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    std::unordered_map<std::string, std::unordered_map<std::string, DWORDLONG>> directories_;
};

// What the user chose when a file could not be copied.
int AskAboutFailure(CopyOutcome outcome, const std::string& source, const std::string& target) {
    std::string text = outcome == CopyOutcome::kSourceMissing
                           ? "Setup cannot find the file " + source + "."
                           : "Setup cannot copy the file " + source + " to " + target + ".";
    return DoMsgBox(text.c_str(), kErrorCaption, kErrorFlags);
}

// The copy of one file tells the gauge how far the whole copy is.
struct FileProgress {
    const CopyProgressHooks* hooks;
    LPCSTR file;
    DWORDLONG doneBefore;
};

bool ReportBytes(DWORDLONG copied, void* context) {
    const FileProgress* file = static_cast<const FileProgress*>(context);
    return !file->hooks->progress || file->hooks->progress(file->file, file->doneBefore + copied);
}

void Log(const std::string& line) {
    FWriteToLogFile(line.c_str(), 1);  // a closed log takes nothing
}

}  // namespace

namespace engine_internal {

void ResetCopyListData() { CopyList() = CopyListData(); }

}  // namespace engine_internal

void SetCopyProgressHooks(const CopyProgressHooks* hooks) {
    Progress() = hooks ? *hooks : copy_gauge::Hooks();
}

void ResetCopyList() {
    CopyListData& list = CopyList();
    list.infs.clear();
    list.queued.clear();
    list.directories.clear();
    list.directoryNumbers.clear();
    list.targets.clear();
    list.targetsKnown = false;
    list.left.clear();
}

namespace {

// The source of the first file the list copies to the path; null when none.
const std::string* CopyListSourceOf(LPCSTR path) {
    if (!path || !path[0]) return nullptr;
    CopyListData& list = CopyList();
    if (!list.targetsKnown) {
        list.targets.clear();
        for (const CopyEntry& entry : QueuedFiles()) {
            list.targets.emplace(UpperCase(JoinDirectory(entry.targetDirectory.c_str(), entry.file)),
                                 JoinDirectory(entry.sourceDirectory.c_str(), entry.file));
        }
        list.targetsKnown = true;
    }
    auto found = list.targets.find(UpperCase(path));
    return found == list.targets.end() ? nullptr : &found->second;
}

}  // namespace

BOOL FCopyListHasTarget(LPCSTR path) { return CopyListSourceOf(path) ? TRUE : FALSE; }

BOOL FCopyListReplaces(LPCSTR path) {
    const std::string* source = CopyListSourceOf(path);
    if (!source || CopyList().left.count(UpperCase(path))) return FALSE;
    return FCopyReplacesExisting(source->c_str(), path) ? TRUE : FALSE;
}

BOOL FLeaveCopyListTarget(LPCSTR path) {
    if (!FCopyListHasTarget(path)) return FALSE;
    CopyList().left.insert(UpperCase(path));
    return TRUE;
}

// Queues field 1 (the file name) of every line of the section. False when
// no INF is open or the section is absent.
BOOL FAddSectionFilesToCopyList(LPCSTR section, LPCSTR source, LPCSTR target) {
    std::shared_ptr<const InfFile> inf = engine_internal::OpenInfFile();
    int found = inf && section ? inf->FindSection(section) : -1;
    if (found < 0) return FALSE;
    Queue(inf, found, InfLine(), source, target);
    return TRUE;
}

// Queues the file of the section's line with that key (compared without
// regard to case). False when the section, the key or its file name is
// absent.
BOOL FAddSectionKeyFileToCopyList(LPCSTR section, LPCSTR key, LPCSTR source, LPCSTR target) {
    std::shared_ptr<const InfFile> inf = engine_internal::OpenInfFile();
    InfLine line;
    InfText name;
    if (!inf || !section || !inf->FindKeyLine(inf->FindSection(section), key, &line) || !FileNameOf(line, &name)) {
        return FALSE;
    }
    Queue(inf, -1, line, source, target);
    return TRUE;
}

// Copies every queued file, in list order, creating missing target
// directories (recorded for uninstall). An existing target is replaced
// unless it carries the same or a newer version. A file that is missing or
// cannot be copied is asked about: Retry tries again, Ignore skips it, Abort
// ends the copy as the user's cancel; an Abort that nobody chose (the
// default of an unanswered box) or any other answer ends it as failed, with
// the Windows error of the failed operation left as the thread's last error;
// the choice is logged.
int GrcCopyFilesInCopyList(HINSTANCE) {
    // A copy of the list: a hook may not change what is being copied.
    std::vector<CopyEntry> entries = QueuedFiles();
    CopyProgressHooks progress = Progress();

    SourceSizes sources;
    std::vector<DWORDLONG> sizes;
    sizes.reserve(entries.size());
    DWORDLONG total = 0;
    for (const CopyEntry& entry : entries) {
        sizes.push_back(sources.Of(entry.sourceDirectory, entry.file));
        total += sizes.back();
    }
    if (progress.begin) progress.begin(total);

    int result = grcOkay;
    DWORD failure = ERROR_SUCCESS;  // the error of the failed copy that ended the list
    DWORDLONG done = 0;
    // Target directories known to exist in this copy, and whether this copy
    // made them: a file of a directory made here is most likely not there.
    std::unordered_map<std::string, bool> madeDirectories;
    engine_internal::CopyFolderScope copyFolders;
    for (size_t i = 0; i < entries.size() && result == grcOkay; ++i) {
        const CopyEntry& entry = entries[i];
        std::string source = JoinDirectory(entry.sourceDirectory.c_str(), entry.file);
        std::string target = JoinDirectory(entry.targetDirectory.c_str(), entry.file);
        FileProgress file = {&progress, entry.file.c_str(), done};
        bool leave = !CopyList().left.empty() && CopyList().left.count(UpperCase(target));
        if (leave) Log("  Left as it is, not copied: " + target);
        for (; !leave;) {
            CopyOutcome outcome = CopyOutcome::kFailed;
            bool ready = entry.targetDirectory.empty();
            bool fresh = false;
            if (!ready) {
                std::string key = UpperCase(entry.targetDirectory);
                auto known = madeDirectories.find(key);
                if (known != madeDirectories.end()) {
                    ready = true;
                    fresh = known->second;
                } else {
                    fresh = !engine_internal::IsDirectoryPath(entry.targetDirectory.c_str());
                    ready = engine_internal::CreateDirectoryTree(entry.targetDirectory.c_str(), true);
                    if (ready) madeDirectories.emplace(key, fresh);
                    if (!ready) failure = GetLastError();
                }
            }
            if (ready) {
                outcome = engine_internal::CopyFileKeepingNewer(source.c_str(), target.c_str(), true, ReportBytes,
                                                                &file, fresh);
                failure = GetLastError();
            } else if (GetFileAttributesA(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
                outcome = CopyOutcome::kSourceMissing;
                failure = ERROR_FILE_NOT_FOUND;
            }
            if (outcome == CopyOutcome::kCancelled) {
                result = grcUserQuit;
                break;
            }
            if (outcome == CopyOutcome::kCopied) engine_internal::RecordInstalledFile(target);
            if (outcome == CopyOutcome::kCopied || outcome == CopyOutcome::kKeptExisting) break;
            int choice = AskAboutFailure(outcome, source, target);
            if (choice == IDRETRY) {
                Log("  Retry: " + target);
                continue;
            }
            if (choice == IDIGNORE) {
                Log("  Ignored, not copied: " + target);
                break;
            }
            Log("  Aborted at: " + target + " (error " + std::to_string(failure) + ")");
            // Abort chosen by the user (or the answer file) is the user's
            // cancel; the default given to a box nobody answered, or any
            // other answer, is a failure of the copy.
            result = choice == IDABORT && !answers::LastBoxTookItsDefault() ? grcUserQuit : grcCopyFailed;
            break;
        }
        if (result != grcOkay) break;
        done += sizes[i];
        if (progress.step && !progress.step(entry.file.c_str(), sizes[i])) result = grcUserQuit;
    }
    if (progress.end) progress.end();
    // The box, the log and the gauge have set errors of their own since.
    if (result == grcCopyFailed) SetLastError(failure);
    return result;
}

// The copy list: files of INF sections queued with their source and target
// directories, then copied in the order they were added.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/copy_progress_internal.h"
#include "engine/engine.h"
#include "engine/engine_state_internal.h"
#include "engine/file_changes_internal.h"
#include "engine/inf_internal.h"
#include "engine/text_out_internal.h"
#include "engine/uninstall_data_internal.h"

using engine_internal::CopyOutcome;
using engine_internal::InfLine;
using engine_internal::JoinDirectory;

namespace {

const char kErrorCaption[] = "Setup Error";
const UINT kErrorFlags = MB_ABORTRETRYIGNORE | MB_ICONSTOP;
const size_t kFileNameField = 1;

struct CopyEntry {
    std::string sourceDirectory;
    std::string targetDirectory;
    std::string file;
};

struct CopyListData {
    std::vector<CopyEntry> entries;
    std::unordered_set<std::string> targets;  // upper-cased target paths
    int gaugeX = 0;
    int gaugeY = 0;
    int sizeCheckMode = 0;
};

CopyListData& CopyList() {
    static CopyListData data;
    return data;
}

std::string Folded(std::string text) {
    if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

CopyProgressHooks& Progress() {
    static CopyProgressHooks hooks = copy_gauge::Hooks();
    return hooks;
}

void Add(const InfLine& line, LPCSTR source, LPCSTR target) {
    if (line.fields.size() <= kFileNameField || line.fields[kFileNameField].empty()) return;
    CopyList().entries.push_back({source ? source : "", target ? target : "", line.fields[kFileNameField]});
    CopyList().targets.insert(Folded(JoinDirectory(target ? target : "", line.fields[kFileNameField])));
}

// The sizes of the files of source directories, each directory read once
// (one enumeration rather than one search per file).
class SourceSizes {
public:
    DWORDLONG Of(const std::string& directory, const std::string& file) {
        std::string key = Folded(directory);
        auto known = directories_.find(key);
        if (known == directories_.end()) known = directories_.emplace(key, Read(directory)).first;
        auto size = known->second.find(Folded(file));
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
            sizes[Folded(data.cFileName)] = (static_cast<DWORDLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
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

void GaugePosition(int* x, int* y) {
    if (x) *x = CopyList().gaugeX;
    if (y) *y = CopyList().gaugeY;
}

int SizeCheckMode() { return CopyList().sizeCheckMode; }

void ResetCopyList() {
    CopyList().entries.clear();
    CopyList().targets.clear();
}

BOOL FCopyListHasTarget(LPCSTR path) {
    return path && path[0] && CopyList().targets.count(Folded(path)) ? TRUE : FALSE;
}

// Queues field 1 (the file name) of every line of the section. False when
// no INF is open or the section is absent.
BOOL FAddSectionFilesToCopyList(LPCSTR section, LPCSTR source, LPCSTR target) {
    const std::vector<InfLine>* lines = engine_internal::FindInfSection(section);
    if (!lines) return FALSE;
    for (const InfLine& line : *lines) Add(line, source, target);
    return TRUE;
}

// Queues the file of the section's line with that key (compared without
// regard to case). False when the section, the key or its file name is
// absent.
BOOL FAddSectionKeyFileToCopyList(LPCSTR section, LPCSTR key, LPCSTR source, LPCSTR target) {
    const std::vector<InfLine>* lines = engine_internal::FindInfSection(section);
    if (!lines || !key || !key[0]) return FALSE;
    for (const InfLine& line : *lines) {
        if (line.key.empty() || lstrcmpiA(line.key.c_str(), key) != 0) continue;
        if (line.fields.size() <= kFileNameField || line.fields[kFileNameField].empty()) return FALSE;
        Add(line, source, target);
        return TRUE;
    }
    return FALSE;
}

void SetSizeCheckMode(int mode) { CopyList().sizeCheckMode = mode; }

void ProSetPos(int x, int y) {
    CopyList().gaugeX = x;
    CopyList().gaugeY = y;
}

// Copies every queued file, in list order, creating missing target
// directories (recorded for uninstall). An existing target is replaced
// unless it carries the same or a newer version. A file that is missing or
// cannot be copied is asked about: Retry tries again, Ignore skips it, Abort
// (or any other answer) ends the copy as failed; the choice is logged.
int GrcCopyFilesInCopyList(HINSTANCE) {
    // A copy of the list: a hook may not change what is being copied.
    std::vector<CopyEntry> entries = CopyList().entries;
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
    DWORDLONG done = 0;
    std::unordered_set<std::string> madeDirectories;  // target directories known to exist in this copy
    for (size_t i = 0; i < entries.size() && result == grcOkay; ++i) {
        const CopyEntry& entry = entries[i];
        std::string source = JoinDirectory(entry.sourceDirectory.c_str(), entry.file);
        std::string target = JoinDirectory(entry.targetDirectory.c_str(), entry.file);
        FileProgress file = {&progress, entry.file.c_str(), done};
        for (;;) {
            CopyOutcome outcome = CopyOutcome::kFailed;
            if (entry.targetDirectory.empty() || madeDirectories.count(Folded(entry.targetDirectory)) ||
                (engine_internal::CreateDirectoryTree(entry.targetDirectory.c_str(), true) &&
                 madeDirectories.insert(Folded(entry.targetDirectory)).second)) {
                outcome = engine_internal::CopyFileKeepingNewer(source.c_str(), target.c_str(), true, ReportBytes,
                                                                &file);
            } else if (GetFileAttributesA(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
                outcome = CopyOutcome::kSourceMissing;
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
            Log("  Aborted at: " + target);
            result = grcCopyFailed;
            break;
        }
        if (result != grcOkay) break;
        done += sizes[i];
        if (progress.step && !progress.step(entry.file.c_str(), sizes[i])) result = grcUserQuit;
    }
    if (progress.end) progress.end();
    return result;
}

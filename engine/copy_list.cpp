// The copy list: files of INF sections queued with their source and target
// directories, then copied in the order they were added.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_private.h"
#include "engine/inf_internal.h"
#include "engine/paths.h"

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
    int gaugeX = 0;
    int gaugeY = 0;
    int sizeCheckMode = 0;
};

CopyListData& CopyList() {
    static CopyListData data;
    return data;
}

void SilentBegin(DWORDLONG) {}
bool SilentStep(LPCSTR, DWORDLONG) { return true; }

CopyProgressHooks& Progress() {
    static CopyProgressHooks hooks = {SilentBegin, SilentStep};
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

// The file's size; 0 when it cannot be found.
DWORDLONG FileBytes(const std::string& path) {
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(path.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return 0;
    FindClose(search);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return 0;
    return (static_cast<DWORDLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// What the user chose when a file could not be copied.
int AskAboutFailure(CopyOutcome outcome, const std::string& source, const std::string& target) {
    std::string text = outcome == CopyOutcome::kSourceMissing
                           ? "Setup cannot find the file " + source + "."
                           : "Setup cannot copy the file " + source + " to " + target + ".";
    return DoMsgBox(text.c_str(), kErrorCaption, kErrorFlags);
}

}  // namespace

namespace engine_internal {

void ResetCopyListData() { CopyList() = CopyListData(); }

}  // namespace engine_internal

void SetCopyProgressHooks(const CopyProgressHooks* hooks) {
    Progress().begin = hooks && hooks->begin ? hooks->begin : SilentBegin;
    Progress().step = hooks && hooks->step ? hooks->step : SilentStep;
}

void GaugePosition(int* x, int* y) {
    if (x) *x = CopyList().gaugeX;
    if (y) *y = CopyList().gaugeY;
}

int SizeCheckMode() { return CopyList().sizeCheckMode; }

void ResetCopyList() {
    CopyListData& list = CopyList();
    list.infs.clear();
    list.queued.clear();
    list.directories.clear();
    list.directoryNumbers.clear();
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

void SetSizeCheckMode(int mode) { CopyList().sizeCheckMode = mode; }

void ProSetPos(int x, int y) {
    CopyList().gaugeX = x;
    CopyList().gaugeY = y;
}

// Copies every queued file, in list order, creating missing target
// directories (recorded for uninstall). An existing target is replaced
// unless it carries the same or a newer version. A file that is missing or
// cannot be copied is asked about: Retry tries again, Ignore skips it, Abort
// (or any other answer) ends the copy as failed.
int GrcCopyFilesInCopyList(HINSTANCE) {
    // A copy of the list: a hook may not change what is being copied.
    std::vector<CopyEntry> entries = QueuedFiles();
    CopyProgressHooks progress = Progress();

    std::vector<DWORDLONG> sizes;
    DWORDLONG total = 0;
    for (const CopyEntry& entry : entries) {
        sizes.push_back(FileBytes(JoinDirectory(entry.sourceDirectory.c_str(), entry.file)));
        total += sizes.back();
    }
    progress.begin(total);

    for (size_t i = 0; i < entries.size(); ++i) {
        const CopyEntry& entry = entries[i];
        std::string source = JoinDirectory(entry.sourceDirectory.c_str(), entry.file);
        std::string target = JoinDirectory(entry.targetDirectory.c_str(), entry.file);
        for (;;) {
            CopyOutcome outcome = CopyOutcome::kFailed;
            if (entry.targetDirectory.empty() ||
                engine_internal::CreateDirectoryTree(entry.targetDirectory.c_str(), true)) {
                outcome = engine_internal::CopyFileKeepingNewer(source.c_str(), target.c_str(), true);
            } else if (GetFileAttributesA(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
                outcome = CopyOutcome::kSourceMissing;
            }
            if (outcome == CopyOutcome::kCopied) engine_internal::RecordInstalledFile(target);
            if (outcome == CopyOutcome::kCopied || outcome == CopyOutcome::kKeptExisting) break;
            int choice = AskAboutFailure(outcome, source, target);
            if (choice == IDRETRY) continue;
            if (choice == IDIGNORE) break;
            return grcCopyFailed;
        }
        if (!progress.step(entry.file.c_str(), sizes[i])) return grcUserQuit;
    }
    return grcOkay;
}

// The copy list: files of INF sections queued with their source and target
// directories, then copied in the order they were added.
#include <string>
#include <vector>

#include "engine/engine_private.h"
#include "engine/engine.h"
#include "engine/inf_internal.h"
#include "engine/paths.h"

using engine_internal::CopyOutcome;
using engine_internal::InfLine;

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

void Add(const InfLine& line, LPCSTR source, LPCSTR target) {
    if (line.fields.size() <= kFileNameField || line.fields[kFileNameField].empty()) return;
    CopyList().entries.push_back({source ? source : "", target ? target : "", line.fields[kFileNameField]});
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

void ResetCopyList() { CopyList().entries.clear(); }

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
// (or any other answer) ends the copy as failed.
int GrcCopyFilesInCopyList(HINSTANCE) {
    // A copy of the list: a hook may not change what is being copied.
    std::vector<CopyEntry> entries = CopyList().entries;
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

/*
 * Keeps a journal beside the install record, so that an uninstall killed part-way can be completed
 * without lowering a usage count twice. BeginUninstallProgress parses what an earlier run left,
 * cuts off a torn last line and keeps the file open. The calls that note something append to that
 * file, while the questions about earlier work are answered from the parsed copy alone. Both live
 * in one process-wide object, so BeginUninstallProgress comes first and EndUninstallProgress last.
 * Losing the file stops the writing, not the answers.
 */
#include "uninstall/uninstall_progress.h"

#include <cstdlib>

#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "uninstall/record_format.h"

namespace {

const char kHeaderKind[] = "P";
const char kLoweringKind[] = "L";
const char kAnswerKind[] = "A";
const char kStepKind[] = "S";
const char kDirectoryKind[] = "R";
const char kAsked[] = "asked";
const char kFromMemory[] = "memory";

struct Progress {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string path;
    // The file as it stood when the run began. Lines this run appends are not added, so its own
    // lowerings are never taken for earlier ones.
    UninstallProgress earlier;
    std::map<std::string, int> occurrences;  // count name: lowerings asked for so far
};

Progress& Current() {
    static Progress progress;
    return progress;
}

// Text without leading digits gives 0, so a damaged number does not stop the reading.
unsigned long Number(const std::string& text) { return strtoul(text.c_str(), nullptr, 10); }

// Writes the line and flushes it to the disk; a file that cannot take it
// leaves the rest of the run unjournalled (the uninstall still goes on).
void Append(const std::vector<std::string>& fields) {
    Progress& progress = Current();
    if (progress.file == INVALID_HANDLE_VALUE) return;
    if (!WriteJournalLine(progress.file, fields)) {
        CloseHandle(progress.file);
        progress.file = INVALID_HANDLE_VALUE;
    }
}

// Resetting the handle lets this be called again without closing it twice.
void Close(Progress& progress) {
    if (progress.file != INVALID_HANDLE_VALUE) CloseHandle(progress.file);
    progress.file = INVALID_HANDLE_VALUE;
}

}  // namespace

// Upper-casing lets runs that spell a path differently meet at one key: "c:\app\a.dll" with 2
// gives "C:\APP\A.DLL#2".
std::string CountOccurrence(const std::string& name, int occurrence) {
    return UpperCase(name) + "#" + std::to_string(occurrence);
}

// These texts are stored in the file and compared by StepFinishedBefore; after a change to one, a
// step journalled under the old text would run again.
const char* StepName(UninstallStep step) {
    switch (step) {
    case UninstallStep::kRegistrations:
        return "registrations";
    case UninstallStep::kFiles:
        return "files";
    case UninstallStep::kSharedFiles:
        return "shared files";
    case UninstallStep::kGroup:
        return "group";
    }
    return "";
}

std::string UninstallProgressPath(LPCSTR recordPath) {
    std::string record = recordPath ? recordPath : "";
    // The separator stays in the directory: "C:\APP\x.ini" gives "C:\APP\" and "C:x.ini" gives
    // "C:". A bare name gives a progress file relative to the current directory.
    size_t separator = record.find_last_of("\\/:");
    std::string directory = separator == std::string::npos ? std::string() : record.substr(0, separator + 1);
    return directory + kUninstallProgressFileName;
}

UninstallProgress ReadUninstallProgress(LPCSTR progressPath) {
    UninstallProgress progress;
    std::vector<std::vector<std::string>> lines = ReadJournalLines(progressPath);
    // With found left false, BeginUninstallProgress starts a new file over whatever is there.
    if (lines.empty() || lines[0][0] != kHeaderKind) return progress;
    progress.found = true;
    std::string lastLowering;
    for (size_t index = 1; index < lines.size(); ++index) {
        const std::vector<std::string>& f = lines[index];
        // Whatever line comes after a lowering's was written once it was made.
        if (!lastLowering.empty()) progress.lowerings[lastLowering].followed = true;
        // A lowering on the file's last line therefore keeps followed false, which is the one case
        // where the count's present value must decide.
        lastLowering.clear();
        if (f[0] == kLoweringKind && f.size() >= 4) {
            std::string key = CountOccurrence(f[1], static_cast<int>(Number(f[2])));
            // Overwrites an entry of the same key. When a resumed run journals a lowering again,
            // its line first marks the old entry as followed, and this assignment then resets that
            // to false.
            progress.lowerings[key] = {Number(f[3]), false};
            lastLowering = key;
        } else if (f[0] == kAnswerKind && f.size() >= 5) {
            progress.answers[CountOccurrence(f[1], static_cast<int>(Number(f[2])))] = {
                static_cast<int>(Number(f[3])), f[4] == kAsked};
        } else if (f[0] == kStepKind && f.size() >= 2) {
            progress.steps.insert(f[1]);
        } else if (f[0] == kDirectoryKind && f.size() >= 2) {
            // Kept in file order; a resumed run that journals its directories again leaves
            // duplicates here.
            progress.directories.push_back(f[1]);
        }
    }
    return progress;
}

CountLowering JudgeLowering(const UninstallProgress& progress, const std::string& name, int occurrence,
                            unsigned long present) {
    auto found = progress.lowerings.find(CountOccurrence(name, occurrence));
    if (found == progress.lowerings.end()) return CountLowering::kNotJournalled;
    // For a last line that says 3, a present count of 3 gives kNotDone and 2 gives kDone. Once
    // followed, even a present 3 gives kDone, since something else may have raised it again.
    if (!found->second.followed && present == found->second.from) return CountLowering::kNotDone;
    return CountLowering::kDone;
}

bool BeginUninstallProgress(LPCSTR recordPath) {
    Progress& progress = Current();
    Close(progress);
    progress.path = UninstallProgressPath(recordPath);
    // Read before the file is opened, because the result chooses between keeping its content and
    // creating it empty.
    progress.earlier = ReadUninstallProgress(progress.path.c_str());
    progress.occurrences.clear();
    progress.file = CreateFileA(progress.path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                progress.earlier.found ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (progress.file == INVALID_HANDLE_VALUE) return progress.earlier.found;
    if (progress.earlier.found) {
        // A line cut short by the kill goes, so that this run's lines start
        // on a line of their own and the cut line is never read as whole.
        DWORD size = GetFileSize(progress.file, nullptr);
        std::string text(size == INVALID_FILE_SIZE ? 0 : size, '\0');
        // What cannot be read back is never cut: the run then goes on from
        // what was read, unjournalled.
        DWORD got = 0;
        if (text.empty() || !ReadFile(progress.file, &text[0], size, &got, nullptr) || got != size) {
            Close(progress);
            return true;
        }
        size_t end = text.rfind('\n');
        // For "S|files\nA|x" the last newline is at index 7, so whole is 8 and the three
        // characters after it are cut.
        LONG whole = end == std::string::npos ? 0 : static_cast<LONG>(end + 1);
        // The file is cut at the pointer, which then stays at the new end, where Append writes
        // next.
        if (SetFilePointer(progress.file, whole, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
            !SetEndOfFile(progress.file)) {
            Close(progress);
        }
    } else {
        // The header must be the first line, or the next run would not recognise the file.
        Append({kHeaderKind, "1", recordPath ? recordPath : ""});
    }
    return progress.earlier.found;
}

bool UninstallProgressOpen() { return Current().file != INVALID_HANDLE_VALUE; }

bool StepFinishedBefore(UninstallStep step) { return Current().earlier.steps.count(StepName(step)) != 0; }

// This line also marks a lowering journalled just before it as made.
void NoteStepFinished(UninstallStep step) { Append({kStepKind, StepName(step)}); }

// After true the caller lowers the count before any other journal call, because a line in between
// would mark the lowering as made.
bool MayLowerCountOccurrence(const std::string& name, int occurrence, unsigned long present) {
    if (JudgeLowering(Current().earlier, name, occurrence, present) == CountLowering::kDone) return false;
    // A lowering an earlier run began but did not make is written again, so
    // that it is once more the last line when the count is lowered: a line
    // after it says that it was.
    Append({kLoweringKind, name, std::to_string(occurrence), std::to_string(present)});
    return true;
}

bool MayLowerJournalledCount(LPCSTR name, unsigned long present) {
    if (!UninstallProgressOpen() && !Current().earlier.found) return true;
    // Counted even when the answer is no, so that the second request for a name in a resumed run
    // still meets the line journalled for its second lowering.
    int occurrence = ++Current().occurrences[UpperCase(name)];
    return MayLowerCountOccurrence(name, occurrence, present);
}

void NoteSharedFileAnswer(const std::string& path, int occurrence, int answer, bool asked) {
    Append({kAnswerKind, path, std::to_string(occurrence), std::to_string(answer), asked ? kAsked : kFromMemory});
}

// The pointer leads into the shared state and holds until the progress is begun again, ended or
// abandoned.
const UninstallProgress::Answer* EarlierSharedFileAnswer(const std::string& path, int occurrence) {
    const std::map<std::string, UninstallProgress::Answer>& answers = Current().earlier.answers;
    auto found = answers.find(CountOccurrence(path, occurrence));
    return found == answers.end() ? nullptr : &found->second;
}

void NoteRemovedDirectory(const std::string& directory) { Append({kDirectoryKind, directory}); }

void EndUninstallProgress() {
    Progress& progress = Current();
    // Asked before Close, which would make the answer false. The deletion follows Close because
    // the handle does not share delete access.
    bool open = UninstallProgressOpen();
    Close(progress);
    if (open || progress.earlier.found) DeleteFileA(progress.path.c_str());
    progress.earlier = UninstallProgress();
    progress.occurrences.clear();
}

// Unlike EndUninstallProgress this leaves the file on disk, so the next BeginUninstallProgress can
// resume from it.
void AbandonUninstallProgressForTests() {
    Progress& progress = Current();
    Close(progress);
    progress.earlier = UninstallProgress();
    progress.occurrences.clear();
}

// The uninstall's progress file: an uninstall cannot bring deleted files
// back, so one that is killed half-way is not rolled back but completed by
// the next uninstall with the same record. Beside the record
// (kUninstallProgressFileName) it writes, each line flushed to disk:
//   - before it lowers a usage count, that it is about to lower it from its
//     present value n: the next run tells by the value it finds (n, or n-1)
//     whether the lowering happened, and never lowers it twice;
//   - each shared file's answer (dialog 900's, or the answer memory's),
//     before it is acted on: the next run acts on it again, without asking;
//   - each step it finishes, which the next run passes over;
//   - the directories it removes, before the record goes, so that a run
//     killed after the record was deleted is completed without it.
// The file is removed with the record when the uninstall completes.
//
// Lines, in the journal's line format (engine/journal.h):
//   P|1|record           the header
//   L|count|k|n          about to lower the count for the k-th time in this
//                        uninstall, from n (a count: "<key>|<value>" below
//                        HKEY_LOCAL_MACHINE)
//   A|path|k|answer|how  the k-th release of a shared file ended in the
//                        answer (the button's id); how: "asked" (dialog 900,
//                        or its default in a silent run) or "memory"
//   S|step               a step finished (UninstallStep's name)
//   R|directory          a directory the last step removes
// A line cut short by a kill was not acted on; the reader passes over it.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// The steps of the uninstall that the progress file marks as finished.
enum class UninstallStep {
    kRegistrations,  // the libraries, the control, the counts, the types
    kFiles,          // the file pass
    kSharedFiles,    // the shared-file pass
    kGroup,          // the uninstall entry, the engine's data, shortcuts and group
};

// What an earlier uninstall of the record journalled.
struct UninstallProgress {
    struct Lowering {
        unsigned long from = 0;
        bool followed = false;  // a later line was written: it surely happened
    };
    struct Answer {
        int answer = 0;
        bool asked = false;
    };
    bool found = false;  // a progress file with its header
    std::set<std::string> steps;
    std::map<std::string, Lowering> lowerings;  // by CountOccurrence
    std::map<std::string, Answer> answers;      // by CountOccurrence of the upper-cased path
    std::vector<std::string> directories;
};

// The key of the k-th lowering of a count (or release of a file).
std::string CountOccurrence(const std::string& name, int occurrence);
const char* StepName(UninstallStep step);

// The progress file of the record: beside it.
std::string UninstallProgressPath(LPCSTR recordPath);
// Reads a progress file (none: found is false).
UninstallProgress ReadUninstallProgress(LPCSTR progressPath);

// What became of a count lowering, told by the progress read and the
// count's present value.
enum class CountLowering {
    kNotJournalled,  // not begun before: lower it (journalled first)
    kNotDone,        // journalled as the run's last line, and the count still
                     // holds n: the run was killed before it lowered it
    kDone,           // followed by a later line, or the count no longer
                     // holds n (n-1, or changed since): not lowered again
};
CountLowering JudgeLowering(const UninstallProgress& progress, const std::string& name, int occurrence,
                            unsigned long present);

// The run's progress file. BeginUninstallProgress reads what an earlier run
// left beside the record (true: one was found, the run resumes) and opens the
// file for appending (a file that cannot be written leaves the run
// unjournalled, as before, but what was read still holds). The calls below
// journal nothing while no progress file is open, and answer as for a run
// without an earlier one while none was read.
bool BeginUninstallProgress(LPCSTR recordPath);
bool UninstallProgressOpen();
bool StepFinishedBefore(UninstallStep step);
void NoteStepFinished(UninstallStep step);
// The gate of every count lowering (product/count_release.h's form): the
// occurrence is counted per name. True: lower it now (journalled first).
bool MayLowerJournalledCount(LPCSTR name, unsigned long present);
// The same for a count whose occurrence the caller counts (a shared file's).
bool MayLowerCountOccurrence(const std::string& name, int occurrence, unsigned long present);
// A shared file's answer: journalled before it is acted on, and the answer
// an earlier run journalled (nullptr: none).
void NoteSharedFileAnswer(const std::string& path, int occurrence, int answer, bool asked);
const UninstallProgress::Answer* EarlierSharedFileAnswer(const std::string& path, int occurrence);
void NoteRemovedDirectory(const std::string& directory);
// The uninstall completed: the progress file is closed and removed.
void EndUninstallProgress();
// Tests only: the progress file let go of as a killed run lets go of it.
void AbandonUninstallProgressForTests();

// File changes (file_changes.cpp)
//
// File operations that the copy list shares with FCopyOneFile and
// FCreateDir.
#pragma once

#include <windows.h>

namespace engine_internal {

enum class CopyOutcome {
    kCopied,        // the target now holds the source
    kKeptExisting,  // the target was left in place (newer or same version,
                    // or it exists and overwriting was not asked for)
    kSourceMissing,
    kFailed,        // the target is as it was before
    kCancelled,     // the progress function said stop; the target is as it was
};

// Told the bytes of the file copied so far; false stops the copy.
using CopyBytesFunction = bool (*)(DWORDLONG copied, void* context);

// Copies source to the target file path: written under a temporary name
// beside the target, which the complete copy then replaces (so a failed
// write never leaves a half-written target); the copy takes the source's
// times and attributes. An existing target is replaced only when overwrite
// is set, never when it is read-only, and never when both files carry a
// version resource and the target's file version is the same or newer.
// progress, when given, is told how far the copy is now and then.
// likelyAbsent (the target's directory was just made by this copy) skips
// the look for an existing target: the finished copy then takes the
// target's name only if still free, and otherwise the copy is made again
// the ordinary way, so the rules above hold either way.
CopyOutcome CopyFileKeepingNewer(LPCSTR source, LPCSTR target, bool overwrite,
                                 CopyBytesFunction progress = nullptr, void* context = nullptr,
                                 bool likelyAbsent = false);

// While one lives, the engine's copies write each file in a small hidden
// folder made in the target's directory (once per directory) and move it
// from there onto the target; the folders go when it ends.
class CopyFolderScope {
public:
    CopyFolderScope();
    ~CopyFolderScope();
    CopyFolderScope(const CopyFolderScope&) = delete;
    CopyFolderScope& operator=(const CopyFolderScope&) = delete;
};

// Tests only: the first write of the engine's copies that goes beyond this
// many bytes in all fails as on a full disk; later writes succeed again (the
// space was freed). A negative count ends the injection.
void FailCopyWritesAfterForTests(long long bytes);

// Creates the directory and its missing parents; with record set every
// directory really created is recorded for uninstall, parents first.
// True when the directory exists afterwards.
bool CreateDirectoryTree(LPCSTR path, bool record);

}  // namespace engine_internal

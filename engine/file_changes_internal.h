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
// is set, and never when both files carry a version resource and the
// target's file version is the same or newer. progress, when given, is told
// how far the copy is now and then.
CopyOutcome CopyFileKeepingNewer(LPCSTR source, LPCSTR target, bool overwrite,
                                 CopyBytesFunction progress = nullptr, void* context = nullptr);

// Creates the directory and its missing parents; with record set every
// directory really created is recorded for uninstall, parents first.
// True when the directory exists afterwards.
bool CreateDirectoryTree(LPCSTR path, bool record);

}  // namespace engine_internal

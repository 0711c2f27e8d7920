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
    kFailed,
};

// Copies source to the target file path. An existing target is replaced
// only when overwrite is set, and never when both files carry a version
// resource and the target's file version is the same or newer.
CopyOutcome CopyFileKeepingNewer(LPCSTR source, LPCSTR target, bool overwrite);

// Creates the directory and its missing parents; with record set every
// directory really created is recorded for uninstall, parents first.
// True when the directory exists afterwards.
bool CreateDirectoryTree(LPCSTR path, bool record);

}  // namespace engine_internal

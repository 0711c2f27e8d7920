// Detection (detection.cpp)
//
// Detection helpers that other parts of the engine share.
#pragma once

#include <windows.h>

#include <string>

namespace engine_internal {

// GetFileAttributesA with critical-error boxes suppressed (an empty drive
// must not ask for a disk); INVALID_FILE_ATTRIBUTES for no path.
DWORD PathAttributes(LPCSTR path);
bool IsFilePath(LPCSTR path);
bool IsDirectoryPath(LPCSTR path);
inline bool IsFilePath(const std::string& path) { return IsFilePath(path.c_str()); }
inline bool IsDirectoryPath(const std::string& path) { return IsDirectoryPath(path.c_str()); }

// The file version of the file's version resource (VS_FIXEDFILEINFO, most
// significant part first); false when the file has none.
bool FileVersion(LPCSTR path, DWORDLONG* version);

// "X:\..." or "\\server\share...": a path that names its drive or share.
bool IsFullPath(LPCSTR path);

// Forgets the free space that LcbFreeDrive remembers for a moment; called
// whenever the engine writes or removes files.
void ForgetFreeSpace();

}  // namespace engine_internal

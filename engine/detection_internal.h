// Detection helpers that other parts of the engine share.
#pragma once

#include <windows.h>

namespace engine_internal {

// The file version of the file's version resource (VS_FIXEDFILEINFO, most
// significant part first); false when the file has none.
bool FileVersion(LPCSTR path, DWORDLONG* version);

// "X:\..." or "\\server\share...": a path that names its drive or share.
bool IsFullPath(LPCSTR path);

// Forgets the free space that LcbFreeDrive remembers for a moment; called
// whenever the engine writes or removes files.
void ForgetFreeSpace();

}  // namespace engine_internal

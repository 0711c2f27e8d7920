// A whole file read into memory, as the answer file, its check and the INI
// section writer read theirs. It calls nothing else of the engine, so the
// unattended code below the engine proper may use it.
#pragma once

#include <windows.h>

#include <string>

namespace engine_internal {

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(LPCSTR path, std::string* contents);

}  // namespace engine_internal

// INI section writer (ini_section_writer.cpp)
//
// One section of an INI file given new contents in a single pass over the
// file: the uninstall data's sections of the install record, and
// FReplaceIniSection.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace engine_internal {

// Gives an INI file's section these "key=value" lines in place of its own,
// in one pass over the file (the profile's own call takes the square of the
// section's length); false when the file could not be written.
bool ReplaceIniSection(LPCSTR path, LPCSTR section, const std::vector<std::string>& lines);

}  // namespace engine_internal

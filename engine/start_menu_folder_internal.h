// Start-menu folder (start_menu_folder.cpp)
//
// Where program groups live: folders in the Start menu's Programs folder.
// The program groups make their folders and shortcuts there; the uninstall
// data removes them again.
#pragma once

#include <string>

namespace engine_internal {

// The Programs folder without trailing backslash; empty when unknown.
std::string ProgramsFolder();

// A name of one file or folder, such as a group's folder in the Programs
// folder or an item's title: not empty, no path separator or drive, not "."
// or "..", and no character that a file name cannot hold.
bool IsPlainName(const std::string& name);

}  // namespace engine_internal

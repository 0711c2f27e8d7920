// MakeSectionList: the engine INF read into the section tree, with the
// descriptions of the settings file.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

extern "C" {
// Reads the INF into the section tree and selects everything installable.
// Always 0. An INF that cannot be opened is reported (message 36) and
// leaves no tree.
int WINAPI MakeSectionList(LPCSTR infPath);
}

// Attaches the descriptions of the settings file's "Description" section
// (read from the source directory) to the nodes they name.
void ReadSectionDescriptions(SectionNode* root, LPCSTR settingsFile);

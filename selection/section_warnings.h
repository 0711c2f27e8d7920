// The warnings of dialog 300: three special sections tell the user when a
// choice leaves out a part that the product needs.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

// Attaches the warnings to the sections the special keys RVW, Programs and
// Btrieve name. Running it again changes nothing.
void AttachSectionWarnings(SectionNode* root);
void WarnEssentialSection(HWND owner, int requestedState);
void WarnProgramsWithoutBtrieve(HWND owner, int requestedState);
void WarnBtrieveRemoved(HWND owner, int requestedState);

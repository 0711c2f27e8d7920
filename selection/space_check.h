// The Continue check of dialog 300 and the log of the chosen sections.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

// Results of CheckSpaceAndTarget.
enum : int {
    kSpaceGiveUp = 3,    // IDABORT: end the dialog as Exit would
    kSpaceTryAgain = 4,  // IDRETRY: the dialog stays
    kSpaceGoOn = 5,      // IDIGNORE, or enough space: end as Continue
};

// The Continue check: the network directory, then the space on the target
// and system drives by the latest costing. 3, 4 or 5 (above).
int CheckSpaceAndTarget();

// The same check on given figures (K; a negative available figure stands
// for 2 GB or more and is always enough). Too little space asks message 514
// (target) or 515 (system drive): Abort 3, Retry 4, Ignore 5.
struct SpaceFigures {
    LONG targetRequiredK;
    LONG targetAvailableK;
    LONG systemRequiredK;
    LONG systemAvailableK;
};
int CheckSpaceFigures(LPCSTR networkDirectory, const SpaceFigures& figures);

// One log line per selected section below node that has installable
// children, indented by four blanks per level of depth.
void LogSelectedSections(const SectionNode* node, int depth);

// The section tree root as MakeSectionList sets it.
#pragma once

#include "selection/section_tree.h"

void SetSectionTreeRoot(SectionNode* root);

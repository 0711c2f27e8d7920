// What building the section tree (section_list.cpp) uses of the tree itself.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

// Makes root the section tree root (null for no tree).
void SetSectionTreeRoot(SectionNode* root);

// A new node with a copy of the first `length` bytes of name and every other
// field empty; null when out of memory.
SectionNode* NewSectionNode(LPCSTR name, int length);

// Inserts the section path below parent, one node per component, walking
// the sibling lists in lstrcmpA order: a missing component in front of the
// path becomes an intermediate node (sectionActive 0); the last one gets
// `explicitHeader` as its sectionActive, or, when it exists, becomes
// explicit with it. Returns the node of the last component.
SectionNode* InsertSection(SectionNode* parent, LPCSTR path, int explicitHeader);

// True for a leaf name that a workstation can install (the tree leaves the
// choice to its caller: the destination classes decide).
using WorkstationTest = bool (*)(LPCSTR name);

// Decides installability from the leaves upwards: a node without
// installable children is installable when `isWorkstationClass` says so of
// its name. True when the node is installable.
bool PruneSectionTree(SectionNode* node, WorkstationTest isWorkstationClass);

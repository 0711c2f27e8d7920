// The steps that build the section tree, apart from MakeSectionList so that
// each can be used and checked on its own.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

// A new node with a copy of the first `length` bytes of name and every other
// field empty; null when out of memory.
SectionNode* NewSectionNode(LPCSTR name, int length);

// Inserts the section path below parent, one node per component, walking
// the sibling lists in lstrcmpA order: a missing component in front of the
// path becomes an intermediate node (sectionActive 0); the last one gets
// `explicitHeader` as its sectionActive, or, when it exists, becomes
// explicit with it. Returns the node of the last component.
SectionNode* InsertSection(SectionNode* parent, LPCSTR path, int explicitHeader);

// Reads field 15 of a file line into size. False when the line yields no
// entry (an unclosed key quote, a key without "=", or blanks up to the end).
bool ParseFileLine(LPCSTR line, LONG* size);

// Decides installability from the leaves upwards; true when the node is
// installable.
bool PruneSectionTree(SectionNode* node);

// Attaches the descriptions of the settings file's "Description" section
// (read from the source directory) to the nodes they name.
void ReadSectionDescriptions(SectionNode* root, LPCSTR settingsFile);

// The name of a header line (its text after "[", without the line end and
// the character in front of it) into name; false when the line is no header.
// Never reads before the "[".
bool SectionHeaderName(LPCSTR line, LPSTR name, int size);

// The tree of installable sections of the engine INF.
//
// Every INF section name is a path of components separated by backslashes;
// the tree has one node per component. A last component that begins with
// "@" is a destination class. The tree holds the file sizes of every
// section, the descriptions from the settings file and the user's choice
// of components. It is built once by MakeSectionList and never freed.
#pragma once

#include <windows.h>

#include "engine/limits.h"

// One file line of a section: its size in bytes (field 15 of the line).
struct FileEntry {
    FileEntry* next;
    LONG size;
};

// Called whenever a node's state is set: the owner window and the state
// that was asked for.
using SectionStateChange = void (*)(HWND owner, int requestedState);

// What the costing keeps of a node so that it need not work it out again
// after every click: the destination class of the name and the sum of the
// file sizes. Zero in a new node; each part is checked against the node's
// name and file list before it is used.
struct SectionCostFacts {
    const char* name;       // the name that destinationClass belongs to
    int destinationClass;   // the class + 1; 0 while not known
    const FileEntry* first; // the file list that filesSize was summed over
    LONG filesSize;
};

struct SectionNode {
    char* name;               // the path component; the root's is "root"
    char* description;        // from the settings file, or null
    SectionNode* firstChild;  // children in ascending lstrcmpA order
    SectionNode* parent;      // null only for the root
    SectionNode* nextSibling;
    int state;                // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    int installableChildren;  // after pruning: the installable children
    int sectionActive;        // the node's own section is costed, copied, recorded
    SectionStateChange onStateChange;
    FileEntry* files;         // in file order
    mutable SectionCostFacts costFacts;
};

// Section paths have at most 259 characters.
constexpr int kSectionPathSize = kPathBufferSize;

// The root of the section tree; null before MakeSectionList and when the
// INF could not be opened.
SectionNode* SectionTreeRoot();

// The node below `node` whose path relative to it is `path`; null when
// there is none (or no node). The start node itself never matches.
SectionNode* FindSection(const SectionNode* node, LPCSTR path);

// The node's section path ("" for the root), cut to fit `size`.
LPSTR GetSectionPath(const SectionNode* node, LPSTR buffer, int size = kSectionPathSize);

// True when the node has no installable children (also for no node).
bool IsLeafSection(const SectionNode* node);
// True when some child of the node is not a leaf; false for no node.
bool HasExpandableChild(const SectionNode* node);

// Gives the node and its whole subtree the state (BST_UNCHECKED or
// BST_CHECKED; leaves whose section is not active stay unchecked), runs the
// onStateChange functions from the leaves upwards and, with `recompute`,
// derives the ancestors' states. 0 when there is no node, else 1.
int SetSectionState(SectionNode* node, HWND owner, int state, bool recompute);

// Derives the node's state from its children and walks up to the parent
// while the state changes.
void RecomputeSectionState(SectionNode* node);

// The sum of the sizes of the node's own files, in 32-bit signed arithmetic.
LONG SumSectionFileSizes(const SectionNode* node);

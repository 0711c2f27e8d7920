// The list of dialog 300: one entry per child of the current node that has
// installable children, each with a three-state check box of its own.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

// Puts OptionListProc in front of the list box's own procedure, which is kept
// process-wide and receives every message OptionListProc does not handle.
void SubclassOptionList(HWND list);

// The list box's replacement procedure: a click on an entry's check box
// (a WM_COMMAND with notification 0 from item 402 + k) toggles the entry.
// Everything else goes to the list box's own procedure.
LRESULT CALLBACK OptionListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);

// Draws one entry of the owner-drawn list (text only; the check box is a
// child window of the list box).
void DrawOptionItem(const DRAWITEMSTRUCT* item);

// Makes the node the dialog's current node and lists those of its children
// that have installable children, each with its check box.
void FillOptionList(HWND dialog, SectionNode* node);
// The node whose children the dialog lists; null before the first fill.
SectionNode* CurrentOptionNode(HWND dialog);
// The node of the list's selected entry below the current node; null when
// no entry is selected.
SectionNode* SelectedOptionNode(HWND dialog);

// Enables "Change Option..." exactly when the selected entry has a child of
// its own to descend into, and shows the entry's description.
void UpdateOptionControls(HWND dialog);
void ShowOptionDescription(HWND dialog, int listItem, int textItem);

// Sets the selected entry's node to BST_CHECKED or BST_UNCHECKED, logs the
// change and costs the selection again.
void ToggleOption(HWND dialog, int state);

// The custom installation options dialog (dialog 300): one level of the
// section tree at a time, a three-state check box per entry, the space the
// selection needs, and the warnings of three special sections.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

// End codes of dialog 300 and results of RunCustomOptionsDialog.
enum : int {
    kCustomOptionsContinue = 1,
    kCustomOptionsExit = 2,
    kCustomOptionsBack = 305,
};

// Results of CheckSpaceAndTarget.
enum : int {
    kSpaceGiveUp = 3,    // IDABORT: end the dialog as Exit would
    kSpaceTryAgain = 4,  // IDRETRY: the dialog stays
    kSpaceGoOn = 5,      // IDIGNORE, or enough space: end as Continue
};

// Attaches the warnings, runs dialog 300 over the frame with the root of the
// section tree and returns 1 (go on), 2 (exit) or 305 (back to dialog 750).
// Continue logs the selected sections, Exit logs "Exit button was pressed.".
int RunCustomOptionsDialog();
// The target directory the user entered when the last showing ended as
// Exit after a failed check; "" otherwise. The driver makes it the network
// directory.
LPCSTR EnteredTargetDirectory();

INT_PTR CALLBACK CustomOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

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

// Attaches the warnings to the sections the special keys RVW, Programs and
// Btrieve name. Running it again changes nothing.
void AttachSectionWarnings(SectionNode* root);
void WarnEssentialSection(HWND owner, int requestedState);
void WarnProgramsWithoutBtrieve(HWND owner, int requestedState);
void WarnBtrieveRemoved(HWND owner, int requestedState);

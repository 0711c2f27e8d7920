// Costing: the bytes that the selection needs on every drive, the free
// space of the target and system drives, and the engine's copy list.
#pragma once

#include <windows.h>

#include "selection/destinations.h"
#include "selection/section_tree.h"

extern "C" {
// Costs the selection from the section tree. With costOnly 0 the engine's
// copy list is rebuilt from scratch as well; with 1 it is left alone. The
// first argument is ignored. Touches no file.
void WINAPI CalculateDiskSpace(int ignored, int costOnly);
}

// Depth first, each node before its children: every node whose section is
// active and that `destination` gives a directory is costed on the drive of
// that directory and, unless costOnly, added to the copy list. With
// GetDestinationDir (the costing's own walk), a selected "@STNSETUP" or
// "@RPTSETUP" node first brings "@Setup" (GetSetupImageDir) and, for
// "@STNSETUP", a walk of the whole tree with GetSetupCopyDir; so the copy
// list holds "@Setup", the setup copies, then the node's own section.
void AddTreeToCopyList(const SectionNode* node, LPCSTR source, LPCSTR target,
                       DestinationFunction destination, int costOnly);

// Sets DRIVE and SYSDRIVE and the four space figures.
void ReadDriveSpace(LPCSTR target);

// Shows the figures in dialog 300 or 750 (items the dialog lacks are skipped).
void ShowDiskSpace(HWND dialog);

// The figures of the latest costing, in K (1024 bytes). A negative
// available figure stands for 2 GB or more.
LONG TargetRequiredK();
LONG TargetAvailableK();
LONG SystemRequiredK();
LONG SystemAvailableK();

// The drive table: bytes costed on drive A + index (0 to 25) by the latest
// costing; 0 for an index outside the table.
LONG DriveTableBytes(int index);

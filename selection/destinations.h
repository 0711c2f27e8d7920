// Destination classes: the last component of a section path, when it begins
// with "@", says where the section's files go.
#pragma once

#include <windows.h>

#include "selection/section_tree.h"

enum class DestinationClass {
    Other,  // not a class of its own: the files go to the target directory
    NeverCopy,
    Ctl3d,
    Setup,
    Ini,
    Windows,
    Ole2,
    Winsys,
    Ctl3d16,
    Winsys16,
    WinRav,
    Font,
    StnSetup,
    RptSetup,
    Idapi,
    IdapiConfig,
    IdapiLangDrv,
    Truegrid,
    OdbcDriver,
};

// The class a section name stands for, compared without regard to case.
DestinationClass ClassOfSectionName(LPCSTR name);
// The class of a node's name (kept with the node once known).
DestinationClass ClassOfSection(const SectionNode* node);

// The classes that a workstation installs from its own setup copy: "@OLE2",
// "@Ctl3d16", "@Font", "@INI", "@ODBCDriver", "@IDAPI", "@IDAPILangDrv",
// "@IDAPIConfig", and "@Windows", "@Winsys", "@Winsys16", "@WinRav" while
// the NetworkInstall setting is 0. Pruning takes this as its test.
bool IsWorkstationClass(LPCSTR name);

// Directories below are returned in buffers of 261 characters that the next
// call of the same function overwrites; null stands for "no destination".
// All three are lookups only: they change neither the copy list nor the
// drive table.

// Where the node's files go; null for an unselected node, for "@NeverCopy",
// "@Ctl3d" and "@Setup", and when the directory is empty or too long. Ends
// in a backslash.
LPCSTR GetDestinationDir(const SectionNode* node, LPCSTR target);

// The setup-side copy directory of a workstation class below `base`
// ("StnStp32\" or "BDE32\"), whatever the node's state; null for other names.
LPCSTR GetSetupCopyDir(const SectionNode* node, LPCSTR base);

// For a selected "@STNSETUP" or "@RPTSETUP" node, the directory that the
// engine's own files (the section "@Setup") go to beside it: the target
// directory, a backslash and "StnStp32" or "RptStp32", without a trailing
// backslash. Null for every other node and without a target directory.
LPCSTR GetSetupImageDir(const SectionNode* node, LPCSTR target);
// True for a node of the setup image class ("@STNSETUP"): selected, it also
// takes the setup copies of every workstation-class section of the tree.
bool TakesSetupCopies(const SectionNode* node);

// The destination functions that the copy-list walk takes: GetDestinationDir
// (the target directory) or GetSetupCopyDir (the base).
using DestinationFunction = LPCSTR (*)(const SectionNode* node, LPCSTR directory);

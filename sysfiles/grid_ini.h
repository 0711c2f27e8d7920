// The INI files of the grid control (an exported entry point; the
// installation sequence does not call it).
#pragma once

#include <windows.h>

extern "C" {
// When the special key "Truegrid" tests true: TRUEGRID.INI of the Windows
// directory gets [TrueGrid] InstallDirectory=<TARGETDIR>\Truegrid\, and
// LINKGRID.INI, MARKGRID.INI and TRUBRWSE.INI get, in "Installable ISAMs",
// the drivers of those of xbs200.dll, btrv200.dll and pdx200.dll that exist
// in the system directory (xbs200.dll also "Deleted=On" in "dBASE ISAM").
// 1; 0 when the key does not test true.
int WINAPI UpdateTrueGridIni();
}

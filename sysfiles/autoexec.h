// The AUTOEXEC.BAT phase: on the Windows 95 family, a SHARE line
// ("<share path> /L:500 /F:5100") proposed through the File Change dialog.
#pragma once

#include <windows.h>

// Does nothing on Windows NT. Otherwise finds AUTOEXEC.BAT (the root of the
// Windows drive, then PATH, then the drive's tree; not found: nothing
// changes) and SHARE.EXE (the drive's tree, then PATH, else the bare name
// "share") and runs UpdateFile with the proposal. When the user chooses to
// leave setup, confirmExit runs (it ends the run on Yes) and the proposal
// comes again. True when the file was changed; the caller then sets the
// AUTOEXEC.BAT-changed flag.
bool UpdateAutoexecBat(void (*confirmExit)());

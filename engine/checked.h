// Checked engine calls.
//
// Each checked wrapper makes one engine call, tests its result and, on
// failure, runs ErrorHandler (error_handler.h), which reports, writes the
// install record and ends the process; a text read that does not fit the
// caller's buffer ends setup too. Code that can live with a failure calls
// the engine directly instead.
#pragma once

#include "engine/engine.h"

// --- checked forms ---------------------------------------------------------

BOOL CheckedSetSymbolValue(LPCSTR name, LPCSTR value);
LPSTR CheckedGetSymbolValue(LPCSTR name, LPSTR buffer, int size);
unsigned CheckedGetListLength(LPCSTR list);
LPSTR CheckedGetListItem(LPCSTR list, unsigned index, LPSTR buffer, int size);
LPSTR CheckedGetInfSectionKeyField(LPCSTR section, LPCSTR key, LPSTR buffer, int size);
BOOL CheckedMakeListInfSectionField(LPCSTR list, LPCSTR section);
BOOL CheckedOpenInf(LPCSTR path);
BOOL CheckedSetAbout(LPCSTR title, LPCSTR text);
BOOL CheckedRestoreCursor(HCURSOR token);
BOOL CheckedCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode);
BOOL CheckedAddSectionKeyFileToCopyList(LPCSTR section, LPCSTR key, LPCSTR source, LPCSTR target);
int CheckedCopyFilesInCopyList();
BOOL CheckedCopyOneFile(LPCSTR source, LPCSTR target, int mode, int flag);
int CheckedRemoveFile(LPCSTR path, int mode);
BOOL CheckedKillNDialogs(unsigned count);
BOOL CheckedStoreUninstallData(LPCSTR recordPath);
LPSTR CheckedGetEnvVariableValue(LPCSTR name, LPSTR buffer, int size);
LPSTR CheckedGetVersionOfFile(LPCSTR path, LPSTR buffer, int size);
LPSTR CheckedFindTargetOnEnvVar(LPCSTR file, LPCSTR variable, LPSTR buffer, int size);
BOOL CheckedOpenLogFile(LPCSTR path, int mode);
BOOL CheckedCloseLogFile();
BOOL CheckedWriteToLogFile(LPCSTR text);

// The frame's caption becomes the title (never runs the handler).
void SetFrameTitle(LPCSTR title);

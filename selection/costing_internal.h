// What the costing shares between its files, and the copy-list seam that
// tests use to watch what the costing hands to the engine.
#pragma once

#include <windows.h>

// Within a costing run the directories that the destination classes read
// (Windows directory, fonts folder, database engine directories) are looked
// up once; they cannot change while the run goes on.
void BeginDestinationRun();
void EndDestinationRun();
// The "@Font" destination looks the fonts folder up once; a test that
// changes the folder makes it look again.
void ForgetFontsFolderForTests();

// The engine's copy list: FAddSectionFilesToCopyList and ResetCopyList,
// unless a test has put its own functions in their place.
void AddSectionToCopyList(LPCSTR section, LPCSTR source, LPCSTR target);
void ResetSectionCopyList();

using CopyListAddFunction = BOOL (*)(LPCSTR section, LPCSTR source, LPCSTR target);
using CopyListResetFunction = void (*)();
// Null restores the engine's function.
void SetCopyListFunctionsForTests(CopyListAddFunction add, CopyListResetFunction reset);

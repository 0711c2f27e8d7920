// The end of an installation run: the program group, then the readme
// question or the final notice.
#pragma once

#include <windows.h>

// Asks whether to make the GroupName setting's group (or add to it when it
// exists): Yes makes it with the full item set, No puts the designer alone
// into "Applications". Then the uninstall entry.
void CreateProgramGroup();
// A group of that name exists: a subkey of kProgramGroupsKey, or a folder of that
// name in the Start menu's Programs folder.
bool GroupExists(LPCSTR name);
// The full item set, in order; an item whose file is missing is skipped.
void AddGroupItems(LPCSTR group, LPCSTR directory);
// An item for directory\file when the file exists; tagged titles read
// "32-bit <title>".
void AddProgramItem(LPCSTR group, LPCSTR directory, LPCSTR file, LPCSTR title, bool tagged);

// Reports an unfinished run through the error handler, or tells the user
// that setup is complete and offers the readme; then the exit step. Runs
// its body once; a second call returns at once.
void FinishSetup();
bool ReadmeExists(LPCSTR name);
void ShowReadme(LPCSTR directory);

// The end of an installation run: the readme question or the final notice.
#pragma once

#include <windows.h>

// Reports an unfinished run through the error handler, or tells the user
// that setup is complete and offers the readme; then the exit step. Runs
// its body once; a second call returns at once.
void FinishSetup();
bool ReadmeExists(LPCSTR name);
void ShowReadme(LPCSTR directory);

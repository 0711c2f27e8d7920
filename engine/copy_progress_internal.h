// How the copy of the copy list reports its progress. The gauge installs its
// own functions; without them the copy runs silently and is never cancelled.
#pragma once

#include <windows.h>

struct CopyProgressHooks {
    // Once before the first file, with the bytes of all source files.
    void (*begin)(DWORDLONG totalBytes);
    // After each file (copied, kept or skipped) with its bytes. Returns false
    // when the user cancelled: the copy then ends with grcUserQuit.
    bool (*step)(LPCSTR file, DWORDLONG bytes);
};

// Installs the hooks (copied); null restores the silent default.
void SetCopyProgressHooks(const CopyProgressHooks* hooks);

// What ProSetPos and SetSizeCheckMode stored, for the gauge.
void GaugePosition(int* x, int* y);
int SizeCheckMode();

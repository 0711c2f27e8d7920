// Copy progress (copy_list.cpp, copy_gauge.cpp)
//
// How the copy of the copy list reports its progress. By default the gauge
// reports it; tests install their own functions.
#pragma once

#include <windows.h>

struct CopyProgressHooks {
    // Once before the first file, with the bytes of all source files.
    void (*begin)(DWORDLONG totalBytes);
    // After each file (copied, kept or skipped) with its bytes. Returns
    // false when the user cancelled: the copy then ends with grcUserQuit.
    bool (*step)(LPCSTR file, DWORDLONG bytes);
    // While a file is being copied: the file and the bytes of the whole copy
    // done so far. False cancels as above (the file is left as it was).
    bool (*progress)(LPCSTR file, DWORDLONG doneBytes);
    // Once after the last file, or when the copy ends early.
    void (*end)();
};

// Installs the hooks (copied; a null member does nothing and never
// cancels); null restores the gauge.
void SetCopyProgressHooks(const CopyProgressHooks* hooks);

// What ProSetPos and SetSizeCheckMode stored (copy_gauge.cpp).
void GaugePosition(int* x, int* y);
int SizeCheckMode();

namespace copy_gauge {

// The gauge as progress hooks: a dialog over the frame (none while the frame
// is not shown) with the file being copied, a bar that follows the bytes and
// a Cancel button that asks before the copy stops; the billboards of the
// billboard list beside it, switched as the copy goes on.
const CopyProgressHooks& Hooks();

// The gauge window while it is open; null otherwise.
HWND Window();

}  // namespace copy_gauge

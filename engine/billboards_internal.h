// Billboards (billboards.cpp)
//
// The billboard list as the copy uses it: while the copy runs, the billboard
// whose share of the total duration covers the progress so far is shown on
// the frame (a modeless dialog in a container, like the host's dialogs).
#pragma once

#include <windows.h>

#include <cstddef>

namespace billboards {

// Number of billboards in the list.
size_t Count();

// Shows the billboard whose share of the durations covers done / total
// (done is clamped to total; a total of 0 counts as the start). The one
// shown before is closed when another one is due. Nothing happens with an
// empty list or without a frame.
void ShowForProgress(unsigned long long done, unsigned long long total);

// The index (from 0) of the billboard due at done / total; -1 for an empty
// list.
int DueIndex(unsigned long long done, unsigned long long total);

// Closes the billboard shown (at the end of the copy).
void Close();

// The template id of the billboard shown; 0 for none.
int ShownTemplate();
// The billboard's dialog window; null for none.
HWND ShownWindow();

}  // namespace billboards

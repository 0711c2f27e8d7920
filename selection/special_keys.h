// The special-key query: a special key is a script symbol whose value names
// a section of the section tree.
#pragma once

#include <windows.h>

// 0 when the key's symbol is empty or missing, names no section, or the
// section is not selected; otherwise the section's state (BST_CHECKED or
// BST_INDETERMINATE). A key "tests true" when this is nonzero.
int SpecialKeyState(LPCSTR key);

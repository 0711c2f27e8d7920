// What the two change dialogs (400, line files; 600, INI values) share: the
// answer they leave in DLGEVENT with their end code, the focus on the new
// contents, and the buttons that work alike in both.
#pragma once

#include <windows.h>

#include "engine/engine.h"

// DLGEVENT = the event's word, then the dialog ends with code.
void EndChangeDialog(HWND dialog, DialogEvent event, int code);
// The keyboard focus on the new contents' edit.
void FocusNewContents(HWND dialog);
// "Continue (no change)" (CANCEL), Exit (EXIT) and Undo (the edit's own
// undo): true when `id` is one of them and was handled.
bool OnSharedChangeButton(HWND dialog, int id);

// Small routines that every dialog of the setup shares: centring, item texts
// from script symbols, and the way an engine dialog answers the script.
#pragma once

#include <windows.h>

#include "engine/engine.h"

// Centres the window on the desktop, keeping its size and z-order. A child
// window (an engine dialog) is placed in its parent's client area.
void CenterDialog(HWND window);

// The item's text becomes the symbol's value (up to 255 characters) followed
// by the suffix.
void SetItemTextFromSymbol(HWND dialog, LPCSTR symbol, int item, LPCSTR suffix = "");

// Engine dialog procedures compare only the low 16 bits of a message number.
inline bool IsDialogMessageNumber(UINT message, UINT number) {
    return LOWORD(message) == LOWORD(number);
}

// The answer of an engine dialog: DLGEVENT becomes the event and the waiting
// script is woken. When the symbol cannot be set, the engine's container of
// the dialog is destroyed instead. Returns FALSE, what the procedure returns
// from the WM_COMMAND that led to the answer.
INT_PTR AnswerDialogEvent(HWND dialog, DialogEvent event);

// The dialog has become the active one again: DLGEVENT becomes "REACTIVATE"
// and the focus goes to the item, without waking the script (or the
// container is destroyed when the symbol cannot be set). Returns FALSE.
INT_PTR MarkDialogReactivated(HWND dialog, int focusItem);

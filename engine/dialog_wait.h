// Waiting for engine dialogs: show one and read its event, close the newest,
// and empty the thread's message queue in between. A failure, and WM_QUIT
// met while pumping, end setup through the error handler.
#pragma once

#include <windows.h>

// The engine dialog call (FDoDialogExt on the frame; false ends setup), then
// the pump, then the symbol DLGEVENT (checked) into the event buffer.
void ShowDialogAndWait(LPCSTR module, int templateId, LPCSTR procedure, int helpId,
                       LPCSTR helpProcedure, LPSTR eventBuffer, int size);
// Destroys the newest `count` engine dialogs (checked), then pumps.
void CloseDialogs(unsigned count);
// Dispatches every waiting message of the thread and returns; WM_QUIT runs
// ErrorHandler(kErrorUserQuit).
void PumpMessages();

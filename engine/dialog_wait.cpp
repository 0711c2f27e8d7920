// Waiting for engine dialogs: show one and read its event, close the newest,
// and empty the thread's message queue in between.
#include "engine/dialog_wait.h"

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"

void ShowDialogAndWait(LPCSTR module, int templateId, LPCSTR procedure, int helpId,
                       LPCSTR helpProcedure, LPSTR eventBuffer, int size) {
    if (!FDoDialogExt(HwndFrame(), module, templateId, procedure, module, helpId, helpProcedure)) {
        ErrorHandler(kErrorSystem);
    }
    PumpMessages();
    CheckedGetSymbolValue(kDialogEventSymbol, eventBuffer, size);
}

void CloseDialogs(unsigned count) {
    CheckedKillNDialogs(count);
    PumpMessages();
}

void PumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) ErrorHandler(kErrorUserQuit);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

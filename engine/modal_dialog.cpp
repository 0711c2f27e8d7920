// Modal dialogs of the program, shown through the engine so that the run
// trace and the answer file know which template is on the screen.
#include <windows.h>

#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/unattended/dialog_answers_internal.h"

namespace {

const char kShowingProperty[] = "EngineModalShowing";

struct ModalShowing {
    DLGPROC proc;
    LPARAM parameter;
    int templateId;
};

ModalShowing* g_creating = nullptr;

// Calls the program's procedure with its own creation parameter, and tells
// the dialog answers when the dialog is up and when it goes.
INT_PTR ModalDialogProcBody(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK ModalDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("ModalDialogProc", ModalDialogProcBody, dialog, message, wParam, lParam);
}

INT_PTR ModalDialogProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    ModalShowing* showing = static_cast<ModalShowing*>(GetPropA(dialog, kShowingProperty));
    if (!showing) {
        showing = g_creating;
        if (!showing) return FALSE;
        SetPropA(dialog, kShowingProperty, showing);
        SetPropA(dialog, dialog_answers::kKnownDialogProperty, reinterpret_cast<HANDLE>(1));
    }
    if (message == WM_INITDIALOG) {
        INT_PTR result = showing->proc(dialog, message, wParam, showing->parameter);
        if (IsWindow(dialog)) {
            dialog_answers::DialogShown(dialog, showing->templateId, false,
                                        [dialog]() { return IsWindow(dialog) != FALSE; });
        }
        return result;
    }
    INT_PTR result = showing->proc(dialog, message, wParam, lParam);
    if (message == WM_DESTROY) {
        dialog_answers::DialogClosed(showing->templateId);
        RemovePropA(dialog, kShowingProperty);
        RemovePropA(dialog, dialog_answers::kKnownDialogProperty);
    }
    return result;
}

}  // namespace

INT_PTR DoModalDialog(HINSTANCE module, int templateId, HWND owner, DLGPROC proc, LPARAM parameter) {
    if (!proc) return -1;
    ModalShowing showing = {proc, parameter, templateId};
    ModalShowing* outer = g_creating;
    g_creating = &showing;
    INT_PTR result = DialogBoxParamA(module ? module : GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId),
                                     owner, ModalDialogProc, reinterpret_cast<LPARAM>(&showing));
    g_creating = outer;
    return result;
}

// The engine's dialog host: FDoDialogExt shows an engine dialog (modeless,
// in a container on the frame, run by a procedure the program exports by
// name) and runs the thread's messages until the procedure wakes the script
// with ReactivateSetupScript, the dialog or its container is destroyed, or
// WM_QUIT arrives. A repeat call for a template that is open brings that
// dialog back instead of making a second one.
#include <windows.h>

#include <vector>

#include "engine/dialog_host_internal.h"
#include "engine/engine.h"
#include "engine/platform.h"
#include "engine/unattended/dialog_answers_internal.h"

namespace {

using dialog_host::HostedDialog;

struct OpenDialog {
    HostedDialog* hosted;
    HMODULE module;
    int templateId;
};

// One wait of the script for an engine dialog. Waits nest when a dialog
// procedure shows another engine dialog; ReactivateSetupScript wakes the
// innermost.
struct Wait {
    unsigned serial;
    bool woken;
};

std::vector<OpenDialog> g_open;  // oldest first
Wait* g_wait = nullptr;
unsigned g_lastWaitSerial = 0;

// Drops the dialogs whose windows are gone.
void Prune() {
    for (size_t i = g_open.size(); i-- > 0;) {
        if (dialog_host::DialogWindow(g_open[i].hosted)) continue;
        dialog_host::DestroyHostedDialog(g_open[i].hosted);
        dialog_host::ReleaseIfGone(g_open[i].hosted);
        g_open.erase(g_open.begin() + i);
    }
}

OpenDialog* FindOpen(HMODULE module, int templateId) {
    for (OpenDialog& open : g_open) {
        if (open.module == module && open.templateId == templateId && dialog_host::DialogWindow(open.hosted)) {
            return &open;
        }
    }
    return nullptr;
}

bool Alive(HostedDialog* hosted) {
    return dialog_host::DialogWindow(hosted) != nullptr && dialog_host::ContainerWindow(hosted) != nullptr;
}

// Tab, Enter, Escape and mnemonics of the engine dialogs (newest first).
bool IsEngineDialogMessage(MSG* message) {
    for (size_t i = g_open.size(); i-- > 0;) {
        HWND dialog = dialog_host::DialogWindow(g_open[i].hosted);
        if (dialog && (message->hwnd == dialog || IsChild(dialog, message->hwnd))) {
            return IsDialogMessageA(dialog, message) != FALSE;
        }
    }
    return false;
}

void RunUntilWoken(const Wait& wait, HostedDialog* hosted) {
    MSG message;
    while (!wait.woken && Alive(hosted)) {
        BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0) {
            // Left for the script's own message pump, which ends setup on it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (got == -1) return;
        if (IsEngineDialogMessage(&message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void BringBack(HostedDialog* hosted) {
    HWND container = dialog_host::ContainerWindow(hosted);
    HWND dialog = dialog_host::DialogWindow(hosted);
    SetWindowPos(container, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND focus = GetFocus();
    if (focus != dialog && !IsChild(dialog, focus)) {
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        SetFocus(first ? first : dialog);
    }
}

}  // namespace

BOOL FDoDialogExt(HWND frame, LPCSTR module, int templateId, LPCSTR procedure, LPCSTR /*helpModule*/,
                  int /*helpId*/, LPCSTR /*helpProcedure*/) {
    HMODULE image = dialog_host::ResolveModule(module);
    if (!image) return FALSE;
    Prune();

    Wait wait = {++g_lastWaitSerial, false};
    Wait* outer = g_wait;
    unsigned serial = wait.serial;
    auto stillWaiting = [serial]() { return g_wait && g_wait->serial == serial && !g_wait->woken; };

    HostedDialog* hosted = nullptr;
    if (OpenDialog* open = FindOpen(image, templateId)) {
        hosted = open->hosted;
        g_wait = &wait;
        BringBack(hosted);
        HWND dialog = dialog_host::DialogWindow(hosted);
        SendMessageA(dialog, WM_ENGINE_REACTIVATE, 0, 0);
        if (IsWindow(dialog)) SendMessageA(dialog, WM_ENGINE_REFRESH, 0, 0);
        if (IsWindow(dialog)) dialog_answers::DialogShown(dialog, templateId, true, stillWaiting);
    } else {
        if (!procedure || !*procedure) return FALSE;
        DLGPROC proc = ProcAddress<DLGPROC>(image, procedure);
        if (!proc || !FindResourceA(image, MAKEINTRESOURCEA(templateId), reinterpret_cast<LPCSTR>(RT_DIALOG))) {
            return FALSE;
        }
        HWND parent = frame && IsWindow(frame) ? frame : HwndFrame();
        g_wait = &wait;
        hosted = dialog_host::CreateHostedDialog(parent, image, templateId, proc, dialog_host::Kind::kDialog);
        if (!hosted) {
            g_wait = outer;
            return FALSE;
        }
        g_open.push_back({hosted, image, templateId});
        if (HWND dialog = dialog_host::DialogWindow(hosted)) {
            dialog_answers::DialogShown(dialog, templateId, false, stillWaiting);
        }
    }
    RunUntilWoken(wait, hosted);
    g_wait = outer;
    return TRUE;
}

void ReactivateSetupScript() {
    if (!g_wait) return;
    g_wait->woken = true;
    // Makes the host's message loop look at the flag even when the procedure
    // ran inside another loop (a box it showed).
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
}

// The newest `count` dialogs are destroyed with their containers. True when
// that many were open; when fewer were, all of them go and the result is
// false, since the script's idea of its dialogs was wrong.
BOOL FKillNDialogs(unsigned count) {
    Prune();
    unsigned killed = 0;
    while (killed < count && !g_open.empty()) {
        OpenDialog open = g_open.back();
        g_open.pop_back();
        dialog_host::DestroyHostedDialog(open.hosted);
        dialog_host::ReleaseIfGone(open.hosted);
        ++killed;
    }
    return killed == count;
}

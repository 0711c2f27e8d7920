// The peer of the start-up benchmark: a program that shows one dialog, as
// little as a Win32 program can do to get there. With /TRACE=<file> it
// writes "dialog|750|shown" to the file once the dialog is up, as setup.exe
// does, then waits for the dialog to be closed.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "bench/minimal_dialog.h"

namespace {

INT_PTR CALLBACK MinimalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        DestroyWindow(dialog);
        PostQuitMessage(0);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// The value of /TRACE=, quotes removed; "" without it.
void TracePath(LPCSTR commandLine, char* out, size_t size) {
    out[0] = '\0';
    const char* p = strstr(commandLine, "/TRACE=");
    if (p == nullptr) return;
    p += 7;
    char end = ' ';
    if (*p == '"') {
        end = '"';
        ++p;
    }
    size_t length = 0;
    while (p[length] && p[length] != end && length + 1 < size) ++length;
    memcpy(out, p, length);
    out[length] = '\0';
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MINIMAL), nullptr, MinimalDlgProc, 0);
    if (dialog == nullptr) return 1;
    ShowWindow(dialog, SW_SHOW);
    char trace[MAX_PATH];
    TracePath(commandLine, trace, sizeof trace);
    if (trace[0]) {
        if (FILE* file = fopen(trace, "w")) {
            fputs("dialog|750|shown\n", file);
            fclose(file);
        }
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return 0;
}

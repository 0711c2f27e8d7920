// The uninstaller's "removing" window: a bordered pop-up static control with
// one centred line, shown without being activated.
#include "uninstall/removal_window.h"

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/limits.h"
#include "product/messages.h"
#include "product/state.h"
#include "resources/resource.h"

namespace {

// Outer size in pixels, dialog frame included, since CreateWindowExA takes the size of the whole
// window.
const int kWidth = 360;
const int kHeight = 64;

}  // namespace

RemovalWindow::RemovalWindow() {
    char text[kTextBufferSize];
    FormatSetupMessage(text, sizeof text, MSG_UNINSTALL_REMOVING);
    // On a primary screen of 1920 by 1080 this gives x = (1920 - 360) / 2 = 780 and y = (1080 -
    // 64) / 2 = 508.
    int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "Static", text,
                              WS_POPUP | WS_DLGFRAME | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, x, y, kWidth,
                              kHeight, nullptr, nullptr, SetupInstance(), nullptr);
    if (window_) {
        SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        // Paints the line at once: no message loop runs here, so a queued WM_PAINT could wait
        // until the removal work is over.
        UpdateWindow(window_);
    }
    cursor_ = HShowWaitCursor();
}

RemovalWindow::~RemovalWindow() {
    CheckedRestoreCursor(cursor_);
    if (window_) DestroyWindow(window_);
}

// A small window that says the uninstaller is at work while it removes
// registrations, files and folders: without it the screen stays empty for
// seconds between the uninstaller's questions. It never takes the focus
// from anything, and in a silent run it stays hidden like every window.
#pragma once

#include <windows.h>

class RemovalWindow {
public:
    // Shown at once, centred on the screen; the wait cursor goes with it.
    RemovalWindow();
    ~RemovalWindow();
    RemovalWindow(const RemovalWindow&) = delete;
    RemovalWindow& operator=(const RemovalWindow&) = delete;

    HWND Window() const { return window_; }

private:
    HWND window_ = nullptr;
    HCURSOR cursor_ = nullptr;
};

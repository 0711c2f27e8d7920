// Message boxes: DoMsgBox over the frame (answered and traced by the box
// hook, box_hook.cpp) and the engine's report of a failed operation.
#include <windows.h>

#include <string>

#include "engine/engine.h"
#include "engine/unattended/box_hook_internal.h"

namespace {

// The window a box is shown over: the frame, or the window the user works in
// above it (a modal dialog of the frame), so that the box stays in front and
// that window waits for it.
bool OwnedByFrame(HWND window, HWND frame) {
    for (HWND owner = GetWindow(window, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER)) {
        if (owner == frame) return true;
    }
    return false;
}

HWND BoxOwner() {
    HWND frame = HwndFrame();
    if (!frame || !IsWindow(frame)) return nullptr;
    HWND active = GetActiveWindow();
    if (active && active != frame && IsWindowEnabled(active) && OwnedByFrame(active, frame)) return active;
    HWND popup = GetLastActivePopup(frame);
    if (popup && popup != frame && IsWindowVisible(popup) && IsWindowEnabled(popup)) return popup;
    return frame;
}

}  // namespace

int DoMsgBox(LPCSTR text, LPCSTR caption, UINT flags) {
    int answer = 0;
    if (answers::AnswerUnshownBox(text, caption, flags, &answer)) return answer;
    answers::ExpectBoxFlags(flags);
    int result = MessageBoxA(BoxOwner(), text ? text : "", caption ? caption : "", flags);
    answers::ForgetBoxFlags();
    return result;
}

int EercErrorHandler(int grc, int /*mode*/, LPCSTR operation, LPCSTR extra1, LPCSTR extra2) {
    std::string text = "Setup could not complete the operation \"";
    text += operation && *operation ? operation : "(unnamed)";
    text += "\"";
    for (LPCSTR extra : {extra1, extra2}) {
        if (extra && *extra) text += std::string(": ") + extra;
    }
    text += " (error " + std::to_string(grc) + ").";
    FWriteToLogFile(("Error:  " + text).c_str(), kLogLineEnd);
    DoMsgBox(text.c_str(), "Setup Error", MB_OK | MB_ICONSTOP);
    return 0;
}

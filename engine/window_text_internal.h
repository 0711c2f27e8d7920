// Window texts and classes
//
// What the engine reads off windows: a window's whole text, whatever its
// length, and its class.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace engine_internal {

inline std::string WindowText(HWND window) {
    int length = GetWindowTextLengthA(window);
    if (length <= 0) return std::string();
    std::vector<char> buffer(length + 1, '\0');
    int got = GetWindowTextA(window, buffer.data(), length + 1);
    return std::string(buffer.data(), got > 0 ? got : 0);
}

// True when the window's class name is `name` (compared without regard to
// case; "#32770" for a dialog).
inline bool HasClass(HWND window, const char* name) {
    char className[32] = "";
    GetClassNameA(window, className, sizeof className);
    return lstrcmpiA(className, name) == 0;
}

}  // namespace engine_internal

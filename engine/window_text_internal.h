// A window's whole text, whatever its length.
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

}  // namespace engine_internal

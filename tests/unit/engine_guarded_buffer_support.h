// Helpers of the engine's path and text utility tests: a buffer whose tail
// must stay untouched, and a text that may be missing.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

namespace guarded_buffer_test {

inline std::string Str(LPCSTR text) { return text ? std::string(text) : std::string("<null>"); }

// A buffer with a guarded tail: the utilities get `size`, the bytes after it
// must never change.
struct GuardedBuffer {
    static const int kGuard = 16;
    explicit GuardedBuffer(int size, const char* initial = "") : size(size) {
        memset(bytes, 0x7F, sizeof bytes);
        size_t length = strlen(initial);
        if (length < static_cast<size_t>(size)) memcpy(bytes, initial, length + 1);
    }
    bool TailIntact() const {
        for (int i = size; i < size + kGuard; ++i) {
            if (bytes[i] != 0x7F) return false;
        }
        return true;
    }
    int size;
    char bytes[600 + kGuard];
};

}  // namespace guarded_buffer_test

// Texts handed out by the Cb-calls, and case-folded keys
//
// Copying a text into a caller's buffer the way every Cb-call of the engine
// does: as much as fits, always terminated, and the full length returned.
#pragma once

#include <windows.h>

#include <string>

#include "engine/text.h"

namespace engine_internal {

// Copies text into buffer (size characters, terminator included). When the
// text does not fit it is cut at the last whole character that does, so no
// lead byte of a double-byte character is left without its trail byte.
// Returns the length of the whole text. A null buffer or a size below 1
// receives nothing.
inline int CopyTextOut(const std::string& text, LPSTR buffer, int size) {
    int length = static_cast<int>(text.size());
    if (!buffer || size < 1) return length;
    int fits = length < size ? length : size - 1;
    if (fits < length) {
        // Walk whole characters so the cut never splits one.
        int cut = 0;
        while (cut < fits) {
            int step = IsDBCSLeadByte(static_cast<BYTE>(text[cut])) ? 2 : 1;
            if (cut + step > fits) break;
            cut += step;
        }
        fits = cut;
    }
    CopyMemory(buffer, text.data(), fits);
    buffer[fits] = '\0';
    return length;
}

// Upper-cased copy used as the key of tables whose names compare without
// regard to case.
inline std::string FoldCase(LPCSTR name) { return UpperCase(name ? name : ""); }

}  // namespace engine_internal

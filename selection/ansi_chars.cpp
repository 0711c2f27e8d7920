// The lead-byte table of the ANSI code page.
#include "selection/ansi_chars.h"

namespace ansi {

const bool* LeadByteTable() {
    static bool table[256];
    static bool filled = false;
    if (!filled) {
        for (int byte = 0; byte < 256; ++byte) {
            table[byte] = IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE;
        }
        filled = true;
    }
    return table;
}

}  // namespace ansi

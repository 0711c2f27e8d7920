// The lead-byte table of the ANSI code page, and equality by lstrcmpA.
#include "selection/ansi_chars.h"

namespace ansi {

namespace {

struct CodePage {
    bool lead[256];
    bool any;
};

// The table is filled on the first call and kept until the process ends, so pointers into it stay
// valid.
const CodePage& Page() {
    static CodePage page = [] {
        CodePage p{};
        for (int byte = 0; byte < 256; ++byte) {
            p.lead[byte] = IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE;
            p.any = p.any || p.lead[byte];
        }
        return p;
    }();
    return page;
}

// The range test uses the unsigned value, so bytes from 0x80 up fail it even where char is signed.
// An empty text passes.
bool IsPlain(LPCSTR text) {
    for (; *text != '\0'; ++text) {
        unsigned char c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c > 0x7E || c == '-' || c == '\'') return false;
    }
    return true;
}

}  // namespace

const bool* LeadByteTable() { return Page().lead; }

bool HasLeadBytes() { return Page().any; }

bool SameByLstrcmp(LPCSTR a, LPCSTR b) {
    if (!IsPlain(a) || !IsPlain(b)) return lstrcmpA(a, b) == 0;
    while (*a != '\0' && *a == *b) ++a, ++b;
    // For "ab" against "abc" the loop stops at '\0' against 'c', which gives false here.
    return *a == *b;
}

}  // namespace ansi

// Stepping through ANSI text of the system's code page, one character at a
// time, as CharNextA does: a lead byte of a double-byte character takes the
// following byte with it unless that byte ends the text. The lead bytes are
// read once from the code page, so the scans of big files need no call per
// character.
#pragma once

#include <windows.h>

namespace ansi {

// True for the lead bytes of the ANSI code page.
const bool* LeadByteTable();
// True when the ANSI code page has double-byte characters at all.
bool HasLeadBytes();

// The character after the one at p; p itself at the end of the text.
inline const char* Next(const bool* lead, const char* p) {
    if (*p == '\0') return p;
    if (lead[static_cast<unsigned char>(*p)] && p[1] != '\0') return p + 2;
    return p + 1;
}

// lstrcmpA(a, b) == 0, without the call for texts of printable ASCII
// characters other than '-' and '\'' (the only ones that the word sort
// weighs specially): between such texts lstrcmpA finds equal exactly
// what is equal byte for byte.
bool SameByLstrcmp(LPCSTR a, LPCSTR b);

}  // namespace ansi

// File lines and header lines of the engine INF.
//
// A file line is a list of fields separated by commas, counted from 0;
// only field 15, the file's size in bytes, is read. A double quote opens a
// key that runs to the next double quote and from there to the next "=";
// a run of blanks moves the start of the current field past it, so a value
// cannot hold blanks.
#include "selection/inf_line_parser.h"

#include <climits>

#include "selection/ansi_chars.h"

namespace {

constexpr int kSizeField = 15;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Leading white space, an optional sign, then digits up to the first
// non-digit; no digits give 0. A number beyond 32 bits stops at the
// largest value of its sign.
LONG ReadDecimal(const char* text) {
    while (IsWhiteSpace(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value <= LONG_MAX) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    if (value > LONG_MAX) return LONG_MAX;
    if (value < LONG_MIN) return LONG_MIN;
    return static_cast<LONG>(value);
}

// The scan of a file line. Without double-byte characters in the code page
// every byte is a character and the scan steps byte by byte.
template <bool kDoubleByte>
bool ScanFileLine(const char* line, LONG* size) {
    const bool* lead = ansi::LeadByteTable();
    auto next = [lead](const char* p) { return kDoubleByte ? ansi::Next(lead, p) : p + 1; };
    LONG found = 0;
    int field = 0;
    const char* fieldStart = line;
    const char* p = line;
    while (*p != '\0') {
        char c = *p;
        if (c == '"') {
            p = next(p);
            while (*p != '\0' && *p != '"') p = next(p);
            while (*p != '\0' && *p != '=') p = next(p);
            if (*p == '\0') return false;
            p = next(p);
            fieldStart = p;
        } else if (IsBlank(c)) {
            while (IsBlank(*p)) ++p;
            if (*p == '\0') return false;
            fieldStart = p;
        } else if (c == ',') {
            if (field == kSizeField) found = ReadDecimal(fieldStart);
            ++field;
            ++p;
            fieldStart = p;
        } else {
            p = next(p);
        }
    }
    *size = found;
    return true;
}

}  // namespace

bool ParseFileLine(LPCSTR line, LONG* size) {
    return ansi::HasLeadBytes() ? ScanFileLine<true>(line, size) : ScanFileLine<false>(line, size);
}

bool SectionHeaderName(LPCSTR line, LPSTR name, int size) {
    if (size <= 0) return false;
    const char* p = line;
    while (IsBlank(*p)) ++p;
    if (*p != '[') return false;
    const char* start = p + 1;

    // The end of the name: the line end goes, then the character in front of
    // it (the closing bracket). A name that is already empty stays empty.
    const char* end = start;
    while (*end != '\0') ++end;
    if (end > start && end[-1] == '\n') --end;
    const bool* lead = ansi::LeadByteTable();
    const char* last = nullptr;
    for (const char* q = start; q < end; q = ansi::Next(lead, q)) last = q;
    if (last != nullptr) end = last;

    int length = static_cast<int>(end - start);
    if (length >= size) length = size - 1;
    for (int i = 0; i < length; ++i) name[i] = start[i];
    name[length] = '\0';
    return true;
}

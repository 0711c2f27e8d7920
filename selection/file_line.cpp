// File lines and header lines of the engine INF.
//
// A file line is a list of fields separated by commas, counted from 0;
// only field 15, the file's size in bytes, is read. A double quote opens a
// key that runs to the next double quote and from there to the next "=";
// a run of blanks moves the start of the current field past it, so a value
// cannot hold blanks.
#include <climits>

#include "selection/ansi_chars.h"
#include "selection/section_build.h"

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

}  // namespace

bool ParseFileLine(LPCSTR line, LONG* size) {
    const bool* lead = ansi::LeadByteTable();
    LONG found = 0;
    int field = 0;
    const char* fieldStart = line;
    const char* p = line;
    while (*p != '\0') {
        char c = *p;
        if (c == '"') {
            p = ansi::Next(lead, p);
            while (*p != '\0' && *p != '"') p = ansi::Next(lead, p);
            while (*p != '\0' && *p != '=') p = ansi::Next(lead, p);
            if (*p == '\0') return false;
            p = ansi::Next(lead, p);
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
            p = ansi::Next(lead, p);
        }
    }
    *size = found;
    return true;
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

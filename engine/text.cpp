// Text utilities: the shared concatenation buffer, decimal parsing, searching
// by character position and the bounded copy, append and format helpers that
// every fixed-size buffer of the program is filled with.
#include "engine/text.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// A cut may have split a double-byte character: drop a lead byte whose trail
// byte was cut off, so the text ends on a whole character.
void DropPartialCharacter(LPSTR text) {
    for (LPSTR p = text; *p;) {
        if (IsDBCSLeadByte(static_cast<BYTE>(*p))) {
            if (p[1] == '\0') {
                *p = '\0';
                return;
            }
            p += 2;
        } else {
            ++p;
        }
    }
}

}  // namespace

bool CopyBounded(LPSTR out, int size, LPCSTR text) {
    if (out == nullptr || size < 1) return false;
    if (text == nullptr) text = "";
    size_t length = strlen(text);
    if (length < static_cast<size_t>(size)) {
        memmove(out, text, length + 1);
        return true;
    }
    memmove(out, text, static_cast<size_t>(size) - 1);
    out[size - 1] = '\0';
    DropPartialCharacter(out);
    return false;
}

bool AppendBounded(LPSTR out, int size, LPCSTR text) {
    if (out == nullptr || size < 1) return false;
    size_t used = strnlen(out, static_cast<size_t>(size));
    if (used == static_cast<size_t>(size)) {
        out[size - 1] = '\0';
        DropPartialCharacter(out);
        return false;
    }
    return CopyBounded(out + used, size - static_cast<int>(used), text);
}

bool FormatBoundedV(LPSTR out, int size, LPCSTR format, va_list args) {
    if (out == nullptr || size < 1) return false;
    if (format == nullptr) {
        out[0] = '\0';
        return true;
    }
    int written = __mingw_vsnprintf(out, static_cast<size_t>(size), format, args);
    out[size - 1] = '\0';
    if (written < 0) {
        out[0] = '\0';
        return false;
    }
    if (written >= size) {
        DropPartialCharacter(out);
        return false;
    }
    return true;
}

bool FormatBounded(LPSTR out, int size, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    bool fit = FormatBoundedV(out, size, format, args);
    va_end(args);
    return fit;
}

LPCSTR ConcatToShared(LPCSTR first, LPCSTR second) {
    static char shared[kConcatBufferSize];
    // Built apart first: either argument may be the shared buffer itself.
    char result[kConcatBufferSize];
    CopyBounded(result, sizeof result, first);
    AppendBounded(result, sizeof result, second);
    memcpy(shared, result, sizeof shared);
    return shared;
}

std::string UpperCase(const std::string& text) {
    std::string upper = text;
    if (!upper.empty()) CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    return upper;
}

std::string TrimBlanks(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

unsigned ParseDecimal(LPCSTR text) {
    if (text == nullptr) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    unsigned value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        unsigned digit = static_cast<unsigned>(*text - '0');
        // Saturates: a wrapped-around figure would be a small, wrong number.
        if (value > (UINT_MAX - digit) / 10) {
            value = UINT_MAX;
        } else {
            value = value * 10 + digit;
        }
    }
    return value;
}

int FindTextFrom(int start, LPCSTR text, LPCSTR pattern) {
    if (start < 1 || text == nullptr) return 0;
    if (pattern == nullptr) pattern = "";
    LPCSTR at = text;
    int position = 1;
    for (; position < start; ++position) {
        if (*at == '\0') return 0;
        at = CharNextA(at);
    }
    size_t patternLength = strlen(pattern);
    for (; *at != '\0'; at = CharNextA(at), ++position) {
        if (strncmp(at, pattern, patternLength) == 0) return position;
    }
    return 0;
}

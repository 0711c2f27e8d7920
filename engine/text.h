// Texts: the bounded copy, append and format helpers that every fixed-size
// buffer of the program is filled with, the shared concatenation buffer,
// trimming, decimal parsing and searching by character position.
//
// Texts are ANSI and walked character by character, so a cut never splits a
// double-byte character. No function writes past the buffer it is given;
// where a result does not fit it is cut at the last whole character that
// fits, always terminated.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>

#include "engine/limits.h"

// The size of ConcatToShared's buffer, terminator included.
enum : int { kConcatBufferSize = kMessageBufferSize - 1 };

// Bounded formatting (printf conversions, which for %s, %d, %u and the
// width-padded "%1s" give the same text as wsprintfA). Never writes past
// `size` characters; the result is always terminated when size is positive.
// Returns false when the text did not fit: out then holds the text cut at the
// last whole character that fits. A null out or a size below 1 writes nothing
// and returns false.
bool FormatBounded(LPSTR out, int size, LPCSTR format, ...) __attribute__((format(gnu_printf, 3, 4)));
bool FormatBoundedV(LPSTR out, int size, LPCSTR format, va_list args);
// out becomes text (null counts as empty).
bool CopyBounded(LPSTR out, int size, LPCSTR text);
// text is appended to the terminated text in out. When out holds no
// terminator within size, it is cut to size - 1 characters first and false
// is returned.
bool AppendBounded(LPSTR out, int size, LPCSTR text);

// first followed by second in a shared 511-character buffer valid until the
// next call.
LPCSTR ConcatToShared(LPCSTR first, LPCSTR second);

// The text without its leading and trailing blanks and tabs.
std::string TrimBlanks(const std::string& text);

// The text upper-cased as Windows compares names (CharUpperBuff): the key of
// tables whose names compare without regard to case.
std::string UpperCase(const std::string& text);

// Leading blanks and tabs skipped, then decimal digits up to the first other
// character; no sign. Empty or non-numeric: 0. A number above 4294967295
// yields 4294967295.
unsigned ParseDecimal(LPCSTR text);

// The 1-based character position of the first match of pattern (compared byte
// for byte, case matters) at or after character position start; 0 when there
// is none, when start is below 1 or when start lies beyond the last character
// of text. An empty pattern matches at start itself.
int FindTextFrom(int start, LPCSTR text, LPCSTR pattern);

// File lines and header lines of the engine INF, as the section tree reads
// them.
#pragma once

#include <windows.h>

// Reads field 15 of a file line into size. False when the line yields no
// entry (an unclosed key quote, a key without "=", or blanks up to the end).
bool ParseFileLine(LPCSTR line, LONG* size);

// The name of a header line (its text after "[", without the line end and
// the character in front of it) into name; false when the line is no header.
// Never reads before the "[".
bool SectionHeaderName(LPCSTR line, LPSTR name, int size);

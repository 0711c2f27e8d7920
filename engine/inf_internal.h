// The engine's view of the open INF, shared by the symbol lists and the copy
// list.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace engine_internal {

// One line of an INF section: its key ("" for a line without one) and its
// fields, counted from 0, trimmed and without enclosing double quotes.
struct InfLine {
    std::string key;
    std::vector<std::string> fields;
};

// The lines of a section (name compared without regard to case), in file
// order; null when no INF is open or the section is absent.
const std::vector<InfLine>* FindInfSection(LPCSTR section);

// Splits one INF line (without its line end) into key and fields. Returns
// false for lines that hold no data: blank lines, comments and headers.
bool ParseInfDataLine(const std::string& line, InfLine* out);

// Forgets the open INF.
void ResetInf();

}  // namespace engine_internal

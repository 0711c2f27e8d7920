// Names for parameterised cases, so that gtest and ctest show what a case
// is about instead of its number alone.
#pragma once

#include <cstddef>
#include <string>

namespace harness {

// The case's number, then the letters and digits of the text the case is
// about, every other run of characters as one '_', at most 48 characters of
// it: CaseName(3, "/U C:\\rec.tal") is "3_U_C_rec_tal". The number keeps
// cases whose texts read alike apart.
std::string CaseName(size_t index, const std::string& text);

// A case's text that may be missing, as CaseName takes it: "null" for
// nullptr.
inline std::string TextOrNull(const char* text) { return text ? text : "null"; }

}  // namespace harness

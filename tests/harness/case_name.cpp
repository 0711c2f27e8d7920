/*
 * Builds a case's name by holding back each gap between letters or digits until the next one
 * arrives, so a trailing gap adds nothing and text without either becomes "_empty".
 */
#include "tests/harness/case_name.h"

#include <cctype>

namespace harness {

std::string CaseName(size_t index, const std::string& text) {
    const size_t kMostOfTheText = 48;
    std::string readable;
    bool gap = true;
    for (char c : text) {
        if (readable.size() >= kMostOfTheText) break;
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap) readable += '_';
            readable += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return std::to_string(index) + (readable.empty() ? "_empty" : readable);
}

}  // namespace harness

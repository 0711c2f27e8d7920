// One section of the install record, read whole: its numbered entries are
// looked up by number in constant time, and the section can be written back
// in one piece with some values replaced.
#pragma once

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/limits.h"

// The longest value the record holds; a longer one was not written by setup.
constexpr int kRecordValueMost = kLongPathBufferSize - 1;

class RecordSection {
public:
    RecordSection(LPCSTR recordPath, LPCSTR section);

    // The entries "0", "1", ... up to the first missing or empty one, as
    // GetPrivateProfileString would read them (blanks around the value and
    // one pair of enclosing double quotes removed).
    const std::vector<std::string>& Entries() const { return entries_; }
    // Replaces the value of numbered entry `number` (one of Entries()).
    void Replace(size_t number, const std::string& value);
    // Writes the section back when something was replaced: every line as it
    // was, the replaced entries with their new values. Returns false when the
    // write failed.
    bool Save();

private:
    struct Line {
        std::string key;    // trimmed; empty for a line without '='
        std::string text;   // the whole line as read
    };
    std::string recordPath_;
    std::string section_;
    std::vector<Line> lines_;
    std::vector<std::string> entries_;
    std::vector<size_t> entryLines_;  // line index of each entry
    bool changed_ = false;
};

// A value longer than the record's limit.
inline bool IsOverlongEntry(const std::string& value) {
    return value.size() > static_cast<size_t>(kRecordValueMost);
}

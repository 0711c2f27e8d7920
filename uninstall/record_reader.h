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
    // Gives the key this value as WritePrivateProfileString would: the key's
    // line (the key compared without regard to case) takes it in its place,
    // or a new line goes at the end. Entries() stays as it was read.
    void Set(const std::string& key, const std::string& value);
    // Writes the section back when something was replaced or set: every line
    // as it was, the changed ones with their new values. Returns false when
    // the write failed.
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
    std::unordered_map<std::string, size_t> lineOfKey_;  // by upper-cased key: its first line
    bool changed_ = false;
};

// The value of `key` (one of record_format.h's Info keys) in the record's
// Info section, read as GetPrivateProfileString reads it into `size`
// characters; empty when the record, the section or the key is missing.
void ReadRecordInfo(LPCSTR recordPath, LPCSTR key, LPSTR out, int size);

// A value longer than the record's limit.
inline bool IsOverlongEntry(const std::string& value) {
    return value.size() > static_cast<size_t>(kRecordValueMost);
}

// A table of small integers remembered by text (any bytes, length given):
// the classes of section names, the lstrcmpA order of name pairs. Such
// results never change while the process runs, and the names repeat often,
// so each distinct text is worked out once.
#pragma once

#include <cstddef>
#include <vector>

class TextHashMap {
public:
    static unsigned Hash(const char* text, size_t length);

    // The value remembered for the text, or null.
    const int* Find(const char* text, size_t length, unsigned hash) const;
    void Add(const char* text, size_t length, unsigned hash, int value);
    size_t Size() const { return entries_.size(); }

private:
    struct Entry {
        size_t offset;
        size_t length;
        unsigned hash;
        int value;
    };
    void Place(size_t index);

    std::vector<int> slots_;  // indexes into entries_, -1 for none
    std::vector<Entry> entries_;
    std::vector<char> text_;
};

// Open addressing over the remembered texts.
#include "selection/text_hash_map.h"

#include <cstring>

// Remembers texts end to end in one buffer, with entries that locate them and slots that index the
// entries. The caller passes the same hash to Find and Add; Add does not look for an existing
// text, so Find comes first.
unsigned TextHashMap::Hash(const char* text, size_t length) {
    unsigned hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
    return hash;
}

const int* TextHashMap::Find(const char* text, size_t length, unsigned hash) const {
    if (slots_.empty()) return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i] >= 0; i = (i + 1) & mask) {
        const Entry& entry = entries_[static_cast<size_t>(slots_[i])];
        if (entry.hash == hash && entry.length == length && memcmp(&text_[entry.offset], text, length) == 0) {
            // The pointer leads into entries_, so a later Add may invalidate it.
            return &entry.value;
        }
    }
    return nullptr;
}

void TextHashMap::Add(const char* text, size_t length, unsigned hash, int value) {
    entries_.push_back({text_.size(), length, hash, value});
    text_.insert(text_.end(), text, text + length);
    // At least half the slots stay empty, which ends every probe. The 129th entry grows 256 slots
    // to 512; the mask changes, so all entries are placed again.
    if (entries_.size() * 2 > slots_.size()) {
        slots_.assign(slots_.empty() ? 256 : slots_.size() * 2, -1);
        for (size_t e = 0; e < entries_.size(); ++e) Place(e);
    } else {
        Place(entries_.size() - 1);
    }
}

void TextHashMap::Place(size_t index) {
    size_t mask = slots_.size() - 1;
    size_t i = entries_[index].hash & mask;
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = static_cast<int>(index);
}

// Reads the engine INF: sections of lines, each an optional key followed by
// comma-separated fields.
//
//   [section name]
//   ; a comment line
//   key = field0, field1, ...
//   "key" = field0, field1, ...
//   field0, field1, ...
//
// Fields are counted from 0 whether or not the line has a key; they are
// trimmed of blanks and tabs, and a field in double quotes loses its quotes
// (commas inside the quotes do not split it). Section names and keys compare
// without regard to case. Blank lines and comments hold no data; a section
// whose header appears twice continues where it left off. Lines may be of
// any length; a DOS end-of-file mark ends the text.
//
// The file is read once into one buffer. One pass over it finds the section
// headers and the keys and builds two hash tables: section names, and keys
// within their sections. Lines and fields are found in the buffer when they
// are read.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/inf_internal.h"
#include "engine/text_out_internal.h"

using engine_internal::CopyTextOut;
using engine_internal::InfFile;
using engine_internal::InfLine;
using engine_internal::InfSectionLines;
using engine_internal::InfText;

namespace {

constexpr char kEndOfFileMark = '\x1a';
// The largest INF held: offsets into the buffer are 32-bit.
constexpr DWORD kMostBytes = 0x7ffffff0;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

InfText Trim(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return {begin, static_cast<size_t>(end - begin)};
}

// A trimmed field loses one pair of enclosing double quotes.
InfText Unquote(const char* begin, const char* end) {
    InfText text = Trim(begin, end);
    if (text.size >= 2 && text.data[0] == '"' && text.data[text.size - 1] == '"') {
        return {text.data + 1, text.size - 2};
    }
    return text;
}

// A name with its case folded as the engine's tables fold names (CharUpper).
// Names of plain ASCII, nearly all, are folded here without a call.
class Folded {
public:
    Folded(const char* data, size_t size) : size_(size) {
        char* out = size <= sizeof small_ ? small_ : (large_.resize(size), &large_[0]);
        bool ascii = true;
        for (size_t i = 0; i < size; ++i) {
            char c = data[i];
            if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
            out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        if (!ascii && size > 0) {
            memcpy(out, data, size);
            CharUpperBuffA(out, static_cast<DWORD>(size));
        }
        data_ = out;
    }
    Folded(const Folded&) = delete;
    Folded& operator=(const Folded&) = delete;

    bool Equals(const Folded& other) const {
        return size_ == other.size_ && memcmp(data_, other.data_, size_) == 0;
    }
    uint32_t Hash(uint32_t seed = 2166136261u) const {
        uint32_t hash = seed;
        for (size_t i = 0; i < size_; ++i) {
            hash ^= static_cast<unsigned char>(data_[i]);
            hash *= 16777619u;
        }
        return hash;
    }

private:
    char small_[128];
    std::string large_;
    const char* data_ = nullptr;
    size_t size_;
};

uint32_t KeyHash(uint32_t section, const Folded& key) { return key.Hash(2166136261u ^ (section * 0x9e3779b1u)); }

// Where a line's data begins: after its key and "=" when it has a key, else
// at its first character that is not blank. `start` is that character.
const char* DataStart(const char* start, const char* end, InfText* key) {
    *key = {};
    if (*start == '"') {
        const char* close = static_cast<const char*>(memchr(start + 1, '"', end - start - 1));
        if (close != nullptr) {
            const char* after = close + 1;
            while (after < end && IsBlank(*after)) ++after;
            if (after < end && *after == '=') {
                *key = {start + 1, static_cast<size_t>(close - start - 1)};
                return after + 1;
            }
        }
        return start;
    }
    // A key is the text before an "=" that comes before any comma or quote.
    for (const char* p = start; p < end; ++p) {
        char c = *p;
        if (c == ',' || c == '"') break;
        if (c == '=') {
            *key = Trim(start, p);
            return p + 1;
        }
    }
    return start;
}

// The first line end ("\n") or end-of-file mark at or after p; end when
// there is none. Looks at four bytes at a time: "\n" (0x0a) and the mark
// (0x1a) are the two bytes that read 0x1a with bit 4 set.
const char* FindLineEndOrMark(const char* p, const char* end) {
    auto isStop = [](char c) { return (static_cast<unsigned char>(c) | 0x10) == 0x1a; };
    while (end - p >= 4) {
        uint32_t word;
        memcpy(&word, p, sizeof word);
        uint32_t x = (word | 0x10101010u) ^ 0x1a1a1a1au;
        if ((x - 0x01010101u) & ~x & 0x80808080u) break;  // a byte of x is 0
        p += 4;
    }
    while (p < end && !isStop(*p)) ++p;
    return p;
}

// The table slot where probing for `hash` starts.
size_t HomeSlot(uint32_t hash, size_t slots) { return (hash * 0x9e3779b1u) >> 7 & (slots - 1); }

}  // namespace

namespace engine_internal {

bool InfLine::Field(size_t index, InfText* out) const {
    const char* p = data.data;
    const char* end = p + data.size;
    const char* start = p;
    size_t field = 0;
    bool quoted = false;
    for (;; ++p) {
        if (p == end || (*p == ',' && !quoted)) {
            if (field == index) {
                *out = Unquote(start, p);
                return true;
            }
            if (p == end) return false;
            ++field;
            start = p + 1;
        } else if (*p == '"') {
            quoted = !quoted;
        }
    }
}

bool InfSectionLines::Next(InfLine* line) {
    while (inf_ != nullptr && run_ != 0) {
        const InfFile::Run& run = inf_->runs_[run_ - 1];
        while (position_ < run.end) {
            uint32_t next = 0;
            bool data = inf_->LineAt(position_, run.end, &next, line);
            position_ = next;
            if (data) return true;
        }
        run_ = run.next;
        if (run_ != 0) position_ = inf_->runs_[run_ - 1].begin;
    }
    return false;
}

bool InfFile::LineAt(uint32_t position, uint32_t end, uint32_t* next, InfLine* line) const {
    const char* begin = text_.get() + position;
    const char* stop = text_.get() + end;
    const char* newline = static_cast<const char*>(memchr(begin, '\n', stop - begin));
    const char* lineEnd = newline ? newline : stop;
    *next = newline ? static_cast<uint32_t>(newline + 1 - text_.get()) : end;
    // A line cut by the end-of-file mark keeps what stands before the mark.
    bool cutByMark = newline == nullptr && end == size_ && endsAtMark_;
    if (!cutByMark && lineEnd > begin && lineEnd[-1] == '\r') --lineEnd;

    const char* start = begin;
    while (start < lineEnd && IsBlank(*start)) ++start;
    if (start == lineEnd || *start == ';' || *start == '[') return false;
    InfText key;
    const char* data = DataStart(start, lineEnd, &key);
    line->data = {data, static_cast<size_t>(lineEnd - data)};
    return true;
}

int InfFile::FindSection(LPCSTR name) const {
    if (name == nullptr || sectionSlots_.empty()) return -1;
    Folded folded(name, strlen(name));
    uint32_t hash = folded.Hash();
    for (size_t slot = HomeSlot(hash, sectionSlots_.size());; slot = (slot + 1) & (sectionSlots_.size() - 1)) {
        uint32_t entry = sectionSlots_[slot];
        if (entry == 0) return -1;
        const Section& section = sections_[entry - 1];
        if (section.hash == hash && Folded(text_.get() + section.name, section.nameSize).Equals(folded)) {
            return static_cast<int>(entry - 1);
        }
    }
}

InfSectionLines InfFile::Lines(int section) const {
    InfSectionLines lines;
    if (section < 0 || static_cast<size_t>(section) >= sections_.size()) return lines;
    lines.inf_ = this;
    lines.run_ = sections_[section].firstRun;
    if (lines.run_ != 0) lines.position_ = runs_[lines.run_ - 1].begin;
    return lines;
}

bool InfFile::FindKeyLine(int section, LPCSTR key, InfLine* line) const {
    if (section < 0 || key == nullptr || key[0] == '\0' || keySlots_.empty()) return false;
    Folded folded(key, strlen(key));
    uint32_t hash = KeyHash(static_cast<uint32_t>(section), folded);
    for (size_t slot = HomeSlot(hash, keySlots_.size());; slot = (slot + 1) & (keySlots_.size() - 1)) {
        uint32_t entry = keySlots_[slot];
        if (entry == 0) return false;
        const KeyedLine& keyed = keyed_[entry - 1];
        if (keyed.hash == hash && keyed.section == static_cast<uint32_t>(section) &&
            Folded(text_.get() + keyed.key, keyed.keySize).Equals(folded)) {
            line->data = {text_.get() + keyed.data, keyed.dataSize};
            return true;
        }
    }
}

namespace {

// The file's identity: volume, file index, size and last write time.
bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow && a.nFileSizeHigh == b.nFileSizeHigh &&
           a.nFileSizeLow == b.nFileSizeLow && a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
           a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

bool FullPath(LPCSTR path, std::string* full) {
    char buffer[MAX_PATH];
    DWORD got = GetFullPathNameA(path, sizeof buffer, buffer, nullptr);
    if (got == 0) return false;
    if (got < sizeof buffer) {
        full->assign(buffer, got);
        return true;
    }
    std::string large(got, '\0');
    got = GetFullPathNameA(path, static_cast<DWORD>(large.size()), &large[0], nullptr);
    if (got == 0 || got >= large.size()) return false;
    large.resize(got);
    *full = large;
    return true;
}

HANDLE OpenForReading(LPCSTR path) {
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    SetErrorMode(oldMode);
    return file;
}

}  // namespace

bool InfFile::IsSameFile(LPCSTR path) const {
    std::string full;
    if (path == nullptr || !path[0] || !FullPath(path, &full) || lstrcmpiA(full.c_str(), fullPath_.c_str()) != 0) {
        return false;
    }
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION now;
    bool same = GetFileInformationByHandle(file, &now) && SameIdentity(now, identity_);
    CloseHandle(file);
    return same;
}

// The one pass over the buffer: headers open sections (or continue them),
// keyed lines go into the key table.
class InfFile::Builder {
public:
    explicit Builder(InfFile* inf) : inf_(*inf) {
        for (int c = 0; c < 256; ++c) lead_[c] = IsDBCSLeadByte(static_cast<BYTE>(c)) != 0;
    }

    // A DOS end-of-file mark, where there is one, ends the text: size_ is
    // cut there.
    void Run() {
        const char* text = inf_.text_.get();
        uint32_t size = inf_.size_;
        uint32_t position = 0;
        while (position < size) {
            const char* begin = text + position;
            const char* lineEnd = FindLineEndOrMark(begin, text + size);
            bool cutByMark = lineEnd < text + size && *lineEnd == kEndOfFileMark;
            if (cutByMark) {
                size = static_cast<uint32_t>(lineEnd - text);
                inf_.size_ = size;
                inf_.endsAtMark_ = true;
            }
            uint32_t next = lineEnd < text + size ? static_cast<uint32_t>(lineEnd + 1 - text) : size;
            // A line cut by the end-of-file mark keeps what stands before it.
            if (!cutByMark && lineEnd > begin && lineEnd[-1] == '\r') --lineEnd;

            const char* start = begin;
            while (start < lineEnd && IsBlank(*start)) ++start;
            if (start < lineEnd && *start == '[') {
                CloseRun(position);
                OpenSection(HeaderName(start, lineEnd), next);
            } else if (section_ >= 0 && start < lineEnd && *start != ';') {
                InfText key;
                const char* data = DataStart(start, lineEnd, &key);
                if (!key.empty()) AddKey(key, data, lineEnd);
            }
            position = next;
        }
        CloseRun(size);
    }

private:
    // The name of a header line whose "[" is at `open`: the text up to the
    // closing bracket, or the rest of the line, trimmed, when there is none.
    // Walks whole characters, so a trail byte never ends the name.
    InfText HeaderName(const char* open, const char* lineEnd) const {
        const char* begin = open + 1;
        const char* p = begin;
        while (p < lineEnd && *p != '\0' && *p != ']') {
            p += lead_[static_cast<unsigned char>(*p)] && p + 1 < lineEnd && p[1] != '\0' ? 2 : 1;
        }
        if (p < lineEnd && *p == ']') return {begin, static_cast<size_t>(p - begin)};
        return Trim(begin, p);
    }

    void CloseRun(uint32_t end) {
        if (section_ >= 0) inf_.runs_[inf_.sections_[section_].lastRun - 1].end = end;
    }

    void OpenSection(InfText name, uint32_t bodyBegin) {
        Folded folded(name.data, name.size);
        uint32_t hash = folded.Hash();
        std::vector<uint32_t>& slots = inf_.sectionSlots_;
        GrowIfFull(slots, inf_.sections_.size(), [this](uint32_t entry) { return inf_.sections_[entry - 1].hash; });
        size_t slot = HomeSlot(hash, slots.size());
        for (; slots[slot] != 0; slot = (slot + 1) & (slots.size() - 1)) {
            const Section& known = inf_.sections_[slots[slot] - 1];
            if (known.hash == hash && Folded(inf_.text_.get() + known.name, known.nameSize).Equals(folded)) break;
        }
        inf_.runs_.push_back({bodyBegin, bodyBegin, 0});
        uint32_t run = static_cast<uint32_t>(inf_.runs_.size());
        if (slots[slot] != 0) {
            section_ = static_cast<int>(slots[slot] - 1);
            Section& known = inf_.sections_[section_];
            inf_.runs_[known.lastRun - 1].next = run;
            known.lastRun = run;
            return;
        }
        inf_.sections_.push_back({Offset(name.data), static_cast<uint32_t>(name.size), hash, run, run});
        section_ = static_cast<int>(inf_.sections_.size() - 1);
        slots[slot] = static_cast<uint32_t>(inf_.sections_.size());
    }

    // The first line with a key in its section is the one found by it.
    void AddKey(InfText key, const char* data, const char* lineEnd) {
        Folded folded(key.data, key.size);
        uint32_t section = static_cast<uint32_t>(section_);
        uint32_t hash = KeyHash(section, folded);
        std::vector<uint32_t>& slots = inf_.keySlots_;
        GrowIfFull(slots, inf_.keyed_.size(), [this](uint32_t entry) { return inf_.keyed_[entry - 1].hash; });
        size_t slot = HomeSlot(hash, slots.size());
        for (; slots[slot] != 0; slot = (slot + 1) & (slots.size() - 1)) {
            const KeyedLine& known = inf_.keyed_[slots[slot] - 1];
            if (known.hash == hash && known.section == section &&
                Folded(inf_.text_.get() + known.key, known.keySize).Equals(folded)) {
                return;
            }
        }
        inf_.keyed_.push_back({section, Offset(key.data), static_cast<uint32_t>(key.size), hash, Offset(data),
                               static_cast<uint32_t>(lineEnd - data)});
        slots[slot] = static_cast<uint32_t>(inf_.keyed_.size());
    }

    // Keeps the table at most half full: doubles it and places the entries
    // again, in the order they were added.
    template <typename HashOf>
    static void GrowIfFull(std::vector<uint32_t>& slots, size_t entries, HashOf hashOf) {
        if ((entries + 1) * 2 <= slots.size()) return;
        std::vector<uint32_t> grown(slots.empty() ? 64 : slots.size() * 2, 0);
        for (uint32_t entry = 1; entry <= entries; ++entry) {
            size_t slot = HomeSlot(hashOf(entry), grown.size());
            while (grown[slot] != 0) slot = (slot + 1) & (grown.size() - 1);
            grown[slot] = entry;
        }
        slots.swap(grown);
    }

    uint32_t Offset(const char* p) const { return static_cast<uint32_t>(p - inf_.text_.get()); }

    InfFile& inf_;
    bool lead_[256];
    int section_ = -1;
};

std::shared_ptr<const InfFile> InfFile::Read(LPCSTR path) {
    if (path == nullptr || !path[0]) return nullptr;
    std::shared_ptr<InfFile> inf(new InfFile);
    if (!FullPath(path, &inf->fullPath_)) return nullptr;
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    bool ok = GetFileInformationByHandle(file, &inf->identity_) && inf->identity_.nFileSizeHigh == 0 &&
              inf->identity_.nFileSizeLow <= kMostBytes;
    DWORD size = ok ? inf->identity_.nFileSizeLow : 0;
    if (ok) {
        inf->text_.reset(new (std::nothrow) char[size + 1]);
        ok = inf->text_ != nullptr;
    }
    DWORD got = 0;
    while (ok && got < size) {
        DWORD read = 0;
        ok = ReadFile(file, inf->text_.get() + got, size - got, &read, nullptr) != FALSE;
        if (read == 0) break;  // the file became shorter: what was read is the text
        got += read;
    }
    CloseHandle(file);
    if (!ok) return nullptr;
    inf->text_[got] = '\0';
    inf->size_ = got;
    Builder(inf.get()).Run();
    return inf;
}

namespace {

std::shared_ptr<const InfFile>& TheOpenInf() {
    static std::shared_ptr<const InfFile> inf;
    return inf;
}

}  // namespace

std::shared_ptr<const InfFile> OpenInfFile() { return TheOpenInf(); }

void ResetInf() { TheOpenInf().reset(); }

}  // namespace engine_internal

// An INF already open for the same, unchanged file is kept: start-up opens
// the INF for the 3-D controls and again when it reads the sections, and
// reads it once.
BOOL FOpenInf(LPCSTR path, int, int) {
    std::shared_ptr<const InfFile>& open = engine_internal::TheOpenInf();
    if (open && path && open->IsSameFile(path)) return TRUE;
    open.reset();
    open = InfFile::Read(path);
    return open ? TRUE : FALSE;
}

int CbGetInfSectionKeyField(LPCSTR section, LPCSTR key, int field, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    std::shared_ptr<const InfFile> inf = engine_internal::OpenInfFile();
    if (!inf || !section || field < 0) return -1;
    InfLine line;
    InfText text;
    if (!inf->FindKeyLine(inf->FindSection(section), key, &line) || !line.Field(static_cast<size_t>(field), &text)) {
        return -1;
    }
    return CopyTextOut(text.ToString(), buffer, size);
}

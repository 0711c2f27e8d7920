// The engine's view of the open INF, shared by the symbol lists and the copy
// list.
//
// The INF is held as the file's bytes, read once into one buffer, with an
// index built in the same pass: each section's name and where its lines lie
// in the buffer, and the lines that have a key. Lines and fields are found
// in the buffer when they are read, so the INF costs little more memory than
// the file's size, and nothing is allocated per line or per field.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine_internal {

// A piece of the INF's buffer (not terminated).
struct InfText {
    const char* data = nullptr;
    size_t size = 0;

    bool empty() const { return size == 0; }
    std::string ToString() const { return std::string(data, size); }
};

// One data line of a section: what follows its key and "=" (all of it for
// a line without a key).
struct InfLine {
    InfText data;

    // Field `index`, counted from 0 whether or not the line has a key:
    // fields are split at commas outside double quotes, trimmed of blanks
    // and tabs, and a field in double quotes loses its quotes. False when
    // the line has fewer fields.
    bool Field(size_t index, InfText* out) const;
};

class InfFile;

// Walks the data lines of a section in file order (blank lines, comments
// and the lines before the first header hold no data).
class InfSectionLines {
public:
    InfSectionLines() = default;
    bool Next(InfLine* line);

private:
    friend class InfFile;
    const InfFile* inf_ = nullptr;
    uint32_t run_ = 0;       // the part of the section being walked, 0 for none
    uint32_t position_ = 0;  // the next line's start in the buffer
};

// An INF read into memory; never changed once read.
class InfFile {
public:
    // Reads and indexes the file. Null when it cannot be opened or read.
    static std::shared_ptr<const InfFile> Read(LPCSTR path);

    // The section's number, or -1 when the INF has no such section (names
    // compared without regard to case).
    int FindSection(LPCSTR name) const;
    InfSectionLines Lines(int section) const;
    // The first line of the section with that key (compared without
    // regard to case); false when there is none.
    bool FindKeyLine(int section, LPCSTR key, InfLine* line) const;

    // Whether the file at `path` is the one this was read from, unchanged:
    // the same full path, and the same file, size and last write time.
    bool IsSameFile(LPCSTR path) const;

private:
    friend class InfSectionLines;
    struct Section {
        uint32_t name;      // offset of the name in the buffer
        uint32_t nameSize;
        uint32_t hash;      // of the name with its case folded
        uint32_t firstRun;  // numbers of runs_, counted from 1
        uint32_t lastRun;
    };
    // A stretch of the buffer holding lines of one section: a section whose
    // header appears twice has two.
    struct Run {
        uint32_t begin;
        uint32_t end;
        uint32_t next;  // the section's next run, 0 for none
    };
    struct KeyedLine {
        uint32_t section;
        uint32_t key;  // offset of the key in the buffer
        uint32_t keySize;
        uint32_t hash;  // of section and folded key
        uint32_t data;  // the line's data: offset and size
        uint32_t dataSize;
    };
    class Builder;

    // The line that starts at `position` inside the run ending at `end`:
    // sets `next` to the following line's start and `data` to its data, and
    // returns false for a line without data.
    bool LineAt(uint32_t position, uint32_t end, uint32_t* next, InfLine* line) const;

    std::unique_ptr<char[]> text_;
    uint32_t size_ = 0;  // the text up to a DOS end-of-file mark, if any
    bool endsAtMark_ = false;
    std::vector<Section> sections_;
    std::vector<Run> runs_;
    std::vector<KeyedLine> keyed_;
    std::vector<uint32_t> sectionSlots_;  // hash tables: index + 1, 0 for free
    std::vector<uint32_t> keySlots_;

    // What identifies the file read.
    std::string fullPath_;
    BY_HANDLE_FILE_INFORMATION identity_{};
};

// The open INF; null when none is open. Who holds it keeps its lines
// readable after another INF was opened.
std::shared_ptr<const InfFile> OpenInfFile();

// Forgets the open INF.
void ResetInf();

}  // namespace engine_internal

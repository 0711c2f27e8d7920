// The install record's sections, read in one call each: a record with
// thousands of files is walked in time linear in its size.
#include "uninstall/record_reader.h"

#include "engine/engine.h"
#include "engine/text.h"
#include "uninstall/record_format.h"

namespace {

// The value as the profile functions return it.
std::string ProfileValue(const std::string& raw) {
    std::string value = TrimBlanks(raw);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

// The section's lines, each terminated, the list ended by an empty line.
std::vector<char> ReadSection(LPCSTR recordPath, LPCSTR section) {
    std::vector<char> buffer(16384);
    for (;;) {
        DWORD got = GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()), recordPath);
        // The result is cut when it needs the whole buffer: read again larger.
        if (got + 2 < buffer.size()) {
            buffer.resize(got + 2);
            buffer[got] = buffer[got + 1] = '\0';
            return buffer;
        }
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace

RecordSection::RecordSection(LPCSTR recordPath, LPCSTR section)
    : recordPath_(recordPath ? recordPath : ""), section_(section) {
    if (recordPath_.empty()) return;
    std::vector<char> text = ReadSection(recordPath_.c_str(), section);
    for (const char* p = text.data(); *p; p += lstrlenA(p) + 1) {
        Line line;
        line.text = p;
        size_t equals = line.text.find('=');
        if (equals != std::string::npos) {
            line.key = TrimBlanks(line.text.substr(0, equals));
            // The first of two equal keys is the one the profile reads.
            lineOfKey_.emplace(UpperCase(line.key), lines_.size());
        }
        lines_.push_back(line);
    }
    for (int number = 0;; ++number) {
        char key[16];
        wsprintfA(key, "%i", number);
        auto found = lineOfKey_.find(key);
        if (found == lineOfKey_.end()) break;
        const std::string& raw = lines_[found->second].text;
        std::string value = ProfileValue(raw.substr(raw.find('=') + 1));
        if (value.empty()) break;
        entries_.push_back(value);
        entryLines_.push_back(found->second);
    }
}

void RecordSection::Replace(size_t number, const std::string& value) {
    if (number >= entries_.size() || entries_[number] == value) return;
    entries_[number] = value;
    Line& line = lines_[entryLines_[number]];
    line.text = line.key + "=" + value;
    changed_ = true;
}

void RecordSection::Set(const std::string& key, const std::string& value) {
    std::string text = key + "=" + value;
    auto known = lineOfKey_.find(UpperCase(key));
    if (known != lineOfKey_.end()) {
        lines_[known->second].text = text;
    } else {
        lineOfKey_.emplace(UpperCase(key), lines_.size());
        lines_.push_back({key, text});
    }
    changed_ = true;
}

bool RecordSection::Save() {
    if (!changed_) return true;
    std::string block;
    for (const Line& line : lines_) {
        block += line.text;
        block += '\0';
    }
    block += '\0';
    // In one pass over the record: the profile's WritePrivateProfileSectionA
    // takes the square of the section's length.
    bool ok = FReplaceIniSection(recordPath_.c_str(), section_.c_str(), block.c_str()) != FALSE;
    if (ok) changed_ = false;
    return ok;
}

void ReadRecordInfo(LPCSTR recordPath, LPCSTR key, LPSTR out, int size) {
    if (size <= 0) return;
    GetPrivateProfileStringA(kRecordInfoSection, key, "", out, static_cast<DWORD>(size), recordPath);
}

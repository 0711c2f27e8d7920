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
// whose header appears twice continues where it left off.
#include <map>
#include <string>
#include <vector>

#include "engine/engine_private.h"
#include "engine/engine.h"
#include "engine/inf_internal.h"
#include "engine/text.h"

using engine_internal::CopyTextOut;
using engine_internal::FoldCase;
using engine_internal::InfLine;

namespace {

struct InfData {
    bool open = false;
    std::map<std::string, std::vector<InfLine>> sections;  // by folded name
};

InfData& Inf() {
    static InfData inf;
    return inf;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A trimmed field loses one pair of enclosing double quotes.
std::string Unquote(const std::string& field) {
    std::string text = TrimBlanks(field);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

// The name of a header line that starts (after blanks) at `open`, the "[":
// the text up to the closing bracket, or the rest of the line when there is
// none. Walks whole characters, so a trail byte never ends the name.
std::string HeaderName(const std::string& line, size_t open) {
    const char* begin = line.c_str() + open + 1;
    const char* p = begin;
    while (*p && *p != ']') p = CharNextA(p);
    std::string name(begin, p - begin);
    return *p == ']' ? name : TrimBlanks(name);
}

}  // namespace

namespace engine_internal {

bool ParseInfDataLine(const std::string& line, InfLine* out) {
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size() || line[start] == ';' || line[start] == '[') return false;

    out->key.clear();
    out->fields.clear();

    // A key: a quoted text followed by "=", or the text before an "=" that
    // comes before any comma or quote.
    size_t dataStart = start;
    if (line[start] == '"') {
        size_t close = line.find('"', start + 1);
        if (close != std::string::npos) {
            size_t after = close + 1;
            while (after < line.size() && IsBlank(line[after])) ++after;
            if (after < line.size() && line[after] == '=') {
                out->key = line.substr(start + 1, close - start - 1);
                dataStart = after + 1;
            }
        }
    } else {
        size_t stop = line.find_first_of("=,\"", start);
        if (stop != std::string::npos && line[stop] == '=') {
            out->key = TrimBlanks(line.substr(start, stop - start));
            dataStart = stop + 1;
        }
    }

    // Fields: split at commas outside double quotes.
    std::string field;
    bool quoted = false;
    for (size_t i = dataStart; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            out->fields.push_back(Unquote(field));
            field.clear();
            continue;
        }
        field += c;
    }
    out->fields.push_back(Unquote(field));
    return true;
}

const std::vector<InfLine>* FindInfSection(LPCSTR section) {
    if (!Inf().open || !section) return nullptr;
    auto found = Inf().sections.find(FoldCase(section));
    return found == Inf().sections.end() ? nullptr : &found->second;
}

void ResetInf() {
    Inf().open = false;
    Inf().sections.clear();
}

}  // namespace engine_internal

BOOL FOpenInf(LPCSTR path, int, int) {
    engine_internal::ResetInf();
    std::string contents;
    if (!path || !path[0] || !engine_internal::ReadWholeFile(path, &contents)) return FALSE;

    InfData& inf = Inf();
    std::vector<InfLine>* current = nullptr;
    size_t position = 0;
    while (position <= contents.size()) {
        size_t end = contents.find('\n', position);
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(position, end - position);
        position = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A DOS end-of-file mark ends the text.
        size_t eof = line.find('\x1a');
        if (eof != std::string::npos) {
            line.resize(eof);
            position = contents.size() + 1;
        }

        size_t start = 0;
        while (start < line.size() && IsBlank(line[start])) ++start;
        if (start < line.size() && line[start] == '[') {
            current = &inf.sections[FoldCase(HeaderName(line, start).c_str())];
            continue;
        }
        InfLine parsed;
        if (current && engine_internal::ParseInfDataLine(line, &parsed)) current->push_back(std::move(parsed));
    }
    inf.open = true;
    return TRUE;
}

int CbGetInfSectionKeyField(LPCSTR section, LPCSTR key, int field, LPSTR buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    const std::vector<InfLine>* lines = engine_internal::FindInfSection(section);
    if (!lines || !key || !key[0] || field < 0) return -1;
    for (const InfLine& line : *lines) {
        if (line.key.empty() || lstrcmpiA(line.key.c_str(), key) != 0) continue;
        if (static_cast<size_t>(field) >= line.fields.size()) return -1;
        return CopyTextOut(line.fields[field], buffer, size);
    }
    return -1;
}

// Script symbols (named string values) and lists of strings. Names compare
// without regard to case; lists are a namespace of their own.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/inf_internal.h"
#include "engine/text_out_internal.h"

using engine_internal::CopyTextOut;
using engine_internal::FoldCase;

namespace {

std::map<std::string, std::string>& Symbols() {
    static std::map<std::string, std::string> symbols;
    return symbols;
}

std::map<std::string, std::vector<std::string>>& Lists() {
    static std::map<std::string, std::vector<std::string>> lists;
    return lists;
}

bool IsName(LPCSTR name) { return name && name[0]; }

}  // namespace

namespace engine_internal {

void ResetSymbols() {
    Symbols().clear();
    Lists().clear();
}

}  // namespace engine_internal

BOOL FSetSymbolValue(LPCSTR name, LPCSTR value) {
    if (!IsName(name)) return FALSE;
    Symbols()[FoldCase(name)] = value ? value : "";
    return TRUE;
}

// Removes the string symbol and the list of that name: a script that filled
// a list and removes "its symbol" afterwards means the list.
BOOL FRemoveSymbol(LPCSTR name) {
    if (!IsName(name)) return FALSE;
    std::string key = FoldCase(name);
    Symbols().erase(key);
    Lists().erase(key);
    return TRUE;
}

int CbGetSymbolValue(LPCSTR name, LPSTR buffer, int size) {
    static const std::string empty;
    if (!IsName(name)) return CopyTextOut(empty, buffer, size);
    auto found = Symbols().find(FoldCase(name));
    return CopyTextOut(found == Symbols().end() ? empty : found->second, buffer, size);
}

BOOL FAddListItem(LPCSTR list, LPCSTR item) {
    if (!IsName(list)) return FALSE;
    Lists()[FoldCase(list)].push_back(item ? item : "");
    return TRUE;
}

unsigned UsGetListLength(LPCSTR list) {
    if (!IsName(list)) return 0;
    auto found = Lists().find(FoldCase(list));
    return found == Lists().end() ? 0 : static_cast<unsigned>(found->second.size());
}

int CbGetListItem(LPCSTR list, unsigned index, LPSTR buffer, int size) {
    static const std::string empty;
    if (!IsName(list)) return CopyTextOut(empty, buffer, size);
    auto found = Lists().find(FoldCase(list));
    if (found == Lists().end() || index < 1 || index > found->second.size()) {
        return CopyTextOut(empty, buffer, size);
    }
    return CopyTextOut(found->second[index - 1], buffer, size);
}

// The list becomes the given field of every line of the section, in file
// order. Lines without that field, or with an empty one, name nothing and add
// no item. False (and an empty list) when no INF is open or the section is
// absent.
BOOL FMakeListInfSectionField(LPCSTR list, LPCSTR section, int field) {
    if (!IsName(list)) return FALSE;
    std::vector<std::string>& items = Lists()[FoldCase(list)];
    items.clear();
    std::shared_ptr<const engine_internal::InfFile> inf = engine_internal::OpenInfFile();
    int found = inf && section ? inf->FindSection(section) : -1;
    if (found < 0 || field < 0) return FALSE;
    engine_internal::InfSectionLines lines = inf->Lines(found);
    engine_internal::InfLine line;
    engine_internal::InfText text;
    while (lines.Next(&line)) {
        if (line.Field(static_cast<size_t>(field), &text) && !text.empty()) items.push_back(text.ToString());
    }
    return TRUE;
}

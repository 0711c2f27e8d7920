// The special-key query.
#include "selection/special_keys.h"

#include "engine/engine.h"
#include "selection/section_tree.h"

int SpecialKeyState(LPCSTR key) {
    if (key == nullptr) return 0;
    char path[kTextBufferSize] = "";
    int length = CbGetSymbolValue(key, path, sizeof path);
    // A value too long for the buffer names no section: no section path is
    // that long, and the cut text might name another one.
    if (path[0] == '\0' || length >= static_cast<int>(sizeof path)) return 0;
    const SectionNode* node = FindSection(SectionTreeRoot(), path);
    return node ? node->state : 0;
}

// The section tree: nodes, lookups by path, pruning and selection states.
#include "selection/section_tree.h"

#include <cstring>

#include "selection/ansi_chars.h"
#include "selection/section_arena.h"
#include "selection/section_tree_internal.h"

namespace {

SectionNode* g_root = nullptr;

// Splits path at its first backslash: head gets the component in front of
// it (terminated), and the rest follows the backslash. Without a backslash
// head gets the whole path and rest is null. False when the component does
// not fit head.
bool SplitPath(LPCSTR path, char (&head)[kSectionPathSize], LPCSTR* rest) {
    const bool* lead = ansi::LeadByteTable();
    const char* p = path;
    while (*p != '\0' && *p != '\\') p = ansi::Next(lead, p);
    size_t length = static_cast<size_t>(p - path);
    if (length >= sizeof head) return false;
    memcpy(head, path, length);
    head[length] = '\0';
    *rest = *p == '\\' ? p + 1 : nullptr;
    return true;
}

// The first child whose name equals name by lstrcmpA. Children are in
// ascending order, so the search ends at the first greater one.
SectionNode* FindChild(const SectionNode* parent, LPCSTR name) {
    for (SectionNode* child = parent->firstChild; child; child = child->nextSibling) {
        int order = lstrcmpA(child->name, name);
        if (order == 0) return child;
        if (order > 0) break;
    }
    return nullptr;
}

}  // namespace

SectionNode* SectionTreeRoot() { return g_root; }

void SetSectionTreeRoot(SectionNode* root) { g_root = root; }

SectionNode* NewSectionNode(LPCSTR name, int length) {
    // The node and its name in one piece.
    void* memory = section_arena::Allocate(sizeof(SectionNode) + static_cast<size_t>(length) + 1);
    if (memory == nullptr) return nullptr;
    SectionNode* node = static_cast<SectionNode*>(memory);
    node->name = reinterpret_cast<char*>(node + 1);
    memcpy(node->name, name, static_cast<size_t>(length));
    node->name[length] = '\0';
    return node;
}

SectionNode* InsertSection(SectionNode* parent, LPCSTR path, int explicitHeader) {
    if (parent == nullptr || path == nullptr) return nullptr;
    char head[kSectionPathSize];
    LPCSTR rest;
    if (!SplitPath(path, head, &rest)) return nullptr;
    if (rest != nullptr) {
        SectionNode* child = FindChild(parent, head);
        if (child == nullptr) child = InsertSection(parent, head, 0);
        return InsertSection(child, rest, 1);
    }

    SectionNode* before = nullptr;
    SectionNode* after = parent->firstChild;
    for (; after; before = after, after = after->nextSibling) {
        int order = lstrcmpA(after->name, head);
        if (order == 0) {
            if (explicitHeader) after->sectionActive = 1;
            return after;
        }
        if (order > 0) break;
    }
    SectionNode* node = NewSectionNode(head, lstrlenA(head));
    if (node == nullptr) return nullptr;
    node->sectionActive = explicitHeader;
    node->parent = parent;
    node->nextSibling = after;
    if (before) {
        before->nextSibling = node;
    } else {
        parent->firstChild = node;
    }
    ++parent->installableChildren;
    return node;
}

SectionNode* FindSection(const SectionNode* node, LPCSTR path) {
    if (node == nullptr || path == nullptr) return nullptr;
    for (;;) {
        char head[kSectionPathSize];
        LPCSTR rest;
        if (!SplitPath(path, head, &rest)) return nullptr;
        SectionNode* child = FindChild(node, head);
        if (child == nullptr || rest == nullptr) return child;
        node = child;
        path = rest;
    }
}

LPSTR GetSectionPath(const SectionNode* node, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return buffer;
    buffer[0] = '\0';
    if (node == nullptr) return buffer;

    // The components from the node up to (not including) the root.
    const SectionNode* chain[kSectionPathSize];
    int depth = 0;
    for (const SectionNode* n = node; n->parent != nullptr && depth < kSectionPathSize; n = n->parent) {
        chain[depth++] = n;
    }
    int used = 0;
    for (int i = depth - 1; i >= 0; --i) {
        if (used > 0 && used < size - 1) buffer[used++] = '\\';
        for (const char* c = chain[i]->name; *c != '\0' && used < size - 1; ++c) buffer[used++] = *c;
    }
    buffer[used] = '\0';
    return buffer;
}

bool IsLeafSection(const SectionNode* node) { return node == nullptr || node->installableChildren <= 0; }

bool HasExpandableChild(const SectionNode* node) {
    if (node == nullptr) return false;
    for (const SectionNode* child = node->firstChild; child; child = child->nextSibling) {
        if (!IsLeafSection(child)) return true;
    }
    return false;
}

bool PruneSectionTree(SectionNode* node, WorkstationTest isWorkstationClass) {
    if (node == nullptr) return false;
    for (SectionNode* child = node->firstChild; child; child = child->nextSibling) {
        if (!PruneSectionTree(child, isWorkstationClass)) --node->installableChildren;
    }
    if (node->installableChildren > 0) return true;
    node->sectionActive = isWorkstationClass(node->name) ? 1 : 0;
    return node->sectionActive != 0;
}

int SetSectionState(SectionNode* node, HWND owner, int state, bool recompute) {
    if (node == nullptr) return 0;
    for (SectionNode* child = node->firstChild; child; child = child->nextSibling) {
        SetSectionState(child, owner, state, false);
    }
    node->state = IsLeafSection(node) && !node->sectionActive ? BST_UNCHECKED : state;
    if (node->onStateChange) node->onStateChange(owner, state);
    if (recompute) RecomputeSectionState(node->parent);
    return 1;
}

void RecomputeSectionState(SectionNode* node) {
    while (node != nullptr) {
        // A node's own destination classes follow its other children.
        bool otherSelected = false;
        for (const SectionNode* child = node->firstChild; child; child = child->nextSibling) {
            if (child->name[0] != '@' && child->state != BST_UNCHECKED) otherSelected = true;
        }
        int total = 0;
        int selected = 0;
        bool partly = false;
        for (SectionNode* child = node->firstChild; child; child = child->nextSibling) {
            ++total;
            bool isClass = child->name[0] == '@';
            if (isClass) child->state = otherSelected ? BST_CHECKED : BST_UNCHECKED;
            if (child->state == BST_CHECKED) {
                if (!isClass) ++selected;
            } else if (child->state == BST_INDETERMINATE) {
                partly = true;
            }
        }
        int state;
        if (partly) {
            state = BST_INDETERMINATE;
        } else if (selected == 0) {
            state = BST_UNCHECKED;
        } else if (selected == total) {
            state = BST_CHECKED;
        } else {
            state = BST_INDETERMINATE;
        }
        // A partly selected child makes the node partly selected, and that
        // change goes on up like any other: a section ticked deep below an
        // unticked tree leaves every ancestor partly selected.
        if (state == node->state) return;
        node->state = state;
        node = node->parent;
    }
}

LONG SumSectionFileSizes(const SectionNode* node) {
    if (node == nullptr) return 0;
    // 32-bit arithmetic that wraps as the record's signed size does.
    DWORD sum = 0;
    for (const FileEntry* entry = node->files; entry; entry = entry->next) {
        sum += static_cast<DWORD>(entry->size);
    }
    return static_cast<LONG>(sum);
}

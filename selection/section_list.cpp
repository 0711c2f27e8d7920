// MakeSectionList: the engine INF read into the section tree.
//
// The file is read as a text file 255 characters at a time with the line
// end kept, so a longer line goes on as the next piece. Header lines insert
// their section path; file lines add their size to the current section.
#include "selection/section_list.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "product/messages.h"
#include "product/settings.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/ini_keys.h"
#include "resources/resource.h"
#include "selection/ansi_chars.h"
#include "selection/destinations.h"
#include "selection/inf_line_parser.h"
#include "selection/line_piece_reader.h"
#include "selection/section_arena.h"
#include "selection/section_tree_internal.h"
#include "selection/text_hash_map.h"

namespace {

// Builds the tree with the results of InsertSection, without walking the
// sibling lists: a hash of (parent, name) finds an existing child at once,
// and each parent's children are also kept in an array in sibling order,
// where a binary search by lstrcmpA finds the place of a new one.
class TreeBuilder {
public:
    explicit TreeBuilder(SectionNode* root) : root_(root) { slots_.assign(1024, nullptr); }

    // The node of a header's section path (explicit).
    SectionNode* InsertHeader(LPCSTR path) {
        const bool* lead = ansi::LeadByteTable();
        SectionNode* parent = root_;
        const char* start = path;
        for (;;) {
            const char* end = start;
            while (*end != '\0' && *end != '\\') end = ansi::Next(lead, end);
            bool last = *end != '\\';
            parent = Child(parent, start, static_cast<int>(end - start), last);
            if (parent == nullptr || last) return parent;
            start = end + 1;
        }
    }

    void SetCurrent(SectionNode* node) {
        if (current_ != nullptr && tail_ != nullptr) tails_[current_] = tail_;
        current_ = node;
        tail_ = nullptr;
        if (node != nullptr && node->files != nullptr) tail_ = tails_[node];
    }

    SectionNode* Current() const { return current_; }

    void AddFile(LONG size) {
        auto* entry = static_cast<FileEntry*>(section_arena::AllocateFileEntry(sizeof(FileEntry)));
        if (entry == nullptr) return;
        entry->size = size;
        if (tail_ != nullptr) {
            tail_->next = entry;
        } else {
            current_->files = entry;
        }
        tail_ = entry;
    }

private:
    // The child of parent with this name; a missing one is added, as an
    // intermediate node unless it is the last component. The last component
    // is made explicit.
    SectionNode* Child(SectionNode* parent, const char* name, int length, bool last) {
        if (length >= kSectionPathSize) return nullptr;
        unsigned hash = Hash(parent, name, length);
        if (SectionNode* known = Lookup(parent, name, length, hash)) {
            if (last) known->sectionActive = 1;
            return known;
        }
        char head[kSectionPathSize];
        memcpy(head, name, static_cast<size_t>(length));
        head[length] = '\0';

        std::vector<SectionNode*>& siblings = children_[parent];
        size_t place = Place(siblings, head);
        if (place < siblings.size() && Compare(siblings[place]->name, head) == 0) {
            // Equal by lstrcmpA though not byte for byte: the same section.
            if (last) siblings[place]->sectionActive = 1;
            return siblings[place];
        }

        SectionNode* node = NewSectionNode(head, length);
        if (node == nullptr) return nullptr;
        node->sectionActive = last ? 1 : 0;
        node->parent = parent;
        if (place == 0) {
            node->nextSibling = parent->firstChild;
            parent->firstChild = node;
        } else {
            node->nextSibling = siblings[place - 1]->nextSibling;
            siblings[place - 1]->nextSibling = node;
        }
        siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(place), node);
        ++parent->installableChildren;
        Remember(node, hash);
        return node;
    }

    // The index of the first sibling that does not compare below name.
    size_t Place(const std::vector<SectionNode*>& siblings, LPCSTR name) {
        if (siblings.empty()) return 0;
        // INFs list their sections mostly in order: try the end first.
        if (Compare(siblings.back()->name, name) < 0) return siblings.size();
        size_t low = 0;
        size_t high = siblings.size() - 1;
        while (low < high) {
            size_t middle = low + (high - low) / 2;
            if (Compare(siblings[middle]->name, name) < 0) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    // lstrcmpA(a, b) as its sign. The same pairs of names come up again and
    // again (the destination classes below every component), so each pair is
    // compared once.
    int Compare(LPCSTR a, LPCSTR b) {
        char key[2 * kSectionPathSize];
        size_t lengthA = strlen(a);
        size_t lengthB = strlen(b);
        if (lengthA >= kSectionPathSize || lengthB >= kSectionPathSize) return Sign(lstrcmpA(a, b));
        memcpy(key, a, lengthA + 1);
        memcpy(key + lengthA + 1, b, lengthB);
        size_t length = lengthA + 1 + lengthB;
        unsigned hash = TextHashMap::Hash(key, length);
        if (const int* known = order_.Find(key, length, hash)) return *known;
        int order = Sign(lstrcmpA(a, b));
        if (order_.Size() < kMostPairs) order_.Add(key, length, hash, order);
        return order;
    }

    static int Sign(int order) { return order < 0 ? -1 : order > 0 ? 1 : 0; }

    static unsigned Hash(const SectionNode* parent, const char* name, int length) {
        unsigned hash = 2166136261u ^ static_cast<unsigned>(reinterpret_cast<UINT_PTR>(parent) >> 3);
        for (int i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(name[i])) * 16777619u;
        return hash;
    }

    static unsigned HashOf(const SectionNode* node) {
        return Hash(node->parent, node->name, lstrlenA(node->name));
    }

    SectionNode* Lookup(const SectionNode* parent, const char* name, int length, unsigned hash) const {
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask; slots_[i] != nullptr; i = (i + 1) & mask) {
            SectionNode* node = slots_[i];
            if (node->parent == parent && memcmp(node->name, name, static_cast<size_t>(length)) == 0 &&
                node->name[length] == '\0') {
                return node;
            }
        }
        return nullptr;
    }

    void Remember(SectionNode* node, unsigned hash) {
        if ((count_ + 1) * 2 > slots_.size()) {
            std::vector<SectionNode*> old(slots_.size() * 2, nullptr);
            old.swap(slots_);
            for (SectionNode* known : old) {
                if (known != nullptr) Put(known, HashOf(known));
            }
        }
        Put(node, hash);
        ++count_;
    }

    void Put(SectionNode* node, unsigned hash) {
        size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        while (slots_[i] != nullptr) i = (i + 1) & mask;
        slots_[i] = node;
    }

    static constexpr size_t kMostPairs = 1 << 16;

    SectionNode* root_;
    TextHashMap order_;
    std::vector<SectionNode*> slots_;
    size_t count_ = 0;
    std::unordered_map<const SectionNode*, std::vector<SectionNode*>> children_;
    SectionNode* current_ = nullptr;
    FileEntry* tail_ = nullptr;
    std::unordered_map<const SectionNode*, FileEntry*> tails_;
};

// Sections of the INF that hold no component.
bool IsSkippedSection(LPCSTR name) {
    return ansi::SameByLstrcmp(name, "Source Media Descriptions") ||
           ansi::SameByLstrcmp(name, "Default File Settings") || ansi::SameByLstrcmp(name, "Files");
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void ReadInf(LinePieceReader& reader, TreeBuilder& builder) {
    char line[LinePieceReader::kPieceSize];
    int length;
    bool cut = false;  // the previous piece ended without its line end
    while (reader.Next(line, &length)) {
        bool continuation = cut;
        cut = line[length - 1] != '\n';

        const char* p = line;
        while (IsBlank(*p)) ++p;
        if (*p == '[') {
            char name[LinePieceReader::kPieceSize];
            SectionHeaderName(line, name, sizeof name);
            builder.SetCurrent(IsSkippedSection(name) ? nullptr : builder.InsertHeader(name));
        } else if (*p == '\n' || *p == '\0') {
            // The rest of a line cut at 255 characters is not a blank line of
            // the file, even when nothing but its line end is left.
            if (!continuation) builder.SetCurrent(nullptr);
        } else if (builder.Current() != nullptr) {
            LONG size;
            if (ParseFileLine(p, &size)) builder.AddFile(size);
        }
    }
}

}  // namespace

void ReadSectionDescriptions(SectionNode* root, LPCSTR settingsFile) {
    if (root == nullptr) return;
    std::vector<char> names = ProfileKeyNames("Description", settingsFile);
    for (const char* key = names.data(); *key != '\0'; key += strlen(key) + 1) {
        char value[kTextBufferSize] = "";
        GetPrivateProfileStringA("Description", key, "", value, sizeof value, settingsFile);
        if (value[0] == '\0') continue;
        SectionNode* node = FindSection(root, key);
        if (node == nullptr) continue;
        node->description = section_arena::CopyText(value, strlen(value));
    }
}

static int MakeSectionListBody(LPCSTR);
int WINAPI MakeSectionList(LPCSTR infPath) {
    return CatchAtEntry("MakeSectionList", MakeSectionListBody, infPath);
}

static int MakeSectionListBody(LPCSTR infPath) {
    FSetSymbolValue("OPTIONLIST", "");
    FSetSymbolValue("SPECIALLIST", "");

    SectionNode* root = nullptr;
    {
        LinePieceReader reader(infPath);
        if (!reader.IsOpen()) {
            SetSectionTreeRoot(nullptr);
            ShowSetupError(MSG_INF_NOT_OPENED);
            return 0;
        }
        root = NewSectionNode("root", 4);
        SetSectionTreeRoot(root);
        if (root == nullptr) return 0;
        TreeBuilder builder(root);
        ReadInf(reader, builder);
    }

    char source[kLongPathBufferSize] = "";
    CbGetSymbolValue("STF_SRCDIR", source, sizeof source);
    char settingsFile[kDirectoryFileBufferSize];
    SettingsFilePath(source, settingsFile, sizeof settingsFile);
    ReadSectionDescriptions(root, settingsFile);

    PruneSectionTree(root, IsWorkstationClass);
    SetSectionState(root, nullptr, BST_CHECKED, true);
    return 0;
}

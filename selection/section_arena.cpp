// Block allocation for the section tree.
#include "selection/section_arena.h"

#include <windows.h>

#include <cstring>

namespace section_arena {

namespace {

constexpr size_t kAlignment = 8;
constexpr size_t kFirstBlock = 16 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;

// One chain of blocks, carved from the front.
struct Pool {
    char* next = nullptr;
    size_t left = 0;
    size_t blockSize = kFirstBlock;

    void* Allocate(size_t bytes) {
        bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
        if (bytes > left) {
            // The rest of the current block is given up; blocks grow with
            // the tree so that small INFs stay small and big ones take few
            // blocks.
            size_t size = blockSize;
            while (size < bytes) size *= 2;
            void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
            if (block == nullptr) return nullptr;
            next = static_cast<char*>(block);
            left = size;
            if (blockSize < kLargestBlock) blockSize *= 2;
        }
        void* result = next;
        next += bytes;
        left -= bytes;
        return result;
    }
};

Pool g_nodes;
Pool g_files;

}  // namespace

void* Allocate(size_t bytes) { return g_nodes.Allocate(bytes); }

void* AllocateFileEntry(size_t bytes) { return g_files.Allocate(bytes); }

char* CopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(Allocate(length + 1));
    if (copy == nullptr) return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace section_arena

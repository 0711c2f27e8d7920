// Block allocation for the section tree.
#include "selection/section_arena.h"

#include <windows.h>

#include <cstring>

namespace section_arena {

namespace {

constexpr size_t kAlignment = 8;
constexpr size_t kFirstBlock = 16 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;

char* g_next = nullptr;
size_t g_left = 0;
size_t g_blockSize = kFirstBlock;

}  // namespace

void* Allocate(size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > g_left) {
        // The rest of the current block is given up; blocks grow with the
        // tree so that small INFs stay small and big ones take few blocks.
        size_t size = g_blockSize;
        while (size < bytes) size *= 2;
        void* block = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size);
        if (block == nullptr) return nullptr;
        g_next = static_cast<char*>(block);
        g_left = size;
        if (g_blockSize < kLargestBlock) g_blockSize *= 2;
    }
    void* result = g_next;
    g_next += bytes;
    g_left -= bytes;
    return result;
}

char* CopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(Allocate(length + 1));
    if (copy == nullptr) return nullptr;
    memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

}  // namespace section_arena

// Memory of the section tree: nodes, names, descriptions and file entries
// live as long as the process and are never freed one by one, so they are
// carved from large blocks instead of one heap allocation each.
#pragma once

#include <cstddef>

namespace section_arena {

// Zero-filled memory of `bytes` bytes, aligned for any tree record; null
// when the process is out of memory. Nodes, names and descriptions.
void* Allocate(size_t bytes);

// Zero-filled memory for file entries, apart from the nodes: the costing
// walks the nodes after every click, and they stay close together then.
void* AllocateFileEntry(size_t bytes);

// A copy of the first `length` bytes of text, terminated; null when out of
// memory.
char* CopyText(const char* text, size_t length);

}  // namespace section_arena

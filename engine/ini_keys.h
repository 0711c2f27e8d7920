// The key lists of INI file sections.
#pragma once

#include <windows.h>

#include <vector>

// The names of all keys of an INI file's section, each terminated, the list
// ended by an empty name. Setup reserves 16384 characters for such a list; a
// longer one is read whole rather than cut inside a name.
std::vector<char> ProfileKeyNames(LPCSTR section, LPCSTR file);

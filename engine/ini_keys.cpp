// The key lists of INI file sections, read whole however long they are.
#include "engine/ini_keys.h"

namespace {

// What setup reserves for a key list; a longer list doubles it until it fits.
const size_t kKeyListReserve = 16384;

}  // namespace

std::vector<char> ProfileKeyNames(LPCSTR section, LPCSTR file) {
    std::vector<char> names(kKeyListReserve);
    for (;;) {
        DWORD got = GetPrivateProfileStringA(section, nullptr, "", names.data(), static_cast<DWORD>(names.size()), file);
        if (got < names.size() - 2 || names.size() >= (1u << 24)) break;
        names.assign(names.size() * 2, '\0');
    }
    return names;
}

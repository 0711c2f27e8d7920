// A whole file read into memory.
#include "engine/whole_file_internal.h"

#include <vector>

bool engine_internal::ReadWholeFile(LPCSTR path, std::string* contents) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Cleared only once the file is open, so a failed open leaves the caller's text untouched,
    // while a failed read leaves what was read before it.
    contents->clear();
    std::vector<char> chunk(65536);
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
            ok = false;
            break;
        }
        // A successful read of zero bytes marks the end; a short read just goes round again.
        if (got == 0) break;
        contents->append(chunk.data(), got);
    }
    CloseHandle(file);
    return ok;
}

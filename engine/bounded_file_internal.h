// Random reads from a file that never go past its end: every offset and
// length (often read from the file itself) is checked against the file's
// size before anything is read.
#pragma once

#include <windows.h>

#include <vector>

namespace engine_internal {

class BoundedFile {
public:
    // Files above this size are read only up to it.
    static const DWORD kMostBytes = 64u * 1024 * 1024;

    explicit BoundedFile(LPCSTR path) {
        if (!path || !path[0]) return;
        UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
        file_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        SetErrorMode(oldMode);
        if (file_ == INVALID_HANDLE_VALUE) return;
        DWORD high = 0;
        DWORD low = GetFileSize(file_, &high);
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return;
        size_ = (high || low > kMostBytes) ? kMostBytes : low;
    }
    ~BoundedFile() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    BoundedFile(const BoundedFile&) = delete;
    BoundedFile& operator=(const BoundedFile&) = delete;

    DWORD Size() const { return size_; }

    // length bytes at offset; false when they do not lie within the file.
    bool Read(DWORDLONG offset, DWORDLONG length, std::vector<BYTE>* out) const {
        if (file_ == INVALID_HANDLE_VALUE || offset > size_ || length > size_ - offset) return false;
        out->resize(static_cast<size_t>(length));
        if (length == 0) return true;
        LONG high = 0;
        if (SetFilePointer(file_, static_cast<LONG>(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
            GetLastError() != NO_ERROR) {
            return false;
        }
        DWORD got = 0;
        return ReadFile(file_, out->data(), static_cast<DWORD>(length), &got, nullptr) && got == length;
    }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    DWORD size_ = 0;
};

}  // namespace engine_internal

// Text-mode pieces of a file.
#include "selection/line_piece_reader.h"

LinePieceReader::LinePieceReader(LPCSTR path)
    : file_(path ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr)
                 : INVALID_HANDLE_VALUE) {}

LinePieceReader::~LinePieceReader() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool LinePieceReader::Fill() {
    if (ended_) return false;
    blockStart_ += filled_;
    position_ = 0;
    filled_ = 0;
    // A read error ends the file, as it ends fgets.
    if (!ReadFile(file_, block_, sizeof block_, &filled_, nullptr)) failed_ = true;
    if (failed_ || filled_ == 0) {
        filled_ = 0;
        ended_ = true;
        return false;
    }
    return true;
}

int LinePieceReader::Get() {
    if (position_ == filled_ && !Fill()) return -1;
    unsigned char c = static_cast<unsigned char>(block_[position_]);
    if (c == 0x1A) {  // Ctrl-Z: the end of a text file
        mark_ = blockStart_ + position_;
        ended_ = true;
        position_ = filled_ = 0;
        return -1;
    }
    ++position_;
    if (c != '\r') return c;
    // CR LF reads as LF; a CR on its own stays.
    if (position_ == filled_ && !Fill()) return '\r';
    if (block_[position_] == '\n') {
        ++position_;
        return '\n';
    }
    return '\r';
}

bool LinePieceReader::Next(char* piece, int* length) {
    int used = 0;
    while (used < kPieceSize - 1) {
        if (position_ == filled_ && !Fill()) break;
        // Ordinary bytes straight from the block; a CR or a Ctrl-Z goes
        // through Get.
        const char* p = block_ + position_;
        const char* end = block_ + filled_;
        bool lineEnd = false;
        while (p < end && used < kPieceSize - 1) {
            char c = *p;
            if (c == '\r' || c == 0x1A) break;
            piece[used++] = c;
            ++p;
            if (c == '\n') {
                lineEnd = true;
                break;
            }
        }
        position_ = static_cast<DWORD>(p - block_);
        if (lineEnd || used == kPieceSize - 1) break;
        if (p == end) continue;
        int c = Get();
        if (c < 0) break;
        piece[used++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    piece[used] = '\0';
    *length = used;
    return used > 0;
}

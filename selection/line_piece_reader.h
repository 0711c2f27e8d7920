// Reads a text file the way the C library's text mode and fgets with a
// 256-character buffer do: CR LF becomes LF, a Ctrl-Z ends the file, and each
// piece is one line with its line end, or the next 255 characters of a
// longer line. The file is read in large blocks, so a big INF costs little
// more than the reading itself.
#pragma once

#include <windows.h>

#include "engine/limits.h"

class LinePieceReader {
public:
    static constexpr int kPieceSize = kTextBufferSize;  // 255 characters and the terminator

    // Opens the file for reading without denying other readers or writers.
    explicit LinePieceReader(LPCSTR path);
    ~LinePieceReader();
    LinePieceReader(const LinePieceReader&) = delete;
    LinePieceReader& operator=(const LinePieceReader&) = delete;

    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

    // The next piece, terminated, into piece (kPieceSize characters); its
    // length in bytes (it may hold a zero byte before its end). False at the
    // end of the file.
    bool Next(char* piece, int* length);

    // Where the Ctrl-Z that ended the text stands, in bytes from the start
    // of the file; -1 while none has been read. What follows it is no text.
    LONGLONG MarkOffset() const { return mark_; }
    // True when a read failed (the pieces then end early, as fgets's do).
    bool Failed() const { return failed_; }

private:
    // The next character after text-mode translation; -1 at the end.
    int Get();
    bool Fill();

    HANDLE file_;
    char block_[64 * 1024];
    DWORD position_ = 0;
    DWORD filled_ = 0;
    LONGLONG blockStart_ = 0;  // the file offset of block_[0]
    LONGLONG mark_ = -1;
    bool ended_ = false;
    bool failed_ = false;
};

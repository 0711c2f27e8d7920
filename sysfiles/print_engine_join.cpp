// Joining the print engine from its pieces.
#include "sysfiles/print_engine_join.h"

#include <vector>

#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/text.h"

namespace {

const DWORD kBufferSize = 65536;
const DWORD kReadSize = 65535;
const int kNameSize = 261;

bool PieceName(LPSTR out, int size, LPCSTR stem, int number) {
    return FormatBounded(out, size, "%s.%02i", stem, number);
}

// Appends the whole piece to the target; false on any failed read or write.
bool AppendPiece(HANDLE piece, HANDLE target, char* buffer) {
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(piece, buffer, kReadSize, &got, nullptr)) return false;
        if (got == 0) return true;
        DWORD written = 0;
        if (!WriteFile(target, buffer, got, &written, nullptr) || written != got) return false;
        if (got < kReadSize) return true;
    }
}

}  // namespace

int JoinFilePieces(LPCSTR directory, LPCSTR pieceStem, LPCSTR targetName) {
    if (!directory || !pieceStem || !targetName || !SetCurrentDirectoryA(directory)) return 0;
    std::vector<char> buffer;
    buffer.resize(kBufferSize);

    char temporary[MAX_PATH] = "";
    HANDLE target = INVALID_HANDLE_VALUE;
    FILETIME firstTime = {};
    int joined = 0;
    bool failed = false;
    for (int number = 0; !failed; ++number) {
        char name[kNameSize];
        if (!PieceName(name, sizeof name, pieceStem, number)) break;
        HANDLE piece = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (piece == INVALID_HANDLE_VALUE) {
            // A missing number ends the pieces; a piece that is there but
            // cannot be read would leave a library cut short.
            DWORD error = GetLastError();
            if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) failed = true;
            break;
        }
        if (number == 0) {
            if (!GetTempFileNameA(".", "~pe", 0, temporary)) {
                CloseHandle(piece);
                return 0;
            }
            JournalNewFile(temporary);  // a kill before the move leaves none behind
            target = CreateFileA(temporary, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
            if (target == INVALID_HANDLE_VALUE) {
                CloseHandle(piece);
                DeleteFileA(temporary);
                return 0;
            }
        }
        if (!AppendPiece(piece, target, buffer.data())) failed = true;
        if (number == 0 && !GetFileTime(piece, nullptr, nullptr, &firstTime)) failed = true;
        CloseHandle(piece);
        if (!failed) ++joined;
    }
    if (target == INVALID_HANDLE_VALUE) return 0;  // no piece: nothing touched
    // A read-only target is not replaced (as Windows refuses to).
    DWORD targetAttributes = GetFileAttributesA(targetName);
    if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY)) failed = true;
    if (!failed && !SetFileTime(target, nullptr, &firstTime, &firstTime)) failed = true;
    if (!CloseHandle(target)) failed = true;
    if (!failed && joined > 0) {
        char full[MAX_PATH];  // a bare name here is one in the working directory, not a profile's
        DWORD got = GetFullPathNameA(targetName, sizeof full, full, nullptr);
        JournalFileContents(got > 0 && got < sizeof full ? full : targetName);
    }
    if (failed || joined == 0 || !MoveFileExA(temporary, targetName, MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary);
        return 0;
    }
    for (int number = 0; number < joined; ++number) {
        char name[kNameSize];
        PieceName(name, sizeof name, pieceStem, number);
        if (!JournalActive() || !JournalSetFileAside(name)) DeleteFileA(name);
    }
    return 1;
}

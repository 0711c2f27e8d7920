#include "registration/working_directory.h"

namespace {

bool StartsWithDrive(LPCSTR path) {
    return path && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) && path[1] == ':';
}

// "X:": the drive's own current directory (Windows keeps one per drive).
void MakeDriveCurrent(char letter) {
    char drive[3] = {static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter), ':', 0};
    SetCurrentDirectoryA(drive);
}

}  // namespace

WorkingDirectoryKeeper::WorkingDirectoryKeeper() {
    saved_[0] = 0;
    DWORD length = GetCurrentDirectoryA(sizeof saved_, saved_);
    known_ = length > 0 && length < sizeof saved_;
}

WorkingDirectoryKeeper::~WorkingDirectoryKeeper() {
    if (!known_) return;
    SetCurrentDirectoryA(saved_);
    if (StartsWithDrive(saved_)) {
        // The directory carries its drive; making the drive current once more
        // leaves the directory as it is.
        MakeDriveCurrent(saved_[0]);
    }
}

void WorkingDirectoryKeeper::Enter(LPCSTR directory, bool withDrive) {
    if (!directory || !*directory) return;
    if (withDrive && StartsWithDrive(directory)) MakeDriveCurrent(directory[0]);
    SetCurrentDirectoryA(directory);
}

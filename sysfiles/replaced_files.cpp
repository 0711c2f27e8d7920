// Moving old product files aside before the copy.
#include "sysfiles/replaced_files.h"


#include "product/messages.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/journal.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "resources/resource.h"
#include "selection/special_keys.h"

namespace {

const char kFileList[] = "FILELIST";
const int kNameSize = 261;
const int kMaxOldNumber = 9;

// directory, a backslash unless it ends with one, and the name.
bool InDirectory(LPSTR out, int size, LPCSTR directory, LPCSTR name) {
    CopyBounded(out, size, directory);
    SetTrailingBackslash(out, false, size);
    return AppendBounded(out, size, name);
}

bool Exists(LPCSTR path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The name with its extension (after the last dot; a name without a dot
// gets one) replaced.
void WithExtension(LPSTR out, int size, LPCSTR name, LPCSTR extension) {
    CopyBounded(out, size, name);
    char* dot = nullptr;
    for (char* p = out; *p; p = CharNextA(p)) {
        if (*p == '.') dot = p;
    }
    if (dot) *dot = '\0';
    AppendBounded(out, size, ".");
    AppendBounded(out, size, extension);
}

// A free old name for the file in the target directory; false when all ten
// are taken.
bool FreeOldName(LPSTR out, int size, LPCSTR targetDirectory, LPCSTR name) {
    for (int number = 0; number <= kMaxOldNumber; ++number) {
        char extension[8];
        if (number == 0) {
            lstrcpyA(extension, "old");
        } else {
            wsprintfA(extension, "ol%u", static_cast<unsigned>(number));
        }
        char oldName[kNameSize];
        WithExtension(oldName, sizeof oldName, name, extension);
        if (!InDirectory(out, size, targetDirectory, oldName)) return false;
        if (!Exists(out)) return true;
    }
    return false;
}

// Moves the file, the move journalled first. On one volume a rename; across
// volumes the backup is copied, flushed and read back, and the original goes
// only once the backup holds every byte of it. A failed move leaves the
// original where it was and no part of a backup.
bool MoveAsideWhole(LPCSTR source, LPCSTR target) {
    JournalMovedFile(source, target);
    if (MoveFileExA(source, target, MOVEFILE_WRITE_THROUGH)) return true;
    if (GetLastError() != ERROR_NOT_SAME_DEVICE) return false;
    bool kept = CopyFileA(source, target, TRUE) != FALSE;
    if (kept) {
        HANDLE backup = CreateFileA(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        kept = backup != INVALID_HANDLE_VALUE && FlushFileBuffers(backup);
        if (backup != INVALID_HANDLE_VALUE) CloseHandle(backup);
    }
    kept = kept && FFilesHoldSameBytes(source, target);
    if (kept && DeleteFileA(source)) return true;
    if (Exists(target)) DeleteFileA(target);
    return false;
}

void MoveAside(LPCSTR sourceDirectory, LPCSTR pattern) {
    if (lstrcmpiA(sourceDirectory, NetworkDirectory()) == 0 && !SpecialKeyState("Programs")) return;
    RenameExistingFile(sourceDirectory, pattern, ProductWindowsDirectory());
}

}  // namespace

static int BuildFileListBody(LPCSTR, LPCSTR, LPCSTR);
extern "C" int WINAPI BuildFileList(LPCSTR directory, LPCSTR pattern, LPCSTR listSymbol) {
    return CatchAtEntry("BuildFileList", BuildFileListBody, directory, pattern, listSymbol);
}

static int BuildFileListBody(LPCSTR directory, LPCSTR pattern, LPCSTR listSymbol) {
    char search[MAX_PATH];
    if (!InDirectory(search, sizeof search, directory, pattern)) return 0;
    WIN32_FIND_DATAA found;
    HANDLE handle = FindFirstFileA(search, &found);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    // Something matched, if only a directory: the list holds the files.
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        CharLowerA(found.cFileName);
        FAddListItem(listSymbol, found.cFileName);
    } while (FindNextFileA(handle, &found));
    FindClose(handle);
    return 1;
}

static int RenameExistingFileBody(LPCSTR, LPCSTR, LPCSTR);
extern "C" int WINAPI RenameExistingFile(LPCSTR sourceDirectory, LPCSTR pattern, LPCSTR targetDirectory) {
    return CatchAtEntry("RenameExistingFile", RenameExistingFileBody, sourceDirectory, pattern, targetDirectory);
}

static int RenameExistingFileBody(LPCSTR sourceDirectory, LPCSTR pattern, LPCSTR targetDirectory) {
    if (!FSetSymbolValue(kFileList, "")) {
        ShowSetupError(MSG_FILE_LIST_OUT_OF_MEMORY);
        FRemoveSymbol(kFileList);
        return 0;
    }
    if (!BuildFileList(sourceDirectory, pattern, kFileList)) {
        FRemoveSymbol(kFileList);
        return 0;
    }
    int moved = 0;
    unsigned count = UsGetListLength(kFileList);
    for (unsigned index = 1; index <= count; ++index) {
        char name[kNameSize] = "";
        int length = CbGetListItem(kFileList, index, name, sizeof name);
        if (length <= 0 || length >= static_cast<int>(sizeof name)) continue;
        char source[MAX_PATH];
        if (!InDirectory(source, sizeof source, sourceDirectory, name)) continue;
        DWORD attributes = GetFileAttributesA(source);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        // Only what the copy will really replace: a foreign file that
        // happens to match the pattern, or one of the same or a newer
        // version than the copy's, stays where it is.
        if (!FCopyListReplaces(source)) continue;
        char target[MAX_PATH];
        if (!FreeOldName(target, sizeof target, targetDirectory, name) || !MoveAsideWhole(source, target)) {
            // Without its backup the original is not given up to the copy.
            FLeaveCopyListTarget(source);
            LogSetupMessage(MSG_FILE_NOT_MOVED_ASIDE, source);
            continue;
        }
        LogSetupMessage(MSG_RENAMING_FILE, source, target);
        moved = 1;
    }
    FRemoveSymbol(kFileList);
    return moved;
}

void BackUpOldFiles() {
    FCreateDir(ProductWindowsDirectory(), 1);
    MoveAside(SystemDirectory(), "rvxlat32.dll");
    MoveAside(SystemDirectory(), "dx*.dll");
    MoveAside(SystemDirectory(), "wbtrv32.dll");
    MoveAside(ProductWindowsDirectory(), "dxl*.dll");
}

// Checked engine calls: one engine call each, its result tested; a failure
// runs the script error handler, which ends setup. Text reads that did not
// fit the caller's buffer end setup too, never returning a cut text.
#include "engine/checked.h"

#include "engine/error_handler.h"
#include "engine/unattended/unattended.h"

namespace {

// The failing call is noted for the unattended result by the wrapper's
// name without "Checked" (CopyOneFile), with the Windows error it left.
void NoteFailure(const char* wrapper) {
    // Read before anything else, since later calls may overwrite the thread's last error.
    DWORD error = GetLastError();
    const char prefix[] = "Checked";
    // The length must exceed 7, the length of the prefix, so that a name is left after the cut:
    // CheckedCopyOneFile becomes CopyOneFile.
    if (wrapper && lstrlenA(wrapper) > 7 && CompareStringA(LOCALE_INVARIANT, 0, wrapper, 7, prefix, 7) == CSTR_EQUAL) {
        wrapper += 7;
    }
    unattended::NoteFailedOperation(wrapper, error);
}

// Notes the failure first, because ErrorHandler does not come back. As this never returns, the
// wrappers reach their return statements only when their test has passed.
[[noreturn]] void Fail(const char* wrapper) {
    NoteFailure(wrapper);
    ErrorHandler(kErrorSystem);
}

// The note is taken before the box is shown, as showing it could change the last error.
[[noreturn]] void FailWithOverflowBox(const char* wrapper) {
    NoteFailure(wrapper);
    ShowBufferOverflowBox();
    ErrorHandler(kErrorSystem);
}

// The null test must stand first, or the second test would read through a null pointer.
bool IsEmptyName(LPCSTR name) { return name == nullptr || *name == '\0'; }

// The environment, version and path-search reads start from an empty text,
// so that a failed read leaves one.
void ClearText(LPSTR buffer, int size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

}  // namespace

BOOL CheckedSetSymbolValue(LPCSTR name, LPCSTR value) {
    BOOL result = FSetSymbolValue(name, value);
    if (!result) Fail(__func__);
    return result;
}

// The engine's count leaves out the closing zero, so a count equal to size already means a cut
// text: with a size of 10, 9 passes and 10 ends setup.
LPSTR CheckedGetSymbolValue(LPCSTR name, LPSTR buffer, int size) {
    if (IsEmptyName(name)) Fail(__func__);
    if (CbGetSymbolValue(name, buffer, size) >= size) FailWithOverflowBox(__func__);
    return buffer;
}

// Only a missing list name is a failure here; a length of 0 is returned like any other.
unsigned CheckedGetListLength(LPCSTR list) {
    if (IsEmptyName(list)) Fail(__func__);
    return UsGetListLength(list);
}

LPSTR CheckedGetListItem(LPCSTR list, unsigned index, LPSTR buffer, int size) {
    if (IsEmptyName(list)) Fail(__func__);
    // Items are numbered from 1: in a list of three, 0 and 4 both end setup, and an empty list has
    // no valid index.
    if (index < 1 || index > UsGetListLength(list)) Fail(__func__);
    if (CbGetListItem(list, index, buffer, size) >= size) FailWithOverflowBox(__func__);
    return buffer;
}

LPSTR CheckedGetInfSectionKeyField(LPCSTR section, LPCSTR key, LPSTR buffer, int size) {
    int result = CbGetInfSectionKeyField(section, key, kInfFileField, buffer, size);
    // Must be tested apart from the size: -1 is below any positive size and would otherwise pass
    // as a text that fits.
    if (result == -1) Fail(__func__);
    if (result >= size) FailWithOverflowBox(__func__);
    return buffer;
}

BOOL CheckedStoreUninstallData(LPCSTR recordPath) {
    BOOL result = FStoreUninstallData(recordPath);
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedMakeListInfSectionField(LPCSTR list, LPCSTR section) {
    // Uses the same field, kInfFileField, that CheckedGetInfSectionKeyField reads, so the list and
    // the single read agree on the column.
    BOOL result = FMakeListInfSectionField(list, section, kInfFileField);
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedOpenInf(LPCSTR path) {
    BOOL result = FOpenInf(path, kInfOpenMode, kInfOpenReserved);
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedSetAbout(LPCSTR title, LPCSTR text) {
    BOOL result = FSetAbout(title, text);
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedRestoreCursor(HCURSOR token) {
    BOOL result = FRestoreCursor(token);
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode) {
    BOOL result = FCreateIniKeyValue(file, section, key, value, mode);
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedAddSectionKeyFileToCopyList(LPCSTR section, LPCSTR key, LPCSTR source, LPCSTR target) {
    BOOL result = FAddSectionKeyFileToCopyList(section, key, source, target);
    if (!result) Fail(__func__);
    return result;
}

int CheckedCopyFilesInCopyList() {
    int result = GrcCopyFilesInCopyList(HinstFrame());
    // Tested before the general failure, so that a user's quit reaches the handler with its own
    // code and is not noted as a failed operation.
    if (result == grcUserQuit) ErrorHandler(kErrorUserQuit);
    // Only results above zero count as failures; zero or a negative result goes back to the
    // caller.
    if (result > 0) Fail(__func__);
    return result;
}

BOOL CheckedCopyOneFile(LPCSTR source, LPCSTR target, int mode, int flag) {
    // kCopyOverwrite is added to whatever mode the caller gives, so a caller cannot switch it off
    // by leaving it out.
    BOOL result = FCopyOneFile(source, target, mode | kCopyOverwrite, flag);
    if (!result) Fail(__func__);
    return result;
}

int CheckedRemoveFile(LPCSTR path, int mode) {
    int result = YnrcRemoveFile(path, mode);
    // Only 0 ends setup. The other results are passed on unchanged, so a caller that needs to tell
    // them apart must look at the return value.
    if (result == 0) Fail(__func__);
    return result;
}

BOOL CheckedKillNDialogs(unsigned count) {
    BOOL result = FKillNDialogs(count);
    if (!result) Fail(__func__);
    return result;
}

LPSTR CheckedGetEnvVariableValue(LPCSTR name, LPSTR buffer, int size) {
    ClearText(buffer, size);
    // Unlike the symbol and list reads, a text that does not fit ends setup without the overflow
    // box. A result below size is not examined further, so a caller must be ready for an empty
    // text.
    if (CbGetEnvVariableValue(name, buffer, size) >= size) Fail(__func__);
    return buffer;
}

LPSTR CheckedGetVersionOfFile(LPCSTR path, LPSTR buffer, int size) {
    ClearText(buffer, size);
    if (CbGetVersionOfFile(path, buffer, size) >= size) Fail(__func__);
    return buffer;
}

LPSTR CheckedFindTargetOnEnvVar(LPCSTR file, LPCSTR variable, LPSTR buffer, int size) {
    // Clearing first keeps an earlier text in the caller's buffer from being taken for a found
    // path when the search writes nothing.
    ClearText(buffer, size);
    if (CbFindTargetOnEnvVar(file, variable, buffer, size) >= size) Fail(__func__);
    return buffer;
}

BOOL CheckedOpenLogFile(LPCSTR path, int mode) {
    BOOL result = FOpenLogFile(path, mode);
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedCloseLogFile() {
    BOOL result = FCloseLogFile();
    if (!result) Fail(__func__);
    return result;
}

BOOL CheckedWriteToLogFile(LPCSTR text) {
    // Each call passes kLogLineEnd, so callers do not choose the line ending themselves.
    BOOL result = FWriteToLogFile(text, kLogLineEnd);
    if (!result) Fail(__func__);
    return result;
}

// The result is dropped on purpose of the contract in checked.h: without a frame window the call
// just fails and setup goes on.
void SetFrameTitle(LPCSTR title) { SetWindowTextA(HwndFrame(), title); }

// Checked engine calls: one engine call each, its result tested; a failure
// runs the script error handler, which ends setup. Text reads that did not
// fit the caller's buffer end setup too, never returning a cut text.
#include "engine/checked.h"

#include "engine/error_handler.h"

namespace {

[[noreturn]] void Fail() { ErrorHandler(kErrorSystem); }

[[noreturn]] void FailWithOverflowBox() {
    ShowBufferOverflowBox();
    ErrorHandler(kErrorSystem);
}

bool IsEmptyName(LPCSTR name) { return name == nullptr || *name == '\0'; }

// The environment, version and path-search reads start from an empty text,
// so that a failed read leaves one.
void ClearText(LPSTR buffer, int size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

}  // namespace

BOOL CheckedSetSymbolValue(LPCSTR name, LPCSTR value) {
    BOOL result = FSetSymbolValue(name, value);
    if (!result) Fail();
    return result;
}

LPSTR CheckedGetSymbolValue(LPCSTR name, LPSTR buffer, int size) {
    if (IsEmptyName(name)) Fail();
    if (CbGetSymbolValue(name, buffer, size) >= size) FailWithOverflowBox();
    return buffer;
}

unsigned CheckedGetListLength(LPCSTR list) {
    if (IsEmptyName(list)) Fail();
    return UsGetListLength(list);
}

LPSTR CheckedGetListItem(LPCSTR list, unsigned index, LPSTR buffer, int size) {
    if (IsEmptyName(list)) Fail();
    if (index < 1 || index > UsGetListLength(list)) Fail();
    if (CbGetListItem(list, index, buffer, size) >= size) FailWithOverflowBox();
    return buffer;
}

LPSTR CheckedGetInfSectionKeyField(LPCSTR section, LPCSTR key, LPSTR buffer, int size) {
    int result = CbGetInfSectionKeyField(section, key, kInfFileField, buffer, size);
    if (result == -1) Fail();
    if (result >= size) FailWithOverflowBox();
    return buffer;
}

BOOL CheckedStoreUninstallData(LPCSTR recordPath) {
    BOOL result = FStoreUninstallData(recordPath);
    if (!result) Fail();
    return result;
}

BOOL CheckedMakeListInfSectionField(LPCSTR list, LPCSTR section) {
    BOOL result = FMakeListInfSectionField(list, section, kInfFileField);
    if (!result) Fail();
    return result;
}

BOOL CheckedOpenInf(LPCSTR path) {
    BOOL result = FOpenInf(path, kInfOpenMode, kInfOpenReserved);
    if (!result) Fail();
    return result;
}

BOOL CheckedSetAbout(LPCSTR title, LPCSTR text) {
    BOOL result = FSetAbout(title, text);
    if (!result) Fail();
    return result;
}

BOOL CheckedRestoreCursor(HCURSOR token) {
    BOOL result = FRestoreCursor(token);
    if (!result) Fail();
    return result;
}

BOOL CheckedCreateIniKeyValue(LPCSTR file, LPCSTR section, LPCSTR key, LPCSTR value, int mode) {
    BOOL result = FCreateIniKeyValue(file, section, key, value, mode);
    if (!result) Fail();
    return result;
}

BOOL CheckedAddSectionKeyFileToCopyList(LPCSTR section, LPCSTR key, LPCSTR source, LPCSTR target) {
    BOOL result = FAddSectionKeyFileToCopyList(section, key, source, target);
    if (!result) Fail();
    return result;
}

int CheckedCopyFilesInCopyList() {
    int result = GrcCopyFilesInCopyList(HinstFrame());
    if (result == grcUserQuit) ErrorHandler(kErrorUserQuit);
    if (result > 0) Fail();
    return result;
}

BOOL CheckedCopyOneFile(LPCSTR source, LPCSTR target, int mode, int flag) {
    BOOL result = FCopyOneFile(source, target, mode | kCopyOverwrite, flag);
    if (!result) Fail();
    return result;
}

int CheckedRemoveFile(LPCSTR path, int mode) {
    int result = YnrcRemoveFile(path, mode);
    if (result == 0) Fail();
    return result;
}

BOOL CheckedKillNDialogs(unsigned count) {
    BOOL result = FKillNDialogs(count);
    if (!result) Fail();
    return result;
}

LPSTR CheckedGetEnvVariableValue(LPCSTR name, LPSTR buffer, int size) {
    ClearText(buffer, size);
    if (CbGetEnvVariableValue(name, buffer, size) >= size) Fail();
    return buffer;
}

LPSTR CheckedGetVersionOfFile(LPCSTR path, LPSTR buffer, int size) {
    ClearText(buffer, size);
    if (CbGetVersionOfFile(path, buffer, size) >= size) Fail();
    return buffer;
}

LPSTR CheckedFindTargetOnEnvVar(LPCSTR file, LPCSTR variable, LPSTR buffer, int size) {
    ClearText(buffer, size);
    if (CbFindTargetOnEnvVar(file, variable, buffer, size) >= size) Fail();
    return buffer;
}

BOOL CheckedOpenLogFile(LPCSTR path, int mode) {
    BOOL result = FOpenLogFile(path, mode);
    if (!result) Fail();
    return result;
}

BOOL CheckedCloseLogFile() {
    BOOL result = FCloseLogFile();
    if (!result) Fail();
    return result;
}

BOOL CheckedWriteToLogFile(LPCSTR text) {
    BOOL result = FWriteToLogFile(text, kLogLineEnd);
    if (!result) Fail();
    return result;
}

void SetFrameTitle(LPCSTR title) { SetWindowTextA(HwndFrame(), title); }

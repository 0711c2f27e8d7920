/*
 * Registers and unregisters OLE servers by loading each library and calling its own entry point.
 * The public functions choose the directory, make it current through a local
 * WorkingDirectoryKeeper and hand over to CallServerRegistration, which does the loading, the call
 * and the logging. Registration logs and journals, unregistration does neither. The report control
 * has extra steps around its registration: keys of older classes are deleted before it, and help
 * directories are written after it succeeds.
 */
#include "registration/ole_registration.h"

#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/journal.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/registry.h"
#include "engine/text.h"
#include "registration/working_directory.h"
#include "resources/resource.h"

const char* const kDataAccessLibraries[6] = {"dao3032.dll",  "msrd2x32.dll", "msxl3032.dll",
                                             "mspx3032.dll", "mstx3032.dll", "msxb3032.dll"};

namespace {

const char kControlFile[] = "ravlin32.ocx";
const char kControlTypeLibrary[] = "{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}";

// Paths relative to HKEY_CLASSES_ROOT; RemoveOldControlKeys deletes each with everything below it,
// so a key still in use must not be added.
const char* const kOldControlKeys[] = {
    "CLSID\\{7E5B4411-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4414-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4415-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4416-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4417-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4418-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B4419-31C6-11D0-B1F2-0060973A4C15}",
    "CLSID\\{7E5B441A-31C6-11D0-B1F2-0060973A4C15}",
    "Ravelin.RavelinReport.5",
    "Interface\\{7E5B4412-31C6-11D0-B1F2-0060973A4C15}",
    "Interface\\{7E5B4413-31C6-11D0-B1F2-0060973A4C15}",
    "TypeLib\\{7E5B4410-31C6-11D0-B1F2-0060973A4C15}",
};

using ServerEntryPoint = HRESULT(STDAPICALLTYPE*)();

// Registration and unregistration both take the directory from here, so they find the same file
// only while NetworkInstall has the same value.
LPCSTR LibraryDirectory() { return SettingNetworkInstall() != 0 ? NetworkDirectory() : SystemDirectory(); }

bool LibraryFilePath(LPCSTR directory, LPCSTR fileName, LPSTR out, int size) {
    bool slash = EndsWithBackslash(directory);
    return FormatBounded(out, size, slash ? "%s%s" : "%s\\%s", directory, fileName);
}

// The empty value name addresses the key's default value. For version "1.3" the key ends in
// "\1.3\HELPDIR"; the whole path is 58 characters long, well within the buffer.
void SetHelpDirectory(LPCSTR version) {
    char key[128];
    FormatBounded(key, sizeof key, "Typelib\\%s\\%s\\HELPDIR", kControlTypeLibrary, version);
    CreateRegKeyEx(HKEY_CLASSES_ROOT, key);
    LPCSTR network = NetworkDirectory();
    SetRegKeyValueEx(HKEY_CLASSES_ROOT, key, "", REG_SZ, network, static_cast<DWORD>(lstrlenA(network) + 1));
}

}  // namespace

int CallServerRegistration(LPCSTR directory, LPCSTR fileName, bool reg, bool log) {
    if (!fileName || !*fileName) return 1;
    char path[MAX_PATH];
    if (!LibraryFilePath(directory ? directory : "", fileName, path, sizeof path)) return 1;
    if (!FDoesFileExist(path, kFileExists)) return 1;
    if (log) LogSetupMessage(MSG_REGISTERING, path);

    HMODULE library = LoadLibraryA(path);
    if (!library) {
        if (log) LogSetupMessage(MSG_CANNOT_REGISTER, path);
        return 1;
    }
    auto entry = ProcAddress<ServerEntryPoint>(library, reg ? "DllRegisterServer" : "DllUnregisterServer");
    if (!entry) {
        FreeLibrary(library);
        if (log) LogSetupMessage(MSG_CANNOT_REGISTER, path);
        return 1;
    }
    // The library writes its registry entries itself, so the journal has to be told before the
    // entry point runs. Unregistration is not journalled.
    if (reg) JournalRegisteredLibrary(path);
    HRESULT result = entry();
    // The library is released only after its entry point has returned. If the release fails, the
    // result is 1 even though the entry point ran, and RegisterReportControl then leaves out the
    // help directories.
    if (!FreeLibrary(library)) return 1;
    // Only 0 counts as registered: another success code, such as S_FALSE, is logged as a failure
    // and returned as it is.
    if (log) LogSetupMessage(result == 0 ? MSG_REGISTERED : MSG_CANNOT_REGISTER, path);
    return static_cast<int>(result);
}

int RegisterSharedLibrary(LPCSTR fileName) {
    LPCSTR directory = LibraryDirectory();
    WorkingDirectoryKeeper keeper;
    // The keeper must live until the call below has returned, as the library is loaded and run
    // with this directory current.
    keeper.Enter(directory, true);
    return CallServerRegistration(directory, fileName, true, true);
}

int UnregisterSharedLibrary(LPCSTR fileName) {
    LPCSTR directory = LibraryDirectory();
    WorkingDirectoryKeeper keeper;
    keeper.Enter(directory, false);
    return CallServerRegistration(directory, fileName, false, false);
}

int RegisterReportControl() {
    WorkingDirectoryKeeper keeper;
    keeper.Enter(SystemDirectory(), false);
    char path[MAX_PATH];
    // CallServerRegistration tests for the file again, but the test is needed here too: without it
    // the old keys would be deleted although no control is there to replace them.
    if (!LibraryFilePath(SystemDirectory(), kControlFile, path, sizeof path) || !FDoesFileExist(path, kFileExists)) return 1;

    // Runs before the registration, so nothing the control writes can be deleted by it.
    RemoveOldControlKeys();
    int result = CallServerRegistration(SystemDirectory(), kControlFile, true, true);
    // Written after the registration, so these values replace whatever the control stored there
    // itself.
    if (result == 0) {
        SetHelpDirectory("1.3");
        SetHelpDirectory("4.6");
    }
    return result;
}

int UnregisterReportControl() {
    WorkingDirectoryKeeper keeper;
    keeper.Enter(SystemDirectory(), false);
    return CallServerRegistration(SystemDirectory(), kControlFile, false, false);
}

void RemoveOldControlKeys() {
    for (LPCSTR key : kOldControlKeys) {
        if (RegKeyExists(HKEY_CLASSES_ROOT, key)) DeleteAllSubKeys(HKEY_CLASSES_ROOT, key);
    }
}

/*
 * Adds the product to Developer Studio's per-user settings: one numbered entry in the tools list
 * and one directory in a semicolon-separated list. Both functions read and check what is there
 * before they write, and return 0 without a change when it is not in the expected form. Both can
 * be run again without adding a second entry.
 */
#include "registration/developer_tools.h"

#include "product/messages.h"
#include "engine/registry.h"
#include "engine/text.h"
#include "registration/registry_values.h"
#include "resources/resource.h"

namespace {

const char kToolsKey[] = "Software\\Microsoft\\Developer\\Tools";
const char kDirectoriesKey[] =
    "Software\\Microsoft\\Developer\\Build System\\Components\\Platforms\\Win32 (x86)\\Directories";
// The buffers are one byte larger than these limits, which leaves room for the terminator.
const DWORD kMenuNameLimit = 256;
const DWORD kLibraryDirsLimit = 1024;

// The pattern takes the index: "MenuName#%u" with 3 names the value "MenuName#3".
void CreateString(LPCSTR pattern, DWORD index, LPCSTR text) {
    char name[64];
    FormatBounded(name, sizeof name, pattern, static_cast<unsigned>(index));
    CreateRegKeyValueEx(HKEY_CURRENT_USER, kToolsKey, name, REG_SZ, text, static_cast<DWORD>(lstrlenA(text) + 1));
}

void CreateNumber(LPCSTR pattern, DWORD index, DWORD number) {
    char name[64];
    FormatBounded(name, sizeof name, pattern, static_cast<unsigned>(index));
    CreateRegKeyValueEx(HKEY_CURRENT_USER, kToolsKey, name, REG_DWORD, &number, sizeof number);
}

}  // namespace

int AddDeveloperStudioTool(LPCSTR designerPath) {
    if (!RegKeyExists(HKEY_CURRENT_USER, kToolsKey)) return 0;
    DWORD count = 0;
    if (!ReadRegistryCount(HKEY_CURRENT_USER, kToolsKey, "NumTools", &count)) return 0;

    char caption[kTextBufferSize];
    FormatSetupMessage(caption, sizeof caption, MSG_REPORT_DESIGNER_TOOL);

    DWORD index = 0;
    // Entries are numbered from 0 to NumTools - 1. With NumTools = 3, a match at MenuName#1 stops
    // at index 1 and that entry is rewritten; without a match the loop ends at index 3, the first
    // free number.
    for (; index < count; ++index) {
        char name[64];
        FormatBounded(name, sizeof name, "MenuName#%u", static_cast<unsigned>(index));
        char menuName[kMenuNameLimit + 1];
        // Nothing has been written yet, so a list with a gap is left exactly as found.
        if (ReadRegistryText(HKEY_CURRENT_USER, kToolsKey, name, menuName, kMenuNameLimit) != 0) return 0;
        DWORD type = 0;
        DWORD size = 0;
        // A menu name is a plain text: an expandable one is not ours to match.
        if (GetRegKeyValueShape(HKEY_CURRENT_USER, kToolsKey, name, &type, &size) != 0 || type != REG_SZ) return 0;
        if (lstrcmpA(menuName, caption) == 0) break;
    }

    CreateNumber("AskArgument#%u", index, 0);
    CreateNumber("CloseWindow#%u", index, 0);
    CreateString("DefaultArguments#%u", index, "");
    CreateString("DialogName#%u", index, caption);
    CreateNumber("GUITool#%u", index, 0);
    CreateString("InitialDirectory#%u", index, "");
    CreateString("MenuName#%u", index, caption);
    CreateNumber("OutputRedirect#%u", index, 0);
    CreateString("PathName#%u", index, designerPath);
    CreateNumber("ReloadNoPrompt#%u", index, 0);
    CreateNumber("UseSearchPath#%u", index, 0);

    // Raised last and only for a new entry: if setup stops among the writes above, the count does
    // not yet include the half-written entry.
    if (index == count) {
        DWORD raised = count + 1;
        SetRegKeyValueEx(HKEY_CURRENT_USER, kToolsKey, "NumTools", REG_DWORD, &raised, sizeof raised);
    }
    return 1;
}

int AddLibraryDirectory(LPCSTR networkDirectory) {
    char old[kLibraryDirsLimit + 1];
    if (ReadRegistryText(HKEY_CURRENT_USER, kDirectoriesKey, "Library Dirs", old, kLibraryDirsLimit) != 0) return 0;
    // Zero means not found. This test keeps a repeated installation from adding the directory
    // again.
    if (FindTextFrom(1, old, networkDirectory) != 0) return 1;

    char value[MAX_PATH + 1 + kLibraryDirsLimit + 1];
    // The new directory goes in front: "F:\RV" and "C:\LIB" give "F:\RV;C:\LIB".
    FormatBounded(value, sizeof value, "%s;%s", networkDirectory, old);
    SetRegKeyValueEx(HKEY_CURRENT_USER, kDirectoriesKey, "Library Dirs", REG_SZ, value,
                     static_cast<DWORD>(lstrlenA(value) + 1));
    return 1;
}

// The distribution INI merge.
#include "sysfiles/dist_ini_merge.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/ini_keys.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "product/messages.h"
#include "product/state.h"
#include "resources/resource.h"

namespace {

// Carries settings from the old INI file of the Windows directory into the new one. The section
// names of both files are gathered into two list symbols, and a lower-cased set of the new names
// decides for each old section whether it is merged key by key or copied. The list symbols are
// removed at the end, whether or not both files could be read.
const int kSectionNameBufferSize = 128;
const int kLineBufferSize = kMessageBufferSize;
const int kMergedOldValueBufferSize = kMessageBufferSize;
const int kCopiedOldValueBufferSize = kTextBufferSize;
// The new file's value is only tested for being empty, so a value cut at this size does no harm.
const int kNewValueBufferSize = 1024;

std::string Lowered(LPCSTR text) {
    std::string lowered = text;
    if (!lowered.empty()) CharLowerBuffA(&lowered[0], static_cast<DWORD>(lowered.size()));
    return lowered;
}

// The keys stand back to back, each ended by a zero, and an empty name ends the list: "a", "b" is
// stored as a\0b\0\0. The vector must therefore hold at least one zero even for a section without
// keys.
void MergeSection(LPCSTR section, const std::vector<char>& keys, LPCSTR oldFile, LPCSTR newFile) {
    for (const char* key = keys.data(); *key; key += strlen(key) + 1) {
        char oldValue[kMergedOldValueBufferSize] = "";
        GetPrivateProfileStringA(section, key, "", oldValue, sizeof oldValue, oldFile);
        if (!oldValue[0]) continue;
        CharLowerBuffA(oldValue, static_cast<DWORD>(strlen(oldValue)));
        char newValue[kNewValueBufferSize] = "";
        GetPrivateProfileStringA(section, key, "", newValue, sizeof newValue, newFile);
        // A missing key and a key with an empty value both read as "" here, so both are filled.
        // With Path=C:\Data in the old file and Path= in the new one, the new file gets c:\data; a
        // new value that holds text stays.
        if (!newValue[0]) FCreateIniKeyValue(newFile, section, key, oldValue, kIniOverwrite);
    }
}

void CopySection(LPCSTR section, const std::vector<char>& keys, LPCSTR oldFile, LPCSTR newFile) {
    for (const char* key = keys.data(); *key; key += strlen(key) + 1) {
        char oldValue[kCopiedOldValueBufferSize] = "";
        GetPrivateProfileStringA(section, key, "", oldValue, sizeof oldValue, oldFile);
        if (oldValue[0]) FCreateIniKeyValue(newFile, section, key, oldValue, kIniOverwrite);
    }
}

}  // namespace

bool CollectIniSectionNames(LPCSTR path, LPCSTR list) {
    // Removing the symbol empties the list of that name too.
    FRemoveSymbol(list);
    FSetSymbolValue(list, "");
    FILE* in = fopen(path, "r");
    if (!in) {
        LogSetupMessage(MSG_INI_FILE_NOT_OPENED, path);
        return false;
    }
    char line[kLineBufferSize];
    while (fgets(line, sizeof line, in)) {
        if (line[0] != '[') continue;
        size_t length = strlen(line);
        // A last line without a line end loses nothing here. "[Main]\n" goes from 7 characters to
        // 6 here and to 5 at the next cut, and skipping the opening bracket leaves "Main".
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        // The closing bracket (or whatever stands last), then the opening one;
        // a line of a lone "[" names the empty section.
        if (length > 0) line[--length] = '\0';
        FAddListItem(list, length > 0 ? line + 1 : "");
    }
    fclose(in);
    return true;
}

static int MergeRVWDistIniBody();
extern "C" int WINAPI MergeRVWDistIni() {
    return CatchAtEntry("MergeRVWDistIni", MergeRVWDistIniBody);
}

static int MergeRVWDistIniBody() {
    char oldFile[MAX_PATH];
    char newFile[MAX_PATH];
    FormatBounded(oldFile, sizeof oldFile, "%s%s", WindowsDirectory(), "rvwd32.old");
    FormatBounded(newFile, sizeof newFile, "%s%s", WindowsDirectory(), "rvwd32.ini");
    // This return comes before the wait cursor is shown, so there is no cursor to restore.
    if (!IsExistingFile(oldFile, kFileExists) || !IsExistingFile(newFile, kFileExists)) return 1;

    HCURSOR cursor = HShowWaitCursor();
    WriteSetupLogBlank();
    LogSetupMessage(MSG_MERGING_DIST_INI);

    if (CollectIniSectionNames(oldFile, "TMP") && CollectIniSectionNames(newFile, "INISECTION")) {
        // The new file's sections, lower-cased, beside the list symbol: each
        // section of the old file is looked up in constant time.
        std::unordered_set<std::string> newSections;
        unsigned newCount = UsGetListLength("INISECTION");
        // List items are numbered from 1, so the count itself is the last valid index.
        for (unsigned i = 1; i <= newCount; ++i) {
            char name[kSectionNameBufferSize] = "";
            CbGetListItem("INISECTION", i, name, sizeof name);
            newSections.insert(Lowered(name));
        }
        unsigned oldCount = UsGetListLength("TMP");
        for (unsigned i = 1; i <= oldCount; ++i) {
            char section[kSectionNameBufferSize] = "";
            CbGetListItem("TMP", i, section, sizeof section);
            // Lines such as "[" and "[]" give an empty name, which has no section to look keys up
            // in.
            if (!section[0]) continue;
            std::vector<char> keys = ProfileKeyNames(section, oldFile);
            std::string lowered = Lowered(section);
            if (newSections.count(lowered)) {
                MergeSection(section, keys, oldFile, newFile);
            } else {
                CopySection(section, keys, oldFile, newFile);
                FAddListItem("INISECTION", section);
                // If the old file repeats this section name, the next round finds it here and
                // merges, which leaves the non-empty values just copied alone.
                newSections.insert(lowered);
            }
        }
    }

    FRemoveSymbol("TMP");
    FRemoveSymbol("INISECTION");
    CheckedRestoreCursor(cursor);
    return 1;
}

// The settings file: titles and names, switches, and the special section
// whose keys become script symbols.
#include "product/settings.h"

#include <vector>

#include "engine/engine.h"
#include "engine/ini_keys.h"
#include "engine/text.h"

namespace {

const char kSettingsFileName[] = "rvwsetup.ini";
const char kSetupSection[] = "Setup";
const char kSpecialSection[] = "Special Section";
const char kUndefinedSpecialKey[] = "not defined in RVWSETUP.INI";

const char kAboutText[] =
    "Ravelin Zozuver Work Station Setup, version 4.5\n\n"
    "Prepares this workstation to run Ravelin Zozuver from its server installation, "
    "and removes that preparation again.";

// Texts are empty until ReadSettings fills them. The getters hand out pointers into this one
// object, so a later ReadSettings changes the text behind a pointer already taken.
struct Settings {
    char title[kShortTextBufferSize] = "";
    char applicationName[kShortTextBufferSize] = "";
    char groupName[kShortTextBufferSize] = "";
    char billBoard[kShortTextBufferSize] = "";
    const char* aboutText = "";
    int networkInstall = 0;
};
Settings g_settings;

// The fallback applies only when the key is missing; a key present with no value gives an empty
// text. Taking the array by reference makes sizeof out the full buffer size.
void ReadText(LPCSTR path, LPCSTR key, LPCSTR fallback, char (&out)[kShortTextBufferSize]) {
    GetPrivateProfileStringA(kSetupSection, key, fallback, out, sizeof out, path);
}

}  // namespace

void SettingsFilePath(LPCSTR directory, LPSTR out, int size) {
    if (!directory || !directory[0]) {
        CopyBounded(out, size, ".\\");
    } else {
        CopyBounded(out, size, directory);
    }
    AppendBounded(out, size, kSettingsFileName);
}

void ReadSettings(LPCSTR sourceDirectory) {
    char path[kDirectoryFileBufferSize];
    SettingsFilePath(sourceDirectory, path, sizeof path);

    ReadText(path, "Title", "Ravelin Zozuver Setup", g_settings.title);
    ReadText(path, "ApplicationName", "Ravelin Zozuver", g_settings.applicationName);
    ReadText(path, "GroupName", "Ravelin Zozuver", g_settings.groupName);
    ReadText(path, "BillBoard", "1", g_settings.billBoard);
    g_settings.networkInstall =
        static_cast<int>(GetPrivateProfileIntA(kSetupSection, "NetworkInstall", 0, path));
    g_settings.aboutText = kAboutText;

    std::vector<char> names = ProfileKeyNames(kSpecialSection, path);
    // Steps over each name and its terminator until the empty name that ends the list: with AB, C
    // and the end mark, key stands at offsets 0, 3 and 5.
    for (const char* key = names.data(); *key; key += lstrlenA(key) + 1) {
        char value[kTextBufferSize];
        GetPrivateProfileStringA(kSpecialSection, key, kUndefinedSpecialKey, value, sizeof value, path);
        FSetSymbolValue(key, value);
    }
}

LPCSTR SettingTitle() { return g_settings.title; }
LPCSTR SettingApplicationName() { return g_settings.applicationName; }
LPCSTR SettingGroupName() { return g_settings.groupName; }
LPCSTR SettingAboutText() { return g_settings.aboutText; }
LPCSTR SettingBillBoard() { return g_settings.billBoard; }
int SettingNetworkInstall() { return g_settings.networkInstall; }
void SetSettingNetworkInstall(int value) { g_settings.networkInstall = value; }

// A path in STF_SRCINFPATH wins; otherwise the file name is put directly behind STF_CWDDIR, which
// must therefore end with a backslash.
void InfFilePath(LPSTR out, int size) {
    if (!out || size <= 0) return;
    // Emptied first, so the test after the lookup sees a terminated text even if nothing was
    // written.
    out[0] = '\0';
    CbGetSymbolValue("STF_SRCINFPATH", out, size);
    if (out[0]) return;
    CbGetSymbolValue("STF_CWDDIR", out, size);
    AppendBounded(out, size, "STNFILES.INF");
}

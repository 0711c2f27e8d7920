// The database engine's registry keys and its use count.
#include "sysfiles/bde_config.h"

#include <climits>
#include <cstring>
#include <string>

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/registry.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "product/count_release.h"
#include "product/messages.h"
#include "resources/resource.h"
#include "selection/special_keys.h"
#include "sysfiles/bde_location.h"

const char kBdeEngineKey[] = "SOFTWARE\\Borland\\Database Engine";
const char kBdeLanguageKey[] = "SOFTWARE\\Borland\\BLW32";

namespace {

const int kUseCountBufferSize = 256;

const char* const kLanguageLibraries[] = {"usa.bll", "europe.bll", "charset.bll", "other.bll", "ceeurope.bll"};

// A string value of the key into the buffer; false (buffer empty) when the
// key or value is missing or holds no text.
bool ReadString(LPCSTR key, LPCSTR name, LPSTR buffer, int size) {
    DWORD type = 0;
    buffer[0] = '\0';
    if (GetRegKeyValueEx(HKEY_LOCAL_MACHINE, key, name, &type, buffer, static_cast<DWORD>(size - 1)) != 0 ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        buffer[0] = '\0';
        return false;
    }
    buffer[size - 1] = '\0';
    return true;
}

void WriteString(LPCSTR key, LPCSTR name, LPCSTR value) {
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, key)) CreateRegKeyEx(HKEY_LOCAL_MACHINE, key);
    SetRegKeyValueEx(HKEY_LOCAL_MACHINE, key, name, REG_SZ, value, static_cast<DWORD>(strlen(value) + 1));
}

// Leading blanks skipped, an optional sign, digits up to the first other
// character; kept within int.
int ParseSignedDecimal(LPCSTR text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    while (*text >= '0' && *text <= '9') {
        value = value * 10 + (*text++ - '0');
        if (value > INT_MAX) value = INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

void WriteCount(long long count) {
    char text[32];
    FormatBounded(text, sizeof text, "%i", static_cast<int>(count));
    WriteString(kBdeEngineKey, "UseCount", text);
}

// The use count is a text: a value of another type or too long for it is
// another product's form, not ours to rewrite or release.
bool IsForeignUseCount() {
    DWORD type = 0;
    DWORD size = 0;
    if (GetRegKeyValueShape(HKEY_LOCAL_MACHINE, kBdeEngineKey, "UseCount", &type, &size) != 0) return false;
    return (type != REG_SZ && type != REG_EXPAND_SZ) || size >= kUseCountBufferSize;
}

}  // namespace

void UpdateBDEUseCount(bool add) {
    if (IsForeignUseCount()) {
        char name[kUseCountBufferSize];
        FormatBounded(name, sizeof name, "%s\\UseCount", kBdeEngineKey);
        LogSetupMessage(MSG_FOREIGN_USAGE_COUNT, name);
        return;
    }
    char text[kUseCountBufferSize];
    if (!ReadString(kBdeEngineKey, "UseCount", text, sizeof text)) CopyBounded(text, sizeof text, "0");
    long long count = ParseSignedDecimal(text);
    if (add) {
        WriteCount(count < INT_MAX ? count + 1 : count);
        return;
    }
    // A count beyond the gate's range is told to it as its largest value.
    unsigned long present = count > static_cast<long long>(ULONG_MAX) ? ULONG_MAX : static_cast<unsigned long>(count);
    if (count >= 1 && !MayLowerCount((std::string(kBdeEngineKey) + "|UseCount").c_str(), present)) return;
    if (count == 1) {
        if (RegKeyExists(HKEY_LOCAL_MACHINE, kBdeEngineKey)) DeleteAllSubKeys(HKEY_LOCAL_MACHINE, kBdeEngineKey);
        if (RegKeyExists(HKEY_LOCAL_MACHINE, kBdeLanguageKey)) DeleteAllSubKeys(HKEY_LOCAL_MACHINE, kBdeLanguageKey);
    } else if (count >= 2) {
        WriteCount(count - 1);
    }
}

static void WriteBDEIniBody();
extern "C" void WINAPI WriteBDEIni() {
    CatchAtEntry("WriteBDEIni", WriteBDEIniBody);
}

static void WriteBDEIniBody() {
    if (!SpecialKeyState("BDE")) return;
    HCURSOR cursor = HShowWaitCursor();

    char dllPath[kBdeRegistryBufferSize];
    if (!ReadString(kBdeEngineKey, "DLLPath", dllPath, sizeof dllPath)) CopyBounded(dllPath, sizeof dllPath, "*");

    // The program directory stays in upper case from here on.
    char program[kBdeDirectoryMost + 2];
    CheckedGetSymbolValue("BDEPROGDIR", program, kBdeDirectoryMost + 1);
    CharUpperBuffA(dllPath, static_cast<DWORD>(strlen(dllPath)));
    CharUpperBuffA(program, static_cast<DWORD>(strlen(program)));
    if (!strstr(dllPath, program)) WriteString(kBdeEngineKey, "DLLPath", program);

    SetTrailingBackslash(program, true, sizeof program);
    WriteString(kBdeLanguageKey, "BLAPIPATH", program);

    SetTrailingBackslash(program, false, sizeof program);
    for (int i = 0; i < 5; ++i) {
        char name[16];
        char library[kBdeRegistryBufferSize];
        FormatBounded(name, sizeof name, "LOCALE_LIB%d", i + 1);
        FormatBounded(library, sizeof library, "%s%s", program, kLanguageLibraries[i]);
        WriteString(kBdeLanguageKey, name, library);
    }

    char configDirectory[kBdeDirectoryMost + 1];
    CheckedGetSymbolValue("BDECONFDIR", configDirectory, sizeof configDirectory);
    char config[kBdeRegistryBufferSize];
    FormatBounded(config, sizeof config, "%s\\%s", configDirectory, "idapi32.cfg");
    WriteString(kBdeEngineKey, "CONFIGFILE01", config);

    UpdateBDEUseCount(true);
    CheckedRestoreCursor(cursor);
}

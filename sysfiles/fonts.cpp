// The font phase and AddFontsToWindows.
#include "sysfiles/fonts.h"

#include <cstring>

#include "engine/journal.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/text.h"
#include "product/fonts_folder.h"
#include "product/messages.h"
#include "resources/resource.h"
#include "selection/special_keys.h"

namespace {

const int kFaceNameBufferSize = 128;  // typeface names of at most 127 characters

// The item's extension, from its last '.' after its last backslash; null
// when it has none.
LPCSTR ExtensionOf(LPCSTR item) {
    LPCSTR dot = nullptr;
    for (LPCSTR p = item; *p; p = CharNextA(p)) {
        if (*p == '\\') dot = nullptr;
        if (*p == '.') dot = p;
    }
    return dot;
}

// The resource file names its TrueType file relative to the fonts folder.
// Windows looks for such a name in its own fonts folder only; Wine also
// looks in the current directory, which for a moment is the fonts folder,
// so a font of any fonts folder is found.
bool AddFontResourceWithin(LPCSTR fontsFolder, LPCSTR resourcePath) {
    char previous[MAX_PATH];
    DWORD kept = GetCurrentDirectoryA(sizeof previous, previous);
    bool moved = kept > 0 && kept < sizeof previous && SetCurrentDirectoryA(fontsFolder);
    int added = AddFontResourceA(resourcePath);
    if (moved) SetCurrentDirectoryA(previous);
    return added != 0;
}

bool AddOneFont(LPCSTR fontsFolder, LPCSTR item) {
    LPCSTR extension = ExtensionOf(item);
    if (!extension || lstrcmpiA(extension, ".TTF") != 0) return false;
    char base[kLongPathBufferSize];
    CopyBounded(base, static_cast<int>(extension - item) + 1 < kLongPathBufferSize ? static_cast<int>(extension - item) + 1
                                                                               : kLongPathBufferSize,
                item);

    char trueTypeName[kLongPathBufferSize];
    char trueTypePath[kLongPathBufferSize];
    char resourceName[kLongPathBufferSize];
    char resourcePath[kLongPathBufferSize];
    if (!FormatBounded(trueTypeName, sizeof trueTypeName, "%s%s", base, ".TTF") ||
        !FormatBounded(trueTypePath, sizeof trueTypePath, "%s%s", fontsFolder, trueTypeName) ||
        !FormatBounded(resourceName, sizeof resourceName, "%s%s", base, ".FOT") ||
        !FormatBounded(resourcePath, sizeof resourcePath, "%s%s", fontsFolder, resourceName)) {
        return false;
    }

    // The resource file of an earlier installation would make the next
    // call fail, and the font would never be added again.
    JournalFileContents(resourcePath);
    DeleteFileA(resourcePath);
    if (!CreateScalableFontResourceA(0, resourcePath, trueTypeName, fontsFolder)) return false;
    if (!AddFontResourceWithin(fontsFolder, resourcePath)) return false;
    char face[kFaceNameBufferSize];
    if (!GetTypeFaceNameFromTTF(trueTypePath, face, sizeof face)) return false;

    char key[kFaceNameBufferSize + 16];
    FormatBounded(key, sizeof key, "%s%s", face, " (TrueType)");
    CheckedCreateIniKeyValue("WIN.INI", "fonts", key, resourceName, kIniOverwrite);
    return true;
}

}  // namespace

static int AddFontsToWindowsBody(LPCSTR, LPCSTR);
extern "C" int WINAPI AddFontsToWindows(LPCSTR fontsFolder, LPCSTR listSymbol) {
    return CatchAtEntry("AddFontsToWindows", AddFontsToWindowsBody, fontsFolder, listSymbol);
}

static int AddFontsToWindowsBody(LPCSTR fontsFolder, LPCSTR listSymbol) {
    bool added = false;
    unsigned count = UsGetListLength(listSymbol);
    for (unsigned i = 1; i <= count; ++i) {
        char item[kLongPathBufferSize] = "";
        // An item too long for a path names no font file here.
        if (CbGetListItem(listSymbol, i, item, sizeof item) >= kLongPathBufferSize || !item[0]) continue;
        if (AddOneFont(fontsFolder, item)) added = true;
    }
    if (!added) return 0;
    SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    return 1;
}

void AddBarCodeFonts() {
    if (!SpecialKeyState("BCFONTS")) return;
    HCURSOR cursor = HShowWaitCursor();
    WriteSetupLogBlank();
    LogSetupMessage(MSG_ADDING_FONTS);

    char sectionPath[kLongPathBufferSize] = "";
    CbGetSymbolValue("BCFONTS", sectionPath, sizeof sectionPath);
    char section[kLongPathBufferSize + 8];
    FormatBounded(section, sizeof section, "%s\\@Font", sectionPath);
    // A fonts section without a file list gives an empty list.
    FMakeListInfSectionField("TMP", section, 1);

    char folder[kLongPathBufferSize];
    GetFontsFolder(folder, sizeof folder);
    AddFontsToWindows(folder, "TMP");

    FRemoveSymbol("TMP");
    CheckedRestoreCursor(cursor);
}

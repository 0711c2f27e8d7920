// The grid control's INI files.
#include "sysfiles/grid_ini.h"

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "product/messages.h"
#include "product/state.h"
#include "resources/resource.h"
#include "selection/special_keys.h"

namespace {

// Writes the grid control's INI settings: first the install directory, then the path of each
// driver library present in the system directory, entered under each of that library's format
// names in three grid files. The table of libraries and format names drives the nested loops, so a
// further format is a change of data, not of code.
const char kIsamSection[] = "Installable ISAMs";

struct GridDriver {
    const char* library;
    // The first driver fills all six places, five names and the null that stops the key loop; a
    // sixth name needs a larger array.
    const char* keys[6];  // null-ended
};

const GridDriver kDrivers[] = {
    {"xbs200.dll", {"FoxPro 2.0", "FoxPro 2.5", "FoxPro 2.6", "dBASE III", "dBASE IV", nullptr}},
    {"btrv200.dll", {"Btrieve", nullptr}},
    {"pdx200.dll", {"Paradox 3.X", "Paradox 4.X", nullptr}},
};

const char* const kGridFiles[] = {"LINKGRID.INI", "MARKGRID.INI", "TRUBRWSE.INI"};

}  // namespace

static int UpdateTrueGridIniBody();
extern "C" int WINAPI UpdateTrueGridIni() {
    return CatchAtEntry("UpdateTrueGridIni", UpdateTrueGridIniBody);
}

static int UpdateTrueGridIniBody() {
    if (!SpecialKeyState("Truegrid")) return 0;
    HCURSOR cursor = HShowWaitCursor();
    WriteSetupLogBlank();
    LogSetupMessage(MSG_UPDATING_TRUEGRID_INI);

    char file[MAX_PATH];
    FormatBounded(file, sizeof file, "%sTRUEGRID.INI", WindowsDirectory());
    char target[MAX_PATH + 1] = "";
    CbGetSymbolValue("TARGETDIR", target, MAX_PATH);
    SetTrailingBackslash(target, false, sizeof target);
    char install[kDirectoryFileBufferSize];
    FormatBounded(install, sizeof install, "%s%s\\", target, "Truegrid");
    CheckedCreateIniKeyValue(file, "TrueGrid", "InstallDirectory", install, kIniOverwrite);

    for (const GridDriver& driver : kDrivers) {
        char library[MAX_PATH];
        FormatBounded(library, sizeof library, "%s\\%s", SystemDirectory(), driver.library);
        // Skipping an absent library keeps the grid files from being given a path to a driver that
        // is not there.
        if (!IsExistingFile(library, kFileExists)) continue;
        for (const char* gridFile : kGridFiles) {
            FormatBounded(file, sizeof file, "%s%s", WindowsDirectory(), gridFile);
            for (const char* const* key = driver.keys; *key; ++key) {
                CheckedCreateIniKeyValue(file, kIsamSection, *key, library, kIniOverwrite);
            }
            // This compares pointers, not text: it holds for the first row of the table only, so
            // xbs200.dll has to stay first.
            if (driver.library == kDrivers[0].library) {
                CheckedCreateIniKeyValue(file, "dBASE ISAM", "Deleted", "On", kIniOverwrite);
            }
        }
    }
    CheckedRestoreCursor(cursor);
    return 1;
}

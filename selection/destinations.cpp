// Destination classes and the directories their files go to.
#include "selection/destinations.h"

#include <cstring>

#include "product/fonts_folder.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "selection/costing_internal.h"
#include "selection/text_hash_map.h"

namespace {

constexpr int kDirectorySize = kLongPathBufferSize;

// The directory a class's files go to, before its subfolder.
enum class DirectorySource {
    None,             // never copied as a section of its own
    WindowsNow,       // GetWindowsDirectoryA at the time of the call
    System,           // the system directory
    WindowsSystem,    // the Windows directory with its backslash, then "System"
    ProductWindows,   // the product Windows directory
    Fonts,            // the fonts folder
    Target,           // the target directory
    BdeProgram,       // the symbol BDEPROGDIR
    BdeConfig,        // the symbol BDECONFDIR
    OdbcSystem,       // the system directory as held for the ODBC drivers
};

// The folder of a workstation class in the setup copy below a base
// directory; also the class's slot among the run's known copy directories.
enum class SetupCopy { None, StnStp32, Bde32 };
constexpr int kSetupCopyCount = 2;
const char* const kSetupCopyFolders[kSetupCopyCount] = {"StnStp32\\", "BDE32\\"};

// Whether a workstation installs the class from its own setup copy.
enum class Workstation {
    No,
    Yes,
    // Only while NetworkInstall is 0. Under a network install these are the
    // server's libraries: the class is no class then, and its sections go
    // to the target directory as any other section does.
    WhileLocal,
};

// What a selected node of the class brings along into the copy list.
enum class SetupImage {
    None,
    EngineFiles,           // "@Setup" beside it (the report setup)
    EngineFilesAndCopies,  // "@Setup" and the setup copies of the tree (the setup image)
};

struct ClassRow {
    const char* name;  // null for any other name
    DestinationClass cls;
    DirectorySource directory;
    const char* subfolder;  // below the directory, which must not be empty; or null
    SetupCopy copy;
    Workstation workstation;
    SetupImage image;
};

using DC = DestinationClass;
using DS = DirectorySource;
using SC = SetupCopy;
using WS = Workstation;
using SI = SetupImage;

// One row per class, in the order of DestinationClass.
constexpr ClassRow kClasses[] = {
    {nullptr, DC::Other, DS::Target, nullptr, SC::None, WS::No, SI::None},
    {"@NeverCopy", DC::NeverCopy, DS::None, nullptr, SC::None, WS::No, SI::None},
    {"@Ctl3d", DC::Ctl3d, DS::None, nullptr, SC::None, WS::No, SI::None},  // installed at start-up
    {"@Setup", DC::Setup, DS::None, nullptr, SC::None, WS::No, SI::None},  // only with the setup images
    {"@INI", DC::Ini, DS::WindowsNow, nullptr, SC::StnStp32, WS::Yes, SI::None},
    {"@Windows", DC::Windows, DS::WindowsNow, nullptr, SC::StnStp32, WS::WhileLocal, SI::None},
    {"@OLE2", DC::Ole2, DS::System, nullptr, SC::StnStp32, WS::Yes, SI::None},
    {"@Winsys", DC::Winsys, DS::System, nullptr, SC::StnStp32, WS::WhileLocal, SI::None},
    {"@Ctl3d16", DC::Ctl3d16, DS::WindowsSystem, nullptr, SC::StnStp32, WS::Yes, SI::None},
    {"@Winsys16", DC::Winsys16, DS::WindowsSystem, nullptr, SC::StnStp32, WS::WhileLocal, SI::None},
    {"@WinRav", DC::WinRav, DS::ProductWindows, nullptr, SC::StnStp32, WS::WhileLocal, SI::None},
    {"@Font", DC::Font, DS::Fonts, nullptr, SC::StnStp32, WS::Yes, SI::None},
    {"@STNSETUP", DC::StnSetup, DS::Target, "StnStp32", SC::None, WS::No, SI::EngineFilesAndCopies},
    {"@RPTSETUP", DC::RptSetup, DS::Target, "RptStp32", SC::None, WS::No, SI::EngineFiles},
    {"@IDAPI", DC::Idapi, DS::BdeProgram, nullptr, SC::Bde32, WS::Yes, SI::None},
    {"@IDAPIConfig", DC::IdapiConfig, DS::BdeConfig, nullptr, SC::Bde32, WS::Yes, SI::None},
    {"@IDAPILangDrv", DC::IdapiLangDrv, DS::BdeProgram, "LangDrv", SC::Bde32, WS::Yes, SI::None},
    {"@Truegrid", DC::Truegrid, DS::Target, "Truegrid", SC::None, WS::No, SI::None},
    {"@ODBCDriver", DC::OdbcDriver, DS::OdbcSystem, nullptr, SC::StnStp32, WS::Yes, SI::None},
};
constexpr int kClassCount = static_cast<int>(sizeof kClasses / sizeof kClasses[0]);

constexpr bool RowsAreConsistent() {
    for (int i = 0; i < kClassCount; ++i) {
        const ClassRow& row = kClasses[i];
        if (static_cast<int>(row.cls) != i) return false;
        // A class has a setup copy exactly when a workstation may install it.
        if ((row.copy == SC::None) != (row.workstation == WS::No)) return false;
        if (row.image != SI::None && (row.directory != DS::Target || row.subfolder == nullptr)) return false;
    }
    return kClassCount == static_cast<int>(DC::OdbcDriver) + 1;
}
static_assert(RowsAreConsistent(), "one row per destination class, in order");

DestinationClass LookUpClass(LPCSTR name) {
    for (const ClassRow& row : kClasses) {
        if (row.name != nullptr && lstrcmpiA(name, row.name) == 0) return row.cls;
    }
    return DestinationClass::Other;
}

// The class of every name met so far. The costing asks for the class of
// every active node after every click; a name's class never changes, so each
// distinct name is compared with the class names once.
DestinationClass MemoizedClass(LPCSTR name) {
    static TextHashMap memo;
    size_t length = strlen(name);
    unsigned hash = TextHashMap::Hash(name, length);
    if (const int* known = memo.Find(name, length, hash)) return static_cast<DestinationClass>(*known);
    DestinationClass cls = LookUpClass(name);
    memo.Add(name, length, hash, static_cast<int>(cls));
    return cls;
}

bool NetworkInstall() { return SettingNetworkInstall() != 0; }

bool IsWorkstationRow(const ClassRow& row) {
    return row.workstation == WS::Yes || (row.workstation == WS::WhileLocal && !NetworkInstall());
}

// The row that applies to the node now: a class that lives on the server
// under a network install counts as any other name.
const ClassRow& RowOf(const SectionNode* node) {
    const ClassRow& row = kClasses[static_cast<int>(ClassOfSection(node))];
    if (row.workstation == WS::WhileLocal && NetworkInstall()) return kClasses[static_cast<int>(DC::Other)];
    return row;
}

// ---------------------------------------------------------------------------
// The directories the classes name. Within one costing run each is looked
// up once; outside a run every call looks it up afresh.
// ---------------------------------------------------------------------------

// A destination worked out once in a run, for every node of its class.
struct KnownDestination {
    bool known = false;
    bool none = false;
    char directory[kDirectorySize];
};

struct RunDirectories {
    bool active = false;
    bool haveWindows = false, haveBdeProgram = false, haveBdeConfig = false;
    char windows[kDirectorySize];
    char bdeProgram[kDirectorySize];
    char bdeConfig[kDirectorySize];
    // The destinations of the classes for the run's target directory, and
    // the setup copies ("StnStp32\", "BDE32\") for the run's base.
    bool haveTarget = false;
    char target[kDirectorySize];
    KnownDestination byClass[kClassCount];
    bool haveBase = false;
    char base[kDirectorySize];
    KnownDestination copies[kSetupCopyCount];
};
RunDirectories g_run;

// True when results for this target (or base) may be kept in the run: the
// first one of the run is, and any other equal to it.
bool RunKeeps(bool& have, char (&kept)[kDirectorySize], LPCSTR text) {
    if (!g_run.active) return false;
    if (!have) {
        if (!CopyBounded(kept, kDirectorySize, text)) return false;
        have = true;
        return true;
    }
    return strcmp(kept, text) == 0;
}

LPCSTR Remember(KnownDestination& slot, LPCSTR result) {
    slot.known = true;
    slot.none = result == nullptr;
    if (result == nullptr) return nullptr;
    memcpy(slot.directory, result, kDirectorySize);
    return slot.directory;
}

// False when the text did not fit.
bool ReadWindowsDirectory(LPSTR out) {
    UINT got = GetWindowsDirectoryA(out, kDirectorySize);
    if (got == 0 || got >= static_cast<UINT>(kDirectorySize)) {
        out[0] = '\0';
        return false;
    }
    return true;
}

bool ReadSymbol(LPCSTR name, LPSTR out) {
    out[0] = '\0';
    int got = CbGetSymbolValue(name, out, kDirectorySize);
    if (got >= kDirectorySize) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// The fonts folder is a setting of the user's shell that nothing in setup
// changes; it is looked up in the registry once, not after every click.
struct FontsFolderKept {
    bool known = false;
    char folder[kDirectorySize];
};
FontsFolderKept g_fonts;

void Cached(bool& have, char (&cache)[kDirectorySize], void (*read)(LPSTR), LPSTR out) {
    if (!g_run.active) {
        read(out);
        return;
    }
    if (!have) {
        read(cache);
        have = true;
    }
    memcpy(out, cache, sizeof cache);
}

void WindowsNow(LPSTR out) {
    Cached(g_run.haveWindows, g_run.windows, [](LPSTR o) { ReadWindowsDirectory(o); }, out);
}
void FontsNow(LPSTR out) {
    if (!g_fonts.known) {
        GetFontsFolder(g_fonts.folder, kDirectorySize);
        g_fonts.known = true;
    }
    memcpy(out, g_fonts.folder, kDirectorySize);
}
void BdeProgramNow(LPSTR out) {
    Cached(g_run.haveBdeProgram, g_run.bdeProgram, [](LPSTR o) { ReadSymbol("BDEPROGDIR", o); }, out);
}
void BdeConfigNow(LPSTR out) {
    Cached(g_run.haveBdeConfig, g_run.bdeConfig, [](LPSTR o) { ReadSymbol("BDECONFDIR", o); }, out);
}

// directory, a backslash unless it is empty or has one, then name. False
// when the result does not fit.
bool Below(LPSTR out, LPCSTR directory, LPCSTR name) {
    if (!CopyBounded(out, kDirectorySize, directory)) return false;
    if (out[0] != '\0') {
        SetTrailingBackslash(out, false, kDirectorySize);
        if (!EndsWithBackslash(out)) return false;
    }
    return AppendBounded(out, kDirectorySize, name);
}

// The directory with its trailing backslash; null when it is empty or the
// backslash does not fit.
LPCSTR Finish(LPSTR out) {
    if (out[0] == '\0') return nullptr;
    SetTrailingBackslash(out, false, kDirectorySize);
    // Without room for the backslash: a path of this length can hold no file.
    if (!EndsWithBackslash(out)) return nullptr;
    return out;
}

// The directory a source names, into out; false when it does not fit.
bool ReadDirectory(DirectorySource source, LPCSTR target, LPSTR out) {
    out[0] = '\0';
    switch (source) {
    case DS::None:
        return false;
    case DS::WindowsNow:
        WindowsNow(out);
        return true;
    case DS::System:
        return CopyBounded(out, kDirectorySize, SystemDirectory());
    case DS::WindowsSystem:
        return FormatBounded(out, kDirectorySize, "%s%s", WindowsDirectory(), "System");
    case DS::ProductWindows:
        return CopyBounded(out, kDirectorySize, ProductWindowsDirectory());
    case DS::Fonts:
        FontsNow(out);
        return true;
    case DS::Target:
        return CopyBounded(out, kDirectorySize, target);
    case DS::BdeProgram:
        BdeProgramNow(out);
        return true;
    case DS::BdeConfig:
        BdeConfigNow(out);
        return true;
    case DS::OdbcSystem:
        return CopyBounded(out, kDirectorySize, SystemDirectoryForClasses());
    }
    return false;
}

// The directory of a row, with its subfolder, before the trailing
// backslash; false when there is none or it does not fit.
bool RowDirectory(const ClassRow& row, LPCSTR target, LPSTR out) {
    char directory[kDirectorySize];
    if (!ReadDirectory(row.directory, target, directory)) return false;
    if (row.subfolder == nullptr) return CopyBounded(out, kDirectorySize, directory);
    // A folder below a directory that is not there is nowhere.
    if (directory[0] == '\0') return false;
    return Below(out, directory, row.subfolder);
}

LPCSTR RowDestination(const ClassRow& row, LPCSTR target) {
    static char result[kDirectorySize];
    char directory[kDirectorySize];
    if (!RowDirectory(row, target, directory)) return nullptr;
    memcpy(result, directory, sizeof result);
    return Finish(result);
}

}  // namespace

DestinationClass ClassOfSectionName(LPCSTR name) {
    if (name == nullptr) return DestinationClass::Other;
    return MemoizedClass(name);
}

DestinationClass ClassOfSection(const SectionNode* node) {
    if (node == nullptr) return DestinationClass::Other;
    SectionCostFacts& facts = node->costFacts;
    if (facts.destinationClass == 0 || facts.name != node->name) {
        facts.destinationClass = static_cast<int>(ClassOfSectionName(node->name)) + 1;
        facts.name = node->name;
    }
    return static_cast<DestinationClass>(facts.destinationClass - 1);
}

bool IsWorkstationClass(LPCSTR name) {
    return IsWorkstationRow(kClasses[static_cast<int>(ClassOfSectionName(name))]);
}

void ForgetFontsFolderForTests() { g_fonts.known = false; }

void BeginDestinationRun() {
    g_run = RunDirectories{};
    g_run.active = true;
}
void EndDestinationRun() { g_run.active = false; }

LPCSTR GetDestinationDir(const SectionNode* node, LPCSTR target) {
    if (node == nullptr || node->state == BST_UNCHECKED) return nullptr;
    if (target == nullptr) target = "";
    const ClassRow& row = RowOf(node);
    // Every class has one destination for the whole run.
    if (!RunKeeps(g_run.haveTarget, g_run.target, target)) return RowDestination(row, target);
    KnownDestination& slot = g_run.byClass[static_cast<int>(row.cls)];
    if (slot.known) return slot.none ? nullptr : slot.directory;
    return Remember(slot, RowDestination(row, target));
}

LPCSTR GetSetupCopyDir(const SectionNode* node, LPCSTR base) {
    static char result[kDirectorySize];
    if (node == nullptr) return nullptr;
    if (base == nullptr) base = "";
    const ClassRow& row = RowOf(node);
    if (!IsWorkstationRow(row)) return nullptr;
    int copy = static_cast<int>(row.copy) - 1;
    bool keep = RunKeeps(g_run.haveBase, g_run.base, base);
    KnownDestination& slot = g_run.copies[copy];
    if (keep && slot.known) return slot.none ? nullptr : slot.directory;
    char dir[kDirectorySize];
    LPCSTR found = nullptr;
    if (Below(dir, base, kSetupCopyFolders[copy])) {
        memcpy(result, dir, sizeof result);
        found = result;
    }
    return keep ? Remember(slot, found) : found;
}

LPCSTR GetSetupImageDir(const SectionNode* node, LPCSTR target) {
    static char result[kDirectorySize];
    if (node == nullptr || node->state == BST_UNCHECKED) return nullptr;
    const ClassRow& row = RowOf(node);
    if (row.image == SI::None) return nullptr;
    char directory[kDirectorySize];
    if (!RowDirectory(row, target ? target : "", directory)) return nullptr;
    memcpy(result, directory, sizeof result);
    return result;
}

bool TakesSetupCopies(const SectionNode* node) {
    return node != nullptr && RowOf(node).image == SI::EngineFilesAndCopies;
}

// Destination classes and the directories their files go to.
#include "selection/destinations.h"

#include <cstring>
#include <vector>

#include "product/settings.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/utils.h"
#include "selection/costing_internal.h"
#include "selection/disk_space.h"
#include "selection/text_memo.h"
#include "product/fonts_folder.h"

namespace {

constexpr int kDirectorySize = 261;

struct ClassName {
    const char* name;
    DestinationClass cls;
};

const ClassName kClassNames[] = {
    {"@NeverCopy", DestinationClass::NeverCopy},
    {"@Ctl3d", DestinationClass::Ctl3d},
    {"@Setup", DestinationClass::Setup},
    {"@INI", DestinationClass::Ini},
    {"@Windows", DestinationClass::Windows},
    {"@OLE2", DestinationClass::Ole2},
    {"@Winsys", DestinationClass::Winsys},
    {"@Ctl3d16", DestinationClass::Ctl3d16},
    {"@Winsys16", DestinationClass::Winsys16},
    {"@WinRav", DestinationClass::WinRav},
    {"@Font", DestinationClass::Font},
    {"@STNSETUP", DestinationClass::StnSetup},
    {"@RPTSETUP", DestinationClass::RptSetup},
    {"@IDAPI", DestinationClass::Idapi},
    {"@IDAPIConfig", DestinationClass::IdapiConfig},
    {"@IDAPILangDrv", DestinationClass::IdapiLangDrv},
    {"@Truegrid", DestinationClass::Truegrid},
    {"@ODBCDriver", DestinationClass::OdbcDriver},
};

DestinationClass LookUpClass(LPCSTR name) {
    for (const ClassName& entry : kClassNames) {
        if (lstrcmpiA(name, entry.name) == 0) return entry.cls;
    }
    return DestinationClass::Other;
}

// The class of every name met so far. The costing asks for the class of
// every active node after every click; a name's class never changes, so each
// distinct name is compared with the class names once.
DestinationClass MemoizedClass(LPCSTR name) {
    static TextMemo memo;
    size_t length = strlen(name);
    unsigned hash = TextMemo::Hash(name, length);
    if (const int* known = memo.Find(name, length, hash)) return static_cast<DestinationClass>(*known);
    DestinationClass cls = LookUpClass(name);
    memo.Add(name, length, hash, static_cast<int>(cls));
    return cls;
}

bool NetworkInstall() { return SettingNetworkInstall() != 0; }

// ---------------------------------------------------------------------------
// The directories the classes name. Within one costing run each is looked
// up once; outside a run every call looks it up afresh.
// ---------------------------------------------------------------------------

constexpr int kClassCount = static_cast<int>(DestinationClass::OdbcDriver) + 1;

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
    KnownDestination copies[2];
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

bool EndsWithBackslash(LPCSTR text) {
    size_t length = strlen(text);
    return length > 0 && *CharPrevA(text, text + length) == '\\';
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
    switch (ClassOfSectionName(name)) {
    case DestinationClass::Ole2:
    case DestinationClass::Ctl3d16:
    case DestinationClass::Font:
    case DestinationClass::Ini:
    case DestinationClass::OdbcDriver:
    case DestinationClass::Idapi:
    case DestinationClass::IdapiLangDrv:
    case DestinationClass::IdapiConfig:
        return true;
    case DestinationClass::Windows:
    case DestinationClass::Winsys:
    case DestinationClass::Winsys16:
    case DestinationClass::WinRav:
        return !NetworkInstall();
    default:
        return false;
    }
}

void ForgetFontsFolderForTests() { g_fonts.known = false; }

void BeginDestinationRun() {
    g_run = RunDirectories{};
    g_run.active = true;
}
void EndDestinationRun() { g_run.active = false; }

namespace {

// The destination of a class (NetworkInstall already applied).
LPCSTR ClassDestination(DestinationClass cls, LPCSTR source, LPCSTR target, int costOnly) {
    static char result[kDirectorySize];
    char dir[kDirectorySize];
    dir[0] = '\0';
    bool fits = true;
    switch (cls) {
    case DestinationClass::NeverCopy:
    case DestinationClass::Ctl3d:
    case DestinationClass::Setup:
        return nullptr;
    case DestinationClass::Ini:
    case DestinationClass::Windows:
        WindowsNow(dir);
        break;
    case DestinationClass::Ole2:
    case DestinationClass::Winsys:
        fits = CopyBounded(dir, sizeof dir, SystemDirectory());
        break;
    case DestinationClass::Ctl3d16:
    case DestinationClass::Winsys16:
        fits = FormatBounded(dir, sizeof dir, "%s%s", WindowsDirectory(), "System");
        break;
    case DestinationClass::WinRav:
        fits = CopyBounded(dir, sizeof dir, ProductWindowsDirectory());
        break;
    case DestinationClass::Font:
        FontsNow(dir);
        break;
    case DestinationClass::StnSetup:
    case DestinationClass::RptSetup: {
        // Both lie below the target directory; without one there is nowhere
        // to put them.
        if (target[0] == '\0') return nullptr;
        bool stn = cls == DestinationClass::StnSetup;
        if (!Below(dir, target, stn ? "StnStp32" : "RptStp32")) return nullptr;
        if (!costOnly) AddSectionToCopyList("@Setup", source, dir);
        if (stn) AddTreeToCopyList(SectionTreeRoot(), source, target, SetupCopyDestination, costOnly);
        break;
    }
    case DestinationClass::Idapi:
        BdeProgramNow(dir);
        break;
    case DestinationClass::IdapiConfig:
        BdeConfigNow(dir);
        break;
    case DestinationClass::IdapiLangDrv: {
        char program[kDirectorySize];
        BdeProgramNow(program);
        if (program[0] == '\0') return nullptr;
        fits = Below(dir, program, "LangDrv");
        break;
    }
    case DestinationClass::Truegrid:
        if (target[0] == '\0') return nullptr;
        fits = Below(dir, target, "Truegrid");
        break;
    case DestinationClass::OdbcDriver:
        fits = CopyBounded(dir, sizeof dir, SystemDirectoryForClasses());
        break;
    case DestinationClass::Other:
        fits = CopyBounded(dir, sizeof dir, target);
        break;
    }
    if (!fits) return nullptr;
    memcpy(result, dir, sizeof result);
    return Finish(result);
}

}  // namespace

LPCSTR GetDestinationDir(const SectionNode* node, LPCSTR source, LPCSTR target, int costOnly) {
    if (node == nullptr || node->state == BST_UNCHECKED) return nullptr;
    if (source == nullptr) source = "";
    if (target == nullptr) target = "";

    DestinationClass cls = ClassOfSection(node);
    if (NetworkInstall()) {
        // These live on the server when the libraries are shared from there.
        switch (cls) {
        case DestinationClass::Windows:
        case DestinationClass::Winsys:
        case DestinationClass::Winsys16:
        case DestinationClass::WinRav:
            cls = DestinationClass::Other;
            break;
        default:
            break;
        }
    }
    // The setup image and the report setup do their work for every node;
    // every other class has one destination for the whole run.
    if (cls == DestinationClass::StnSetup || cls == DestinationClass::RptSetup ||
        !RunKeeps(g_run.haveTarget, g_run.target, target)) {
        return ClassDestination(cls, source, target, costOnly);
    }
    KnownDestination& slot = g_run.byClass[static_cast<int>(cls)];
    if (slot.known) return slot.none ? nullptr : slot.directory;
    return Remember(slot, ClassDestination(cls, source, target, costOnly));
}

LPCSTR GetSetupCopyDir(const SectionNode* node, LPCSTR base) {
    static char result[kDirectorySize];
    if (node == nullptr) return nullptr;
    if (base == nullptr) base = "";
    LPCSTR folder;
    switch (ClassOfSection(node)) {
    case DestinationClass::Ole2:
    case DestinationClass::Ctl3d16:
    case DestinationClass::Font:
    case DestinationClass::Ini:
    case DestinationClass::OdbcDriver:
        folder = "StnStp32\\";
        break;
    case DestinationClass::Windows:
    case DestinationClass::Winsys:
    case DestinationClass::Winsys16:
    case DestinationClass::WinRav:
        if (NetworkInstall()) return nullptr;
        folder = "StnStp32\\";
        break;
    case DestinationClass::Idapi:
    case DestinationClass::IdapiLangDrv:
    case DestinationClass::IdapiConfig:
        folder = "BDE32\\";
        break;
    default:
        return nullptr;
    }
    bool keep = RunKeeps(g_run.haveBase, g_run.base, base);
    KnownDestination& slot = g_run.copies[folder[0] == 'S' ? 0 : 1];
    if (keep && slot.known) return slot.none ? nullptr : slot.directory;
    char dir[kDirectorySize];
    LPCSTR found = nullptr;
    if (Below(dir, base, folder)) {
        memcpy(result, dir, sizeof result);
        found = result;
    }
    return keep ? Remember(slot, found) : found;
}

LPCSTR SetupCopyDestination(const SectionNode* node, LPCSTR, LPCSTR target, int) {
    return GetSetupCopyDir(node, target);
}

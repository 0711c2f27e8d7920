// Destination classes and the directories their files go to.
#include "selection/destinations.h"

#include <cstring>
#include <vector>

#include "driver/settings.h"
#include "driver/state.h"
#include "engine/engine.h"
#include "engine/utils.h"
#include "selection/costing_internal.h"
#include "selection/disk_space.h"
#include "sysfiles/fonts_folder.h"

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
class ClassMemo {
public:
    DestinationClass Find(LPCSTR name) {
        size_t length = strlen(name);
        unsigned hash = Hash(name, length);
        if (slots_.empty()) slots_.assign(256, -1);
        size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            int index = slots_[i];
            if (index < 0) break;
            const Entry& entry = entries_[static_cast<size_t>(index)];
            if (entry.hash == hash && entry.length == length &&
                memcmp(&text_[entry.offset], name, length) == 0) {
                return entry.cls;
            }
        }
        DestinationClass cls = LookUpClass(name);
        Add(name, length, hash, cls);
        return cls;
    }

private:
    struct Entry {
        size_t offset;
        size_t length;
        unsigned hash;
        DestinationClass cls;
    };

    static unsigned Hash(const char* text, size_t length) {
        unsigned hash = 2166136261u;
        for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
        return hash;
    }

    void Add(const char* name, size_t length, unsigned hash, DestinationClass cls) {
        entries_.push_back({text_.size(), length, hash, cls});
        text_.insert(text_.end(), name, name + length);
        if (entries_.size() * 2 > slots_.size()) {
            slots_.assign(slots_.size() * 2, -1);
            for (size_t e = 0; e < entries_.size(); ++e) Place(e);
        } else {
            Place(entries_.size() - 1);
        }
    }

    void Place(size_t index) {
        size_t mask = slots_.size() - 1;
        size_t i = entries_[index].hash & mask;
        while (slots_[i] >= 0) i = (i + 1) & mask;
        slots_[i] = static_cast<int>(index);
    }

    std::vector<int> slots_;
    std::vector<Entry> entries_;
    std::vector<char> text_;
};

ClassMemo& Memo() {
    static ClassMemo memo;
    return memo;
}

bool NetworkInstall() { return SettingNetworkInstall() != 0; }

// ---------------------------------------------------------------------------
// The directories the classes name. Within one costing run each is looked
// up once; outside a run every call looks it up afresh.
// ---------------------------------------------------------------------------

struct RunDirectories {
    bool active = false;
    bool haveWindows = false, haveFonts = false, haveBdeProgram = false, haveBdeConfig = false;
    char windows[kDirectorySize];
    char fonts[kDirectorySize];
    char bdeProgram[kDirectorySize];
    char bdeConfig[kDirectorySize];
};
RunDirectories g_run;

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

void ReadFontsFolder(LPSTR out) { GetFontsFolder(out, kDirectorySize); }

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
void FontsNow(LPSTR out) { Cached(g_run.haveFonts, g_run.fonts, ReadFontsFolder, out); }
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
    return Memo().Find(name);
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

void BeginDestinationRun() { g_run = RunDirectories{}; g_run.active = true; }
void EndDestinationRun() { g_run.active = false; }

LPCSTR GetDestinationDir(const SectionNode* node, LPCSTR source, LPCSTR target, int costOnly) {
    static char result[kDirectorySize];
    if (node == nullptr || node->state == BST_UNCHECKED) return nullptr;
    if (source == nullptr) source = "";
    if (target == nullptr) target = "";

    DestinationClass cls = ClassOfSectionName(node->name);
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

LPCSTR GetSetupCopyDir(const SectionNode* node, LPCSTR base) {
    static char result[kDirectorySize];
    if (node == nullptr) return nullptr;
    if (base == nullptr) base = "";
    LPCSTR folder;
    switch (ClassOfSectionName(node->name)) {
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
    char dir[kDirectorySize];
    if (!Below(dir, base, folder)) return nullptr;
    memcpy(result, dir, sizeof result);
    return result;
}

LPCSTR SetupCopyDestination(const SectionNode* node, LPCSTR, LPCSTR target, int) {
    return GetSetupCopyDir(node, target);
}

// The billboard list handed to the engine before the file copy.
#include "selection/billboard_list.h"

#include "product/messages.h"
#include "product/settings.h"
#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/disk_space.h"

namespace {

// The module that holds the billboard templates, loaded for the lookup. The
// program's own name stands for the running image itself, so a renamed
// program still finds its billboards and a foreign "setup.exe" on the
// search path is never loaded.
struct BillboardModule {
    HMODULE handle = nullptr;
    bool loaded = false;  // released when done
};

bool NamesOwnImage(LPCSTR module) {
    if (lstrcmpiA(module, "setup.exe") == 0) return true;
    char own[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, own, sizeof own);
    if (length == 0 || length >= sizeof own) return false;
    if (lstrcmpiA(module, own) == 0) return true;
    LPCSTR name = own;
    for (LPCSTR p = own; *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    }
    return lstrcmpiA(module, name) == 0;
}

BillboardModule OpenBillboardModule(LPCSTR module) {
    BillboardModule result;
    if (NamesOwnImage(module)) {
        result.handle = GetModuleHandleA(nullptr);
        return result;
    }
    result.handle = LoadLibraryA(module);
    result.loaded = result.handle != nullptr;
    return result;
}

}  // namespace

int ParseBillboardList(LPCSTR text, signed char* entries, int most) {
    if (!entries || most < 1) return 0;
    int index = 0;
    entries[0] = 0;
    if (!text) return 0;
    for (LPCSTR p = text; *p; ++p) {
        if (*p == ' ') {
            // Once `most` entries are closed nothing more is read into them.
            if (index < most) {
                ++index;
                if (index < most) entries[index] = 0;
            }
            continue;
        }
        if (index >= most) continue;
        int code = static_cast<unsigned char>(*p);
        entries[index] = static_cast<signed char>(entries[index] * 10 + (code - '0'));
    }
    return index;
}

void BuildBillboardList(LPCSTR module) {
    HCURSOR cursor = HShowWaitCursor();
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_BILLBOARDS);

    LONG total = TargetRequiredK();
    FClearBillboardList();

    LPCSTR setting = SettingBillBoard();
    signed char entries[kMaxBillboards];
    int count = ParseBillboardList(setting ? setting : "1", entries, kMaxBillboards);
    if (total < count) total = count;

    BillboardModule billboards = OpenBillboardModule(module);
    if (billboards.handle) {
        for (int i = 0; i < count; ++i) {
            int templateId = IDD_BILLBOARD + entries[i];
            if (FindResourceA(billboards.handle, MAKEINTRESOURCEA(LOWORD(templateId)), RT_DIALOG)) {
                FAddToBillboardList(module, templateId, "PageDlgProc", total / count);
            }
        }
        if (billboards.loaded) FreeLibrary(billboards.handle);
    }
    FRestoreCursor(cursor);
}

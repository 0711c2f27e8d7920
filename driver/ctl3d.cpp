// ctl3d32.dll gives the dialogs their 3-D look. Without it (or one of its
// entries) the dialogs simply use plain controls.
#include "driver/ctl3d.h"

#include "engine/platform.h"
#include "engine/text.h"

namespace {

HMODULE g_library = nullptr;

using Ctl3dCall = BOOL(WINAPI*)(HINSTANCE);

int CallEntry(const char* name, HINSTANCE instance) {
    auto entry = ProcAddress<Ctl3dCall>(g_library, name);
    return entry ? entry(instance) : 0;
}

}  // namespace

int Ctl3dStart(HINSTANCE instance) {
    // By its full path in the system directory: a ctl3d32.dll lying in the
    // current or the setup directory is never the one loaded.
    char path[kDirectoryFileBufferSize];
    UINT got = GetSystemDirectoryA(path, MAX_PATH);
    if (got == 0 || got >= MAX_PATH) return 0;
    AppendBounded(path, sizeof path, "\\ctl3d32.dll");
    if (!g_library) g_library = LoadLibraryA(path);
    if (!g_library || !instance) return 0;
    return CallEntry("Ctl3dRegister", instance);
}

int Ctl3dSubclassApp(HINSTANCE instance) {
    if (!g_library || !instance) return 0;
    return CallEntry("Ctl3dAutoSubclass", instance);
}

int Ctl3dStop(HINSTANCE instance) {
    if (!g_library || !instance) return 0;
    auto entry = ProcAddress<Ctl3dCall>(g_library, "Ctl3dUnregister");
    if (!entry) return 0;
    int result = entry(instance);
    FreeLibrary(g_library);
    g_library = nullptr;
    return result;
}

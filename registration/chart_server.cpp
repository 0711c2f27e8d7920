/*
 * Sets up the chart program's INI file, document type and OLE class, and takes them back at
 * uninstall. Configuration journals each INI or registry target before changing it, then hands the
 * document type to RegisterDocumentType and writes the class keys itself. Removal checks who owns
 * the class by the server path that configuration stored there.
 */
#include "registration/chart_server.h"

#include "product/state.h"
#include "engine/journal.h"
#include "engine/registry.h"
#include "engine/text.h"
#include "registration/document_types.h"
#include "registration/registry_values.h"

namespace {

const char kChartIni[] = "RVChart.INI";
const char kChartServer[] = "rvchart.exe";
const char kProgramId[] = "Ravelin.Chart";
const char kClassId[] = "{3F28A9C4-5D17-11D0-A3B6-00A0C91E2F58}";
// The longest key built here, the class's InprocHandler32, has 60 characters.
const int kKeySize = 128;

void SetDefaultValue(LPCSTR key, LPCSTR value) {
    // Both journal calls come before the write, while the old state can still be read. The null
    // name stands for the key's default value, the one RegSetValueA sets.
    JournalRegistryKey(HKEY_CLASSES_ROOT, key);
    JournalRegistryValue(HKEY_CLASSES_ROOT, key, nullptr);
    RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, static_cast<DWORD>(lstrlenA(value)));
}

}  // namespace

void ConfigureChartServer(LPCSTR chartServerPath, LPCSTR networkDirectory) {
    JournalFileContents(kChartIni);
    // The bare file name makes Windows use the Windows directory, which is why RemoveChartServer
    // deletes the file there.
    WritePrivateProfileStringA("Win3d", "DATA_PATH", networkDirectory, kChartIni);
    WritePrivateProfileStringA("FrameWindow", "WindowState", "MAXIMIZED", kChartIni);
    WritePrivateProfileStringA("FrameWindow", "left", "4", kChartIni);
    WritePrivateProfileStringA("FrameWindow", "top", "4", kChartIni);
    WritePrivateProfileStringA("FrameWindow", "right", "640", kChartIni);
    WritePrivateProfileStringA("FrameWindow", "bottom", "480", kChartIni);

    RegisterDocumentType("3df", kProgramId, "Ravelin Charts", chartServerPath);

    char key[kKeySize];
    FormatBounded(key, sizeof key, "%s\\shell\\open\\ddeexec", kProgramId);
    // This text is not a format pattern, so a single percent sign reaches the registry, where the
    // shell puts in the document path.
    SetDefaultValue(key, "[open(\"%1\")]");
    FormatBounded(key, sizeof key, "%s\\CLSID", kProgramId);
    SetDefaultValue(key, kClassId);
    FormatBounded(key, sizeof key, "CLSID\\%s", kClassId);
    HKEY handle;
    JournalRegistryKey(HKEY_CLASSES_ROOT, key);
    // Only the key's existence matters here, so the handle is closed at once.
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, key, &handle) == ERROR_SUCCESS) RegCloseKey(handle);
    FormatBounded(key, sizeof key, "CLSID\\%s\\ProgID", kClassId);
    SetDefaultValue(key, kProgramId);
    FormatBounded(key, sizeof key, "CLSID\\%s\\InprocHandler32", kClassId);
    SetDefaultValue(key, "ole32.dll");
    // MAX_PATH already counts the terminator; the two extra bytes hold the quotes.
    char server[MAX_PATH + 2];
    if (FormatBounded(server, sizeof server, "\"%s\"", chartServerPath)) {
        FormatBounded(key, sizeof key, "CLSID\\%s\\LocalServer32", kClassId);
        SetDefaultValue(key, server);
    }
}

void RemoveChartServer() {
    RemoveDocumentType("3df", kProgramId, kChartServer);
    // The class goes only while our chart server still serves it.
    char key[kKeySize];
    char server[MAX_PATH * 2];
    FormatBounded(key, sizeof key, "CLSID\\%s\\LocalServer32", kClassId);
    if (PeekRegistryText(HKEY_CLASSES_ROOT, key, "", server, sizeof server) &&
        CommandNamesProgram(server, kChartServer)) {
        // The buffer now names the class key itself, so the delete takes ProgID, InprocHandler32
        // and LocalServer32 together.
        FormatBounded(key, sizeof key, "CLSID\\%s", kClassId);
        DeleteAllSubKeys(HKEY_CLASSES_ROOT, key);
    }
    char path[MAX_PATH];
    if (FormatBounded(path, sizeof path, "%s%s", WindowsDirectory(), kChartIni)) DeleteFileA(path);
}

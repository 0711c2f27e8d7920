// The database engine's default location and dialog 375.
#include "sysfiles/bde_location.h"

#include <cstring>

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/registry.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "product/messages.h"
#include "product/state.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"
#include "sysfiles/bde_config.h"

namespace {

// The edits are read as at most 259 characters.
const int kEditBufferSize = 260;

// The string value, or false when the key or the value is missing or the
// value holds no text. Values longer than the buffer end setup in the
// registry layer.
bool ReadEngineValue(LPCSTR name, char (&buffer)[kBdeRegistryBufferSize]) {
    DWORD type = 0;
    buffer[0] = '\0';
    if (GetRegKeyValueEx(HKEY_LOCAL_MACHINE, kBdeEngineKey, name, &type, buffer, sizeof buffer - 1) != 0) {
        buffer[0] = '\0';
        return false;
    }
    buffer[sizeof buffer - 1] = '\0';
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

// Cuts the text at its last backslash (the backslash goes too); a text
// without one stays whole.
void CutAtLastBackslash(LPSTR text) {
    LPSTR last = nullptr;
    for (LPSTR p = text; *p; p = CharNextA(p)) {
        if (*p == '\\') last = p;
    }
    if (last) *last = '\0';
}

// Cuts the text at its first ';'.
void CutAtFirstSemicolon(LPSTR text) {
    for (LPSTR p = text; *p; p = CharNextA(p)) {
        if (*p == ';') {
            *p = '\0';
            return;
        }
    }
}

// Reads the edit and checks it; reports and moves the focus when it fails.
bool ReadDirectoryEdit(HWND dialog, int item, LPSTR text, int size) {
    text[0] = '\0';
    GetDlgItemTextA(dialog, item, text, size);
    if (IsValidDirectoryName(text)) return true;
    if (text[0] == '\0') {
        ShowSetupError(MSG_DIRECTORY_BLANK);
    } else {
        ShowSetupError(MSG_DIRECTORY_NOT_VALID, text);
    }
    SetFocus(GetDlgItem(dialog, item));
    return false;
}

void FillEdit(HWND dialog, LPCSTR symbol, int item) {
    char value[kBdeDirectoryMost + 1] = "";
    CbGetSymbolValue(symbol, value, sizeof value);
    SetDlgItemTextA(dialog, item, value);
}

}  // namespace

static void SetDefaultBDELocationBody();
extern "C" void WINAPI SetDefaultBDELocation() {
    CatchAtEntry("SetDefaultBDELocation", SetDefaultBDELocationBody);
}

static void SetDefaultBDELocationBody() { ProposeBDELocation(SystemDirectory()); }

void ProposeBDELocation(LPCSTR systemDirectory) {
    char fallback[kBdeDirectoryMost + 1];
    FormatBounded(fallback, sizeof fallback, "%c:\\%s", systemDirectory[0], "IDAPI");

    char value[kBdeRegistryBufferSize];
    char program[kBdeDirectoryMost + 1];
    // The whole value is checked before it is split: a list whose first
    // entry is fine but whose later ones are not falls back to the default.
    if (ReadEngineValue("DLLPATH", value) && IsValidDirectoryName(value)) {
        CopyBounded(program, sizeof program, value);
    } else {
        CopyBounded(program, sizeof program, fallback);
    }
    CutAtFirstSemicolon(program);

    char config[kBdeRegistryBufferSize];
    if (!ReadEngineValue("CONFIGFILE01", config)) {
        CopyBounded(config, sizeof config, JoinPath(program, "idapi32.cfg"));
    }
    CutAtLastBackslash(config);
    char configDirectory[kBdeDirectoryMost + 1];
    CopyBounded(configDirectory, sizeof configDirectory, config);

    CheckedSetSymbolValue("BDEPROGDIR", program);
    CheckedSetSymbolValue("BDECONFDIR", configDirectory);
}

static INT_PTR BDELocationDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK BDELocationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("BDELocationDlgProc", BDELocationDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR BDELocationDlgProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (IsDialogMessageNumber(message, WM_INITDIALOG)) {
        CenterDialog(dialog);
        WriteSetupLogBlank();
        LogSetupMessage(MSG_STARTING_BDE_LOCATION);
        SendDlgItemMessageA(dialog, IDC_BDE_PROGRAM_DIR, EM_LIMITTEXT, kEditBufferSize - 1, 0);
        SendDlgItemMessageA(dialog, IDC_BDE_CONFIG_DIR, EM_LIMITTEXT, kEditBufferSize - 1, 0);
        FillEdit(dialog, "BDEPROGDIR", IDC_BDE_PROGRAM_DIR);
        FillEdit(dialog, "BDECONFDIR", IDC_BDE_CONFIG_DIR);
        return TRUE;
    }
    if (IsDialogMessageNumber(message, WM_COMMAND)) {
        switch (LOWORD(wParam)) {
        case IDC_CONTINUE: {
            LogSetupMessage(MSG_CONTINUE_PRESSED);
            char text[kEditBufferSize];
            if (!ReadDirectoryEdit(dialog, IDC_BDE_PROGRAM_DIR, text, sizeof text)) return FALSE;
            CheckedSetSymbolValue("BDEPROGDIR", text);
            if (!ReadDirectoryEdit(dialog, IDC_BDE_CONFIG_DIR, text, sizeof text)) return FALSE;
            CheckedSetSymbolValue("BDECONFDIR", text);
            return AnswerDialogEvent(dialog, DialogEvent::kOk);
        }
        case IDC_EXIT:
            LogSetupMessage(MSG_EXIT_PRESSED);
            return AnswerDialogEvent(dialog, DialogEvent::kExit);
        default:
            return FALSE;
        }
    }
    if (IsDialogMessageNumber(message, WM_ENGINE_REACTIVATE)) {
        return MarkDialogReactivated(dialog, IDC_BDE_PROGRAM_DIR);
    }
    return FALSE;
}

// The uninstaller: the question, the record check, then the removal.
#include "uninstall/uninstaller.h"

#include "product/messages.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "resources/resource.h"

bool IsInstallRecord(LPCSTR recordPath) {
    if (!recordPath || !recordPath[0] || !IsExistingFile(recordPath, kFileExists)) return false;
    char names[64];
    return GetPrivateProfileStringA("Info", nullptr, "", names, sizeof names, recordPath) > 0;
}

void RunUninstall(LPCSTR recordPath, int) {
    char title[kTextBufferSize];
    char question[kTextBufferSize];
    FormatSetupMessage(title, sizeof title, MSG_UNINSTALLER_TITLE);
    FormatSetupMessage(question, sizeof question, MSG_CONFIRM_UNINSTALL);
    if (DoMsgBox(question, title, MB_YESNO) != IDYES) return;

    // A missing or foreign record would otherwise read as empty and the run
    // would still remove registrations and say the product was removed.
    if (!IsInstallRecord(recordPath)) {
        char text[kMessageBufferSize];
        FormatSetupMessage(text, sizeof text, MSG_NOT_AN_INSTALL_RECORD, recordPath);
        DoMsgBox(text, title, MB_OK | MB_ICONSTOP);
        return;
    }
    // The removal steps join here with the uninstaller subsystem.
}

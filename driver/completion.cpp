// The completion step: the readme question or the final notice.
#include "driver/completion.h"

#include <shellapi.h>

#include "driver/error_report.h"
#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/error_handler.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "resources/resource.h"
#include "uninstall/install_record.h"

namespace {

bool g_finishing = false;

}  // namespace

bool ReadmeExists(LPCSTR name) { return IsExistingFile(JoinPath(NetworkDirectory(), name), kFileExists); }

void ShowReadme(LPCSTR directory) {
    WriteSetupLogBlank();
    LogSetupMessage(MSG_SHOWING_README);
    char name[kLongPathBufferSize] = "";
    CbGetInfSectionKeyField("@Always", "Readme", kInfFileField, name, sizeof name);
    ShellExecuteA(HwndFrame(), "open", JoinPath(directory, name), nullptr, nullptr, SW_SHOWNORMAL);
}

void FinishSetup() {
    if (g_finishing) return;
    g_finishing = true;

    WriteSetupLogBlank();
    LogSetupMessage(MSG_QUITTING, SettingTitle());
    if (!CompletionFlag()) {
        LogSetupMessage(MSG_NOT_COMPLETED);
        ErrorHandler(kErrorUserQuit);
    }

    char readme[kLongPathBufferSize];
    CheckedGetInfSectionKeyField("@Always", "Readme", readme, sizeof readme);
    char text[kMessageBufferSize];
    if (ReadmeExists(readme) && !IsAdminMode()) {
        FormatSetupMessage(text, sizeof text, AutoexecChangedFlag() ? MSG_COMPLETE_AUTOEXEC_README : MSG_COMPLETE_README);
        WriteSetupLog(text);
        if (DoMsgBox(text, SettingTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            LogSetupMessage(MSG_ANSWER_YES);
            ShowReadme(NetworkDirectory());
        } else {
            LogSetupMessage(MSG_ANSWER_NO);
        }
    } else {
        FormatSetupMessage(text, sizeof text, AutoexecChangedFlag() ? MSG_COMPLETE_AUTOEXEC : MSG_COMPLETE);
        WriteSetupLog(text);
        if (IsAdminMode()) {
            WriteAdministratorStatus("Success", nullptr);
        } else {
            DoMsgBox(text, SettingTitle(), MB_OK | MB_ICONINFORMATION);
        }
    }
    FinishInstallRecord();
}

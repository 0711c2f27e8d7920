// The script error handler's report: the log lines, the box or the
// administrator status; and the shut-down that ends every run.
#include "driver/ctl3d.h"
#include "driver/error_report.h"

#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/error_handler.h"
#include "engine/journal.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "resources/resource.h"
#include "driver/sequence.h"
#include "uninstall/install_record.h"

namespace {

char g_missingAtStartUp[kMessageBufferSize] = "";

void ReportScriptError(int code) {
    char codeText[16];
    wsprintfA(codeText, "%d", code);
    WriteSetupLogBlank();
    // The description is fixed; only the number tells one error code from another in the log.
    WriteSetupLog(SetupMessage(MSG_ERROR_HANDLER_INVOKED, codeText, "Unknown error"));

    // Leaving by choice is no system error: it gets its own text, status "Cancel" instead of a box
    // in administrator mode, and returns before the error report below.
    if (code == kErrorUserQuit) {
        char text[kMessageBufferSize];
        FormatSetupMessage(text, sizeof text, MSG_TERMINATED);
        WriteSetupLog(text);
        if (IsAdminMode()) {
            WriteAdministratorStatus("Cancel", nullptr);
        } else {
            DoMsgBox(text, SettingTitle(), MB_OK | MB_ICONEXCLAMATION);
        }
        return;
    }

    char systemError[kTextBufferSize];
    FormatSetupMessage(systemError, sizeof systemError, MSG_SYSTEM_ERROR);
    // The detail is empty unless start-up noted something missing. Unlike the branch above, this
    // call is made in administrator mode too, and the status follows it.
    ShowSetupErrorWithDetail(MSG_NOT_COMPLETE_ERROR, systemError, g_missingAtStartUp);
    if (IsAdminMode()) WriteAdministratorStatus("Error", systemError);
}

void ShutDownForExit() {
    // Ctl3dStop returns at once while its library is not loaded, so a failure before Ctl3dStart
    // can come through here as well.
    Ctl3dStop(SetupInstance());
    ShutDownEngine();
}

}  // namespace

namespace {

const char* g_administratorAction = "Install";

}  // namespace

// The text is copied, cut to the buffer if need be, because NameMissingInf passes a local buffer
// that is gone when it returns.
void NoteMissingAtStartUp(const char* text) { lstrcpynA(g_missingAtStartUp, text, sizeof g_missingAtStartUp); }

// Only the pointer is kept, so the string must live until the last status is written; a literal
// does.
void SetAdministratorAction(const char* action) { g_administratorAction = action; }

void WriteAdministratorStatus(const char* status, const char* errorText) {
    char path[kDirectoryFileBufferSize];
    WindowsDirectoryWithDrive(path, kPathBufferSize);
    // The name is added without a backslash of its own, so the directory has to arrive ending in
    // one.
    AppendBounded(path, sizeof path, "rvssetup.ini");
    LeaveOutOfJournal(path);  // the run's result: kept when the run is undone
    CheckedCreateIniKeyValue(path, "stnsetup", "Status", status, kIniOverwrite);
    CheckedCreateIniKeyValue(path, "stnsetup", "Action", g_administratorAction, kIniOverwrite);
    // The error of an earlier run is no error of this one.
    if (!errorText) WritePrivateProfileStringA("stnsetup", "Error", nullptr, path);
    if (errorText) {
        char quoted[kPathBufferSize];
        // The Windows profile functions strip one enclosing pair of quotation marks on reading, so
        // blanks at either end of the text survive.
        FormatBounded(quoted, sizeof quoted, "\"%s\"", errorText);
        CheckedCreateIniKeyValue(path, "stnsetup", "Error", quoted, kIniOverwrite);
    }
}

void InstallScriptErrorHooks() {
    ScriptErrorHooks hooks;
    hooks.report = ReportScriptError;
    hooks.exitStep = FinishInstallRecord;
    hooks.shutDown = ShutDownForExit;
    SetScriptErrorHooks(hooks);
}

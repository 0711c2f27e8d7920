// The program group with its items, and the completion step: the readme
// question or the final notice.
#include "driver/completion.h"

#include <shellapi.h>

#include <string>

#include "driver/error_report.h"
#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/error_handler.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/start_menu_folder.h"
#include "engine/text.h"
#include "engine/well_known_keys.h"
#include "resources/resource.h"
#include "uninstall/install_record.h"
#include "uninstall/uninstall_entry.h"

namespace {

const int kItemMode = 1024;

// Set on the first entry to FinishSetup and not cleared again, so a call that arrives while the
// first one is still showing its box returns at once as well.
bool g_finishing = false;

// A title formatted from a message with the ApplicationName setting.
void ApplicationTitle(LPSTR out, int size, UINT message) {
    FormatSetupMessage(out, size, message, SettingApplicationName());
}

}  // namespace

bool GroupExists(LPCSTR name) {
    char key[MAX_PATH + 32];
    FormatBounded(key, sizeof key, "%s\\%s", kProgramGroupsKey, name);
    // Either place is enough. The registry is asked first, so the folder is looked for only when
    // the subkey is absent.
    if (RegKeyExists(HKEY_LOCAL_MACHINE, key)) return true;

    std::string programs = StartMenuProgramsFolder();
    // Without a Programs folder there is nothing to join the name to, and the group counts as
    // absent.
    if (programs.empty()) return false;
    return FDirExists(JoinDirectory(programs.c_str(), name).c_str()) != FALSE;
}

void AddProgramItem(LPCSTR group, LPCSTR directory, LPCSTR file, LPCSTR title, bool tagged) {
    char path[MAX_PATH];
    CopyBounded(path, sizeof path, JoinPath(directory, file));
    // A missing file is passed over in silence, so callers can list every possible item without
    // knowing which components were installed.
    if (!FDoesFileExist(path, 0)) return;
    char caption[256];
    if (tagged) {
        FormatSetupMessage(caption, sizeof caption, MSG_32BIT_TITLE, title);
    } else {
        CopyBounded(caption, sizeof caption, title);
    }
    FCreateProgManItem(group, caption, path, kItemMode);  // not tested
}

void AddGroupItems(LPCSTR group, LPCSTR directory) {
    // Both buffers start empty, so a lookup that writes nothing reads as "no such item" in the
    // tests below.
    char readme[261] = "";
    CbGetInfSectionKeyField("@Always", "Readme", 1, readme, sizeof readme);
    char bdeDirectory[261] = "";
    CbGetSymbolValue("BDEPROGDIR", bdeDirectory, sizeof bdeDirectory);

    char title[256];
    AddProgramItem(group, directory, "rvw32.exe", SettingApplicationName(), true);
    AddProgramItem(group, directory, "rvq32.exe", SetupMessage(MSG_QUERY_DESIGNER_ITEM), true);
    AddProgramItem(group, directory, "rvd32.exe", SetupMessage(MSG_DICTIONARIES_ITEM), true);
    AddProgramItem(group, directory, "rptdgst.exe", SetupMessage(MSG_REPORT_DIGEST_ITEM), true);
    // The one title buffer serves the readme item and then the help item. Each title has to be
    // used before the next ApplicationTitle call overwrites it.
    ApplicationTitle(title, sizeof title, MSG_README_ITEM);
    if (readme[0]) AddProgramItem(group, directory, readme, title, false);
    ApplicationTitle(title, sizeof title, MSG_HELP_ITEM);
    AddProgramItem(group, directory, "RVW.HLP", title, false);
    AddProgramItem(group, directory, "DEVELOPR.HLP", SetupMessage(MSG_DEVELOPER_HELP_ITEM), false);
    AddProgramItem(group, directory, "RUNTIME.HLP", SetupMessage(MSG_RUNTIME_REQUIREMENTS_ITEM), false);
    AddProgramItem(group, directory, "acroread.exe", SetupMessage(MSG_ACROBAT_INSTALLER_ITEM), false);
    AddProgramItem(group, directory, "w32mkset.exe", SetupMessage(MSG_BTRIEVE_SETUP_ITEM), true);
    // This item alone comes from the BDE's own directory. An empty BDEPROGDIR symbol leaves it out
    // before a path is built.
    if (bdeDirectory[0]) {
        AddProgramItem(group, bdeDirectory, "bdecfg32.exe", SetupMessage(MSG_BDE_CONFIG_ITEM), true);
    }
    AddProgramItem(group, directory, "odbcad32.exe", SetupMessage(MSG_ODBC_ADMINISTRATOR_ITEM), true);
}

void CreateProgramGroup() {
    HCURSOR cursor = HShowWaitCursor();
    char group[256];
    CopyBounded(group, sizeof group, SettingGroupName());
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_PROGRAM_GROUP);

    char question[512];
    if (GroupExists(group)) {
        FormatSetupMessage(question, sizeof question, MSG_ADD_TO_EXISTING_GROUP, SettingApplicationName(),
                           SettingGroupName());
    } else {
        FormatSetupMessage(question, sizeof question, MSG_CREATE_NEW_GROUP, group);
    }
    WriteSetupLog(question);
    bool intoGroup = DoMsgBox(question, SettingTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    // The items below share one COM apartment.
    ProgManItemBatch items;
    if (intoGroup) {
        LogSetupMessage(MSG_ANSWER_YES);
        // Also called when the group exists already; only the No branch tests GroupExists before
        // it makes its group.
        FCreateProgManGroup(group, "", 0);
        AddGroupItems(group, NetworkDirectory());
    } else {
        LogSetupMessage(MSG_ANSWER_NO);
        // Overwrites the GroupName setting's value in the same buffer, so that the uninstall entry
        // below goes into whichever group was really used.
        FormatSetupMessage(group, sizeof group, MSG_APPLICATIONS_GROUP);
        if (!GroupExists(group)) FCreateProgManGroup(group, "", 0);
        AddProgramItem(group, NetworkDirectory(), "rvw32.exe", SettingApplicationName(), true);
    }

    char record[MAX_PATH + 16];
    InstallRecordPath(record, sizeof record);
    // Reached after either answer: No declines the product's own group, not the uninstall entry.
    AddUninstallEntry(group, NetworkDirectory(), record);
    FRestoreCursor(cursor);
}

bool ReadmeExists(LPCSTR name) { return IsExistingFile(JoinPath(NetworkDirectory(), name), kFileExists); }

void ShowReadme(LPCSTR directory) {
    WriteSetupLogBlank();
    LogSetupMessage(MSG_SHOWING_README);
    char name[kLongPathBufferSize] = "";
    CbGetInfSectionKeyField("@Always", "Readme", kInfFileField, name, sizeof name);
    // The result is not looked at: a readme that cannot be opened does not change how the run
    // ends.
    ShellExecuteA(HwndFrame(), "open", JoinPath(directory, name), nullptr, nullptr, SW_SHOWNORMAL);
}

void FinishSetup() {
    if (g_finishing) return;
    g_finishing = true;

    WriteSetupLogBlank();
    LogSetupMessage(MSG_QUITTING, SettingTitle());
    // RunInstallationMode sets the flag after its last phase, so a confirmed exit from a dialog or
    // a Windows version that is too old arrives here without it. The lines below announce
    // completion, so this branch relies on ErrorHandler not coming back.
    if (!CompletionFlag()) {
        LogSetupMessage(MSG_NOT_COMPLETED);
        ErrorHandler(kErrorUserQuit);
    }

    char readme[kLongPathBufferSize];
    CheckedGetInfSectionKeyField("@Always", "Readme", readme, sizeof readme);
    char text[kMessageBufferSize];
    // An administrator run goes to the other branch even when the readme exists, because nobody is
    // to be asked there.
    if (ReadmeExists(readme) && !IsAdminMode()) {
        // DeclareSilentDefaults in driver/startup.cpp answers No to exactly these two messages,
        // matched by their formatted text. Another variant of the question needs its default
        // declared there too.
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
        // The text is in the log by now; an administrator run adds the status file in place of the
        // box.
        if (IsAdminMode()) {
            WriteAdministratorStatus("Success", nullptr);
        } else {
            DoMsgBox(text, SettingTitle(), MB_OK | MB_ICONINFORMATION);
        }
    }
    // The same function is registered as the error handler's exit step, so it must suit both
    // completed and failed runs.
    FinishInstallRecord();
}

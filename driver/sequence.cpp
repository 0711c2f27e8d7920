// The installation phases, in the order the driver runs them.
#include "driver/sequence.h"

#include "driver/completion.h"
#include "product/messages.h"
#include "product/settings.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/dialog_wait.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "registration/access_extensions.h"
#include "registration/developer_tools.h"
#include "registration/product_document_types.h"
#include "registration/mail_extension.h"
#include "registration/odbc_config.h"
#include "registration/ole_registration.h"
#include "resources/resource.h"
#include "selection/billboard_list.h"
#include "selection/custom_options.h"
#include "selection/disk_space.h"
#include "selection/section_list.h"
#include "selection/section_tree.h"
#include "selection/special_keys.h"
#include "sysfiles/autoexec.h"
#include "sysfiles/bde_config.h"
#include "sysfiles/bde_location.h"
#include "sysfiles/dist_ini_merge.h"
#include "sysfiles/fonts.h"
#include "sysfiles/wait_dialog.h"

namespace {

// What the custom installation options dialog ends with.
const int kCustomDialogExit = 2;
// The Back result is the button's control ID. A result that is neither this nor kCustomDialogExit
// counts as the choices being accepted.
const int kCustomDialogBack = IDC_OPTION_BACK;

// The word the last dialog ended with. Both dialog loops share this buffer, so EventIs must be
// asked before the next ShowDialogAndWait overwrites it.
char g_event[kTextBufferSize];
unsigned g_spaceRequired = 0;
unsigned g_spaceAvailable = 0;

bool EventIs(DialogEvent event) { return IsDialogEvent(g_event, event); }

}  // namespace

void InitializeSetup() {
    WriteSetupLogBlank();
    LogSetupMessage(MSG_INITIALIZING, SettingTitle());

    ClearRunFlags();
    SetModuleNames("setup.exe", "setup.exe");

    SetFrameTitle(SettingTitle());
    CheckedSetAbout(SettingTitle(), SettingAboutText());
    ShowWindow(HwndFrame(), SW_SHOWMAXIMIZED);

    CheckedSetSymbolValue("APPLNAME", SettingApplicationName());
    CheckedSetSymbolValue("GROUPSSELECTED", "");
    CheckedSetSymbolValue("INST_OLE2", "F");
    CheckedSetSymbolValue("STDOLE", "F");

    char source[kTextBufferSize];
    CheckedGetSymbolValue("STF_SRCDIR", source, sizeof source);
    LogSetupMessage(MSG_SOURCE_DIRECTORY, source);

    char network[MAX_PATH];
    // The product's directory is first taken to be the one above the setup source.
    // RunOptionsDialogs can replace it later with the directory the user entered.
    ParentDirectory(source, network);
    SetNetworkDirectory(network);
    LogSetupMessage(MSG_NETWORK_DIRECTORY, NetworkDirectory());

    SetDefaultBDELocation();
    ReadInfFile();
}

void ReadInfFile() {
    WriteSetupLogBlank();
    LogSetupMessage(MSG_READING_INF);

    char path[kLongPathBufferSize];
    InfFilePath(path, sizeof path);
    MakeSectionList(path);
    LogSetupMessage(MSG_INF_FILE_IS, path);

    int logged = 0;
    if (const SectionNode* root = SectionTreeRoot()) {
        for (const SectionNode* node = root->firstChild; node; node = node->nextSibling) {
            // Sections with nothing to install are skipped before the counter moves, so the logged
            // numbers have no gaps: with three sections and an empty second one, the log shows 1
            // and 2.
            if (node->installableChildren <= 0) continue;
            char number[16];
            wsprintfA(number, "%d", ++logged);
            LogSetupMessage(MSG_INF_SECTION, number, node->name);
        }
    }
    FOpenInf(path, kInfOpenMode, kInfOpenReserved);  // opened, checked, at start-up already
}

bool CheckWindowsVersion() {
    DWORD version = GetVersion();
    // GetVersion keeps the major version in the low byte of the low word and the minor version in
    // the high byte. Windows 3.10 gives 0x0A03, so major 3 and minor 10, which just passes; 3.0
    // fails, and 4.0 passes on the major number alone.
    unsigned major = LOBYTE(LOWORD(version));
    unsigned minor = HIBYTE(LOWORD(version));
    if (major > 3 || (major == 3 && minor >= 10)) return true;
    LogShowError(MSG_WINDOWS_TOO_OLD, "", "");
    // The caller then skips all phases and goes to FinishSetup without the completion flag, so the
    // run ends as not completed.
    return false;
}

void RunOptionsDialogs() {
    // The only way out is the return at the end of the Continue branch: the space and file checks
    // passed and the custom options were accepted. Every other path shows the options dialog
    // again.
    for (;;) {
        ShowDialogAndWait(DialogModuleName(), IDD_OPTIONS, "StnOptionsDlgProc", 0, "", g_event, sizeof g_event);
        if (EventIs(DialogEvent::kContinue)) {
            // Nothing in the program sets these two symbols: only the
            // settings file's "Special Section" can define them (its keys
            // become symbols in ReadSettings). Absent, both read as empty
            // and parse as 0, and the custom options dialog's own space
            // check is the one that counts.
            char text[kTextBufferSize];
            CheckedGetSymbolValue("DISKSPACEREQ", text, sizeof text);
            g_spaceRequired = ParseDecimal(text);
            CheckedGetSymbolValue("DISKSPACEAVAIL", text, sizeof text);
            g_spaceAvailable = ParseDecimal(text);
            // Two absent symbols compare as 0 > 0, which is false, so the run goes on to the next
            // check.
            if (g_spaceRequired > g_spaceAvailable) {
                ShowSetupError(MSG_INSUFFICIENT_SPACE);
                continue;
            }
            if (!CheckRequiredFile(NetworkDirectory(), "rvw32.exe", true)) continue;
            // Closed only after both checks have passed; the continue statements above go back to
            // the dialog without closing it.
            CloseDialogs(1);

            int result;
            while ((result = RunCustomOptionsDialog()) == kCustomDialogExit) {
                // Taken over before the question, because the exit path works with the network
                // directory. An empty entry leaves the earlier directory in place.
                if (*EnteredTargetDirectory()) SetNetworkDirectory(EnteredTargetDirectory());
                ConfirmExit();
            }
            if (result == kCustomDialogBack) continue;

            RunBDELocationDialog();
            // The final costing comes after the BDE dialog, when no further choice can change it.
            CalculateDiskSpace(1, 0);
            return;
        }
        if (EventIs(DialogEvent::kCalcDiskSpace) || EventIs(DialogEvent::kLastCalc)) continue;
        if (EventIs(DialogEvent::kExit)) {
            ConfirmExit();
            continue;
        }
        // Any other word (the dialog's container gone, say) shows the
        // options dialog again rather than skipping the choice of
        // components and the final costing.
    }
}

void RunBDELocationDialog() {
    // The dialog appears only when the BDE is selected. A declined exit repeats the loop and shows
    // it again; any other event closes it and counts as done.
    while (SpecialKeyState("BDE")) {
        ShowDialogAndWait(DialogModuleName(), IDD_BDE_LOCATION, "BDELocationDlgProc", 0, "", g_event, sizeof g_event);
        if (EventIs(DialogEvent::kExit)) {
            ConfirmExit();
            continue;
        }
        CloseDialogs(1);
        return;
    }
}

void CopySetupFiles() {
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_FILE_COPY);
    ShowWaitDialog(MSG_BACKING_UP_OLD_FILES);  // the result does not matter
    ProSetPos(1, 175);
    BuildBillboardList(BillboardModuleName());
    SetSizeCheckMode(kSizeCheckOff);

    CloseSetupLog();
    // Reopened in append mode, so the lines written so far stay in the file. The same is done
    // after the copy.
    OpenSetupLog(LogPath(), kLogAppend);
    const SectionNode* root = SectionTreeRoot();
    // The root check box can have a third, indeterminate state when only some sections are chosen.
    // Testing against unchecked lets that partial choice be copied too.
    if (root && root->state != BST_UNCHECKED) CheckedCopyFilesInCopyList();
    // Set also when nothing was selected and no copy took place.
    SetCopyPassedFlag();
    CloseSetupLog();
    OpenSetupLog(LogPath(), kLogAppend);

    HCURSOR cursor = HShowWaitCursor();
    if (SpecialKeyState("RVW")) ShowJoinDialog(SystemDirectory(), "rvpedll", "rvpe32.dll");
    CheckedRestoreCursor(cursor);
    LogSetupMessage(MSG_FILE_COPY_COMPLETE);
}

void RunConfigurationPrograms() {
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_CONFIG_PROGRAMS);
    if (SpecialKeyState("OCX")) RegisterReportControl();
    // Tried in every run, unlike the report control above, which depends on its component being
    // selected.
    for (LPCSTR library : kDataAccessLibraries) RegisterSharedLibrary(library);

    char path[MAX_PATH];
    CopyBounded(path, sizeof path, JoinPath(ProductWindowsDirectory(), "rvext32.dll"));
    // Here and below the file on disk decides, not the selection, so a file left by an earlier
    // installation is registered again.
    if (IsExistingFile(path, kFileExists)) {
        char name[kTextBufferSize];
        FormatSetupMessage(name, sizeof name, MSG_EXTENSIONS_NAME);
        RegisterMailExtension(name, path);
    }
    CopyBounded(path, sizeof path, JoinPath(NetworkDirectory(), "rvw32.exe"));
    if (IsExistingFile(path, kFileExists)) AddDeveloperStudioTool(path);
    if (IsExistingFile(JoinPath(NetworkDirectory(), "rvpe32m.lib"), kFileExists)) AddLibraryDirectory(NetworkDirectory());
}

void UpdateIniFiles(LPCSTR networkDirectory) {
    HCURSOR cursor = HShowWaitCursor();
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_INI_UPDATE);
    // The directory parameter serves this step alone; the later steps take none.
    RegisterProductDocumentTypes(networkDirectory);
    CheckedRestoreCursor(cursor);

    WriteBDEIni();
    RunODBCPhase();
    MergeRVWDistIni();
    SetAccessExtensions();
    SetDatabaseDebugMode(true);
}

void RunAutoexecPhase() {
    // ConfirmExit is handed over as a callback, so leaving from this phase asks the same question
    // as elsewhere. The flag set here later makes FinishSetup choose the message about the changed
    // AUTOEXEC.BAT.
    if (UpdateAutoexecBat(ConfirmExit)) SetAutoexecChangedFlag();
}

void RunFontPhase() { AddBarCodeFonts(); }

void ShowODBCNotice() {
    if (!SpecialKeyState("ODBC")) return;
    WriteSetupLogBlank();
    char text[kMessageBufferSize];
    FormatSetupMessage(text, sizeof text, MSG_ODBC_NOTICE);
    WriteSetupLog(text);
    DoMsgBox(text, SettingTitle(), MB_OK | MB_ICONEXCLAMATION);
}

// Returns after No, so a caller has to show its dialog again. After Yes the completion flag is
// still unset in the dialog phases, and FinishSetup takes its not-completed path.
void ConfirmExit() {
    char text[kMessageBufferSize];
    FormatSetupMessage(text, sizeof text, MSG_CONFIRM_EXIT);
    WriteSetupLog(text);
    if (DoMsgBox(text, SettingTitle(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        LogSetupMessage(MSG_ANSWER_YES);
        FinishSetup();
        return;
    }
    LogSetupMessage(MSG_ANSWER_NO);
}

bool CheckRequiredFile(LPCSTR directory, LPCSTR fileName, bool check) {
    // With check false nothing is looked at and the file counts as present.
    if (!check || IsExistingFile(JoinPath(directory, fileName), kFileExists)) return true;
    char text[kMessageBufferSize];
    char more[kTextBufferSize];
    FormatSetupMessage(text, sizeof text, MSG_REQUIRED_FILE_MISSING, fileName, directory);
    FormatSetupMessage(more, sizeof more, MSG_REQUIRED_FILE_INSTALL, SettingApplicationName(), directory);
    // Both messages are joined first, so the log entry and the box carry the same full text.
    AppendBounded(text, sizeof text, more);
    LogSetupMessage(MSG_REQUIRED_FILE_ERROR, text);
    char caption[kTextBufferSize];
    FormatSetupMessage(caption, sizeof caption, MSG_ERROR_CAPTION, SettingTitle());
    DoMsgBox(text, caption, MB_OK | MB_ICONSTOP);
    return false;
}

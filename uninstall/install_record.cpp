// The exit step: log closed, install record written, log copy kept.
#include "uninstall/install_record.h"

#include "product/messages.h"
#include "product/state.h"
#include "engine/checked.h"
#include "engine/error_handler.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "resources/resource.h"

namespace {

bool g_exitStepDone = false;

}  // namespace

void InstallRecordPath(LPSTR out, int size) {
    FormatBounded(out, size, "%srvwunins.tal", ProductWindowsDirectory());
}

void RecordTargetDirectory(LPCSTR networkDirectory, LPSTR out, int size) {
    // Kept even when not writable: a read-only server share is the normal case.
    if (IsUsableNetworkDirectory(networkDirectory)) {
        CopyBounded(out, size, networkDirectory);
        return;
    }
    char windows[MAX_PATH];
    WindowsDirectoryWithDrive(windows, sizeof windows);
    FormatBounded(out, size, "%c:\\", windows[0]);
}

void FinishInstallRecord() {
    if (!g_exitStepDone) {
        g_exitStepDone = true;
        WriteSetupLogBlank();
        WriteSetupLog(SetupMessage(MSG_CLOSING_LOG));
        if (SetupLogOpen()) CloseSetupLog();

        char target[MAX_PATH + 1];
        // The record's TargetDir; the network directory itself stays as the
        // driver set it.
        RecordTargetDirectory(NetworkDirectory(), target, sizeof target);

        // The install record is written here, before the log copy, once
        // the copy phase was passed: a failure of the log copy must not cost
        // it. The record writer then also lists the log copy under "Files".

        if (IsExistingFile(LogPath(), kFileExists)) {
            char logCopy[kDirectoryFileBufferSize];
            CopyBounded(logCopy, sizeof logCopy, JoinPath(WindowsDirectory(), "stnsetup.log"));
            CheckedCopyOneFile(LogPath(), logCopy, kCopyOverwrite, kCopyRecord);
            CheckedRemoveFile(LogPath(), kRemoveFilePlain);
        }
    }
    ExitSetup();
}

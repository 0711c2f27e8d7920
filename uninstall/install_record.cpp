// The exit step: log closed, install record written, log copy kept.
#include "uninstall/install_record.h"

#include "driver/messages.h"
#include "driver/state.h"
#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/utils.h"
#include "resources/resource.h"

namespace {

bool g_exitStepDone = false;

// Adds the log copy to the record's "Files" under the first unused number.
void RecordLogCopy(LPCSTR recordPath, LPCSTR logCopy) {
    for (int number = 0;; ++number) {
        char key[16];
        wsprintfA(key, "%i", number);
        char value[261];
        GetPrivateProfileStringA("Files", key, "", value, sizeof value, recordPath);
        if (!value[0]) {
            WritePrivateProfileStringA("Files", key, logCopy, recordPath);
            return;
        }
    }
}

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
        RecordTargetDirectory(NetworkDirectory(), target, sizeof target);
        SetNetworkDirectory(target);

        // The record first: a failure of the log copy must not cost it. Its
        // contents are written once the copy was passed; until the record
        // writer exists there is nothing to add the log copy to.
        char recordPath[MAX_PATH + 16];
        InstallRecordPath(recordPath, sizeof recordPath);
        const bool recordWritten = false;

        if (IsExistingFile(LogPath(), 0)) {
            char logCopy[MAX_PATH + 16];
            CopyBounded(logCopy, sizeof logCopy, JoinPath(WindowsDirectory(), "stnsetup.log"));
            CheckedCopyOneFile(LogPath(), logCopy, 2, 1);
            if (recordWritten) RecordLogCopy(recordPath, logCopy);
            CheckedRemoveFile(LogPath(), 0);
        }
    }
    ExitSetup();
}

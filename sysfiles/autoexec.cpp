// The AUTOEXEC.BAT phase.
#include "sysfiles/autoexec.h"

#include "engine/checked.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/text.h"
#include "product/messages.h"
#include "product/state.h"
#include "resources/resource.h"
#include "sysfiles/line_file_change.h"

namespace {

// Finds the two files, builds a proposed line and offers it through UpdateFile. An empty path
// buffer means "not found yet", so each further search runs only while the earlier ones left it
// empty. The wait cursor covers the searches and is restored on both ways out of them, before the
// dialog can appear.
const char kShareOptions[] = " /L:500 /F:5100";

}  // namespace

bool UpdateAutoexecBat(void (*confirmExit)()) {
    if (IsWindowsNT()) return false;

    HCURSOR cursor = HShowWaitCursor();
    WriteSetupLogBlank();
    LogSetupMessage(MSG_STARTING_AUTOEXEC);

    char drive[3] = {WindowsDirectory()[0], ':', '\0'};
    char autoexec[MAX_PATH] = "";
    // Exactly enough for a path such as "C:\AUTOEXEC.BAT": 15 characters and the terminating null.
    char atRoot[16];
    FormatBounded(atRoot, sizeof atRoot, "%c:\\AUTOEXEC.BAT", drive[0]);
    if (IsExistingFile(atRoot, kFileExists)) CopyBounded(autoexec, sizeof autoexec, atRoot);
    // A result of MAX_PATH or more counts as not found; clearing the buffer lets the next search
    // run.
    if (!autoexec[0] && CbFindTargetOnEnvVar("AUTOEXEC.BAT", "PATH", autoexec, sizeof autoexec) >= MAX_PATH) {
        autoexec[0] = '\0';
    }
    if (!autoexec[0] && CbFindFileInTree("AUTOEXEC.BAT", drive, autoexec, sizeof autoexec) >= MAX_PATH) {
        autoexec[0] = '\0';
    }
    if (!autoexec[0]) {
        CheckedRestoreCursor(cursor);
        return false;
    }

    char share[MAX_PATH] = "";
    if (CbFindFileInTree("SHARE.EXE", drive, share, sizeof share) >= MAX_PATH) share[0] = '\0';
    if (!share[0] && CbFindTargetOnEnvVar("SHARE.EXE", "PATH", share, sizeof share) >= MAX_PATH) share[0] = '\0';
    if (!share[0]) CopyBounded(share, sizeof share, "share");
    CheckedRestoreCursor(cursor);

    char proposal[MAX_PATH + sizeof kShareOptions];
    // Only the path is put in lower case; the options are appended afterwards and keep their
    // capitals.
    CharLowerBuffA(share, lstrlenA(share));
    FormatBounded(proposal, sizeof proposal, "%s%s", share, kShareOptions);

    char appendMode[32];
    FormatSetupMessage(appendMode, sizeof appendMode, MSG_MODE_APPEND);
    for (;;) {
        int result = UpdateFile("AUTOEXEC.BAT", autoexec, "AUTOEXEC.B~2", "share", "", proposal, appendMode);
        if (result == kFileChangeExit) {
            if (confirmExit) confirmExit();
            // Reached when confirmExit returns or is null, so the same proposal is offered again.
            continue;
        }
        return result == kFileChanged;
    }
}

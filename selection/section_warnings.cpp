// The warnings of dialog 300: three special sections tell the user when a
// choice leaves out a part that the product needs. They only inform; the
// change itself stands.
#include "selection/section_warnings.h"

#include "product/messages.h"
#include "product/settings.h"
#include "engine/engine.h"
#include "resources/resource.h"
#include "selection/special_keys.h"

namespace {

// Ties script symbols to handlers. AttachSectionWarnings finds the section each symbol names and
// stores the handler in that node, so the tree must be built first. The handler later receives the
// state that was asked for. The two handlers for Programs and Btrieve also look up the other
// section's current state through SpecialKeyState.
struct SectionWarning {
    LPCSTR key;
    SectionStateChange warning;
};

const SectionWarning kWarnings[] = {
    {"RVW", WarnEssentialSection},
    {"Programs", WarnProgramsWithoutBtrieve},
    {"Btrieve", WarnBtrieveRemoved},
};

void ShowWarning(HWND owner, UINT number) {
    char text[kTextBufferSize];
    FormatSetupMessage(text, sizeof text, number);
    WriteSetupLog(text);
    MessageBoxA(owner, text, SettingTitle(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void AttachSectionWarnings(SectionNode* root) {
    for (const SectionWarning& row : kWarnings) {
        char path[kTextBufferSize] = "";
        int length = CbGetSymbolValue(row.key, path, sizeof path);
        // A value that fills the buffer is skipped along with an empty one, since a cut path could
        // name another section.
        if (length <= 0 || length >= static_cast<int>(sizeof path)) continue;
        if (SectionNode* node = FindSection(root, path)) node->onStateChange = row.warning;
    }
}

void WarnEssentialSection(HWND owner, int requestedState) {
    if (requestedState == BST_UNCHECKED) ShowWarning(owner, MSG_ESSENTIAL_SECTION);
}

void WarnProgramsWithoutBtrieve(HWND owner, int requestedState) {
    // A partly selected Btrieve section (BST_INDETERMINATE) is nonzero and so raises no warning.
    if (requestedState == BST_CHECKED && !SpecialKeyState("Btrieve")) ShowWarning(owner, MSG_BTRIEVE_REQUIRED);
}

void WarnBtrieveRemoved(HWND owner, int requestedState) {
    if (requestedState == BST_UNCHECKED && SpecialKeyState("Programs")) ShowWarning(owner, MSG_BTRIEVE_REQUIRED);
}

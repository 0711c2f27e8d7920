// The Continue check of dialog 300 and the log of the chosen sections.
#include "selection/space_check.h"

#include "product/messages.h"
#include "product/state.h"
#include "engine/paths.h"
#include "engine/text.h"
#include "resources/resource.h"
#include "selection/disk_space.h"

namespace {

// A negative available figure stands for 2 GB or more: always enough.
bool TooLittleSpace(LONG availableK, LONG requiredK) { return availableK >= 0 && availableK < requiredK; }

}  // namespace

int CheckSpaceAndTarget() {
    // The values follow the field order of SpaceFigures: required before available, target before
    // system. All four are LONG, so a changed order would still compile.
    SpaceFigures latest = {TargetRequiredK(), TargetAvailableK(), SystemRequiredK(), SystemAvailableK()};
    return CheckSpaceFigures(NetworkDirectory(), latest);
}

// The checks run in order and the first that fails decides, so at most one message appears. With
// 500 K required, 499 K available asks the user, while 500 K or a negative figure passes.
int CheckSpaceFigures(LPCSTR network, const SpaceFigures& figures) {
    if (!network || !*network) {
        ShowSetupError(MSG_DIRECTORY_REQUIRED);
        return kSpaceGiveUp;
    }
    if (!IsUsableNetworkDirectory(network)) {
        ShowSetupError(MSG_DIRECTORY_INVALID);
        return kSpaceGiveUp;
    }
    if (TooLittleSpace(figures.targetAvailableK, figures.targetRequiredK)) {
        return AskSetupError(MSG_INSUFFICIENT_SPACE);
    }
    if (TooLittleSpace(figures.systemAvailableK, figures.systemRequiredK)) {
        return AskSetupError(MSG_INSUFFICIENT_SYSTEM_SPACE);
    }
    return kSpaceGoOn;
}

void LogSelectedSections(const SectionNode* node, int depth) {
    if (!node) return;
    for (const SectionNode* child = node->firstChild; child; child = child->nextSibling) {
        // Skipping a child skips its whole subtree. A partly selected child is not BST_UNCHECKED,
        // so it is logged and its own children are looked at.
        if (child->installableChildren == 0 || child->state == BST_UNCHECKED) continue;
        char line[kMessageBufferSize] = "";
        for (int i = 0; i < depth; ++i) AppendBounded(line, sizeof line, "    ");
        AppendBounded(line, sizeof line, child->name);
        WriteSetupLog(line);
        // Recursing after the parent's line puts its children directly below it, one level deeper.
        LogSelectedSections(child, depth + 1);
    }
}

// Costing: the drive table, the space figures and the copy list.
#include "selection/disk_space.h"

#include <cstring>

#include "product/messages.h"
#include "product/state.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "resources/resource.h"
#include "selection/costing_internal.h"

namespace {

constexpr int kDriveCount = 26;
constexpr int kDirectorySize = kPathBufferSize;
// 2 GB in K: what a negative available figure stands for.
constexpr LONG kTwoGigabytesK = 2097152;

LONG g_driveTable[kDriveCount];

struct SpaceFigures {
    LONG targetRequired = 0;
    LONG targetAvailable = 0;
    LONG systemRequired = 0;
    LONG systemAvailable = 0;
};
SpaceFigures g_figures;

CopyListAddFunction g_copyListAdd = FAddSectionFilesToCopyList;
CopyListResetFunction g_copyListReset = ResetCopyList;

// The drive-table index of a directory that begins with a drive ("C:..."),
// else -1: a relative or network directory counts against no drive.
int DriveIndex(LPCSTR directory) {
    if (directory == nullptr) return -1;
    char letter = directory[0];
    if (directory[1] != ':') return -1;
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

void AddToDrive(int index, LONG bytes) {
    // The table holds signed 32-bit totals; they wrap as such.
    g_driveTable[index] =
        static_cast<LONG>(static_cast<DWORD>(g_driveTable[index]) + static_cast<DWORD>(bytes));
}

// The free space of a drive, in K. One costing asks for the target and the
// system drive, mostly the same one; it is asked for once then.
struct FreeSpace {
    int index = -1;
    LONG kilobytes = 0;
};

// DRIVE or SYSDRIVE: the first two characters of the directory, upper-cased.
// Then the required and available figures of that drive, in K; both 0 for a
// directory without a drive.
void ReadOneDrive(LPCSTR symbol, LPCSTR directory, FreeSpace* known, LONG* required, LONG* available) {
    if (directory == nullptr) directory = "";
    char drive[3] = "";
    int length = 0;
    while (length < 2 && directory[length] != '\0') {
        drive[length] = directory[length];
        ++length;
    }
    drive[length] = '\0';
    if (length > 0) CharUpperBuffA(drive, static_cast<DWORD>(length));
    FSetSymbolValue(symbol, drive);

    int index = DriveIndex(directory);
    if (index < 0) {
        *required = 0;
        *available = 0;
        return;
    }
    if (known->index != index) {
        known->index = index;
        known->kilobytes = LcbFreeDrive(index + 1) / 1024;
    }
    *available = known->kilobytes;
    *required = g_driveTable[index] / 1024;
}

// SumSectionFileSizes, kept with the node. A file list is complete when
// MakeSectionList returns and nothing adds to it later, so the sum stays
// right while the list starts with the entry it was summed from.
LONG CostedFileSizes(const SectionNode* node) {
    if (node->files == nullptr) return 0;
    SectionCostFacts& facts = node->costFacts;
    if (facts.first != node->files) {
        facts.filesSize = SumSectionFileSizes(node);
        facts.first = node->files;
    }
    return facts.filesSize;
}

void SetNumber(HWND dialog, int item, LONG value, bool plus) {
    char text[24];
    wsprintfA(text, plus ? "%ld+" : "%ld", value);
    SetDlgItemTextA(dialog, item, text);
}

// The required, available and remaining items of one drive.
void ShowDrive(HWND dialog, int requiredItem, int availableItem, int remainingItem, LONG required,
               LONG available) {
    SetNumber(dialog, requiredItem, required, false);
    if (available < 0) {
        SetNumber(dialog, availableItem, kTwoGigabytesK, true);
        SetNumber(dialog, remainingItem, kTwoGigabytesK - required, true);
    } else {
        SetNumber(dialog, availableItem, available, false);
        SetNumber(dialog, remainingItem, available - required, false);
    }
}

void ShowDriveLabel(HWND dialog, int item, UINT message, LPCSTR symbol) {
    char drive[64] = "";
    CbGetSymbolValue(symbol, drive, sizeof drive);
    char text[kTextBufferSize];
    FormatSetupMessage(text, sizeof text, message, drive);
    SetDlgItemTextA(dialog, item, text);
}

// What a selected setup image or report setup brings along ahead of its own
// section: the engine's own files ("@Setup", never costed) into its folder
// and, for the setup image, the setup copy of every workstation-class
// section of the tree, selected or not, below the target directory.
void AddSetupImage(const SectionNode* node, LPCSTR source, LPCSTR target, int costOnly) {
    LPCSTR engineFiles = GetSetupImageDir(node, target);
    if (engineFiles == nullptr) return;
    if (!costOnly) {
        char directory[kLongPathBufferSize];
        lstrcpynA(directory, engineFiles, sizeof directory);
        AddSectionToCopyList("@Setup", source, directory);
    }
    if (TakesSetupCopies(node)) AddTreeToCopyList(SectionTreeRoot(), source, target, GetSetupCopyDir, costOnly);
}

}  // namespace

void AddSectionToCopyList(LPCSTR section, LPCSTR source, LPCSTR target) {
    g_copyListAdd(section, source, target);  // copy problems show during the copy itself
}

void ResetSectionCopyList() { g_copyListReset(); }

void SetCopyListFunctionsForTests(CopyListAddFunction add, CopyListResetFunction reset) {
    g_copyListAdd = add ? add : FAddSectionFilesToCopyList;
    g_copyListReset = reset ? reset : ResetCopyList;
}

void AddTreeToCopyList(const SectionNode* node, LPCSTR source, LPCSTR target,
                       DestinationFunction destination, int costOnly) {
    if (node == nullptr) return;
    if (node->sectionActive) {
        if (destination == GetDestinationDir) AddSetupImage(node, source, target, costOnly);
        LPCSTR found = destination(node, target);
        if (found != nullptr) {
            int index = DriveIndex(found);
            if (index >= 0) AddToDrive(index, CostedFileSizes(node));
            if (!costOnly) {
                // The directory lies in the destination function's buffer.
                char directory[kLongPathBufferSize];
                lstrcpynA(directory, found, sizeof directory);
                char section[kSectionPathSize];
                GetSectionPath(node, section, sizeof section);
                AddSectionToCopyList(section, source, directory);
            }
        }
    }
    for (const SectionNode* child = node->firstChild; child; child = child->nextSibling) {
        AddTreeToCopyList(child, source, target, destination, costOnly);
    }
}

void ReadDriveSpace(LPCSTR target) {
    FreeSpace known;
    ReadOneDrive("DRIVE", target, &known, &g_figures.targetRequired, &g_figures.targetAvailable);
    ReadOneDrive("SYSDRIVE", SystemDirectory(), &known, &g_figures.systemRequired, &g_figures.systemAvailable);
}

static void CalculateDiskSpaceBody(int, int);
void WINAPI CalculateDiskSpace(int ignored, int costOnly) {
    CatchAtEntry("CalculateDiskSpace", CalculateDiskSpaceBody, ignored, costOnly);
}

static void CalculateDiskSpaceBody(int, int costOnly) {
    char source[kDirectorySize + 1] = "";
    char target[kDirectorySize + 1] = "";
    CbGetSymbolValue("STF_SRCDIR", source, sizeof source);
    CbGetSymbolValue("TARGETDIR", target, sizeof target);

    static const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);  // a shared system cursor
    HCURSOR previous = SetCursor(wait);
    if (!costOnly) ResetSectionCopyList();
    memset(g_driveTable, 0, sizeof g_driveTable);
    BeginDestinationRun();
    AddTreeToCopyList(SectionTreeRoot(), source, target, GetDestinationDir, costOnly);
    EndDestinationRun();
    ReadDriveSpace(target);
    SetCursor(previous);
}

void ShowDiskSpace(HWND dialog) {
    ShowDriveLabel(dialog, IDC_TARGET_DRIVE, MSG_DRIVE, "DRIVE");
    ShowDrive(dialog, IDC_TARGET_REQUIRED, IDC_TARGET_AVAILABLE, IDC_TARGET_REMAINING,
              g_figures.targetRequired, g_figures.targetAvailable);
    ShowDriveLabel(dialog, IDC_SYSTEM_DRIVE, MSG_SYSTEM_DRIVE, "SYSDRIVE");
    ShowDrive(dialog, IDC_SYSTEM_REQUIRED, IDC_SYSTEM_AVAILABLE, IDC_SYSTEM_REMAINING,
              g_figures.systemRequired, g_figures.systemAvailable);
    char driveType[kTextBufferSize] = "";
    CbGetSymbolValue("DRIVETYPE", driveType, sizeof driveType);
    SetDlgItemTextA(dialog, IDC_DRIVE_TYPE, driveType);
}

LONG TargetRequiredK() { return g_figures.targetRequired; }
LONG TargetAvailableK() { return g_figures.targetAvailable; }
LONG SystemRequiredK() { return g_figures.systemRequired; }
LONG SystemAvailableK() { return g_figures.systemAvailable; }

LONG DriveTableBytes(int index) {
    if (index < 0 || index >= kDriveCount) return 0;
    return g_driveTable[index];
}

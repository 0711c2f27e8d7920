// Process-wide data of the engine and how to clear it. TerminateInstall
// clears everything; tests clear it between cases.
#pragma once

#include "engine/detection_internal.h"

namespace engine_internal {

void ResetSymbols();        // string symbols and lists
void ResetInf();            // the open INF
void ResetCopyListData();   // copy list, gauge position, size check mode
void ResetUninstallData();  // files, directories, groups and items recorded
void ResetLogFile();        // closes the setup log when it is open

}  // namespace engine_internal

// Clears all of the engine's data: symbols, lists, INF, copy list, uninstall
// records and the remembered free space, and closes the log.
inline void ResetEngineData() {
    engine_internal::ResetSymbols();
    engine_internal::ResetInf();
    engine_internal::ResetCopyListData();
    engine_internal::ResetUninstallData();
    engine_internal::ResetLogFile();
    engine_internal::ForgetFreeSpace();
}

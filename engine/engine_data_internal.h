// Engine data
//
// Process-wide data of the engine and how to clear it. TerminateInstall
// clears everything; tests clear it between cases.
#pragma once

namespace engine_internal {

void ResetSymbols();        // string symbols and lists
void ResetInf();            // the open INF
void ResetCopyListData();   // the copy list
void ResetGaugePlace();     // gauge position and size check mode
void ResetUninstallData();  // files, directories, groups and items recorded
void ResetLogFile();        // closes the setup log when it is open

}  // namespace engine_internal

// Clears all of the engine's data: symbols, lists, INF, copy list, uninstall
// records and the remembered free space, and closes the log.
void ResetEngineData();

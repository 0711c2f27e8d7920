// Clearing all of the engine's process-wide data at once, and the install
// layer's end, which is that clearing.
#include "engine/detection_internal.h"
#include "engine/engine.h"
#include "engine/engine_data_internal.h"

void ResetEngineData() {
    engine_internal::ResetSymbols();
    engine_internal::ResetInf();
    engine_internal::ResetCopyListData();
    engine_internal::ResetGaugePlace();
    engine_internal::ResetUninstallData();
    engine_internal::ResetLogFile();
    engine_internal::ForgetFreeSpace();
}

void TerminateInstall() { ResetEngineData(); }

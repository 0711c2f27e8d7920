// The copy gauge's template id, as the answer file and the trace name it,
// and its controls (Cancel is IDCANCEL). The same ids stand in
// resources/resource.h. A header of its own, so that the answer file's check
// knows the gauge without the engine's calls.
#pragma once

enum : int {
    kCopyGaugeTemplate = 1000,
    kCopyGaugeAction = 1001,
    kCopyGaugeFile = 1002,
    kCopyGaugeBar = 1003,
    kCopyGaugePercent = 1004,
};

// The chart server rvchart.exe: its INI file RVChart.INI, its document type
// 3df and its registration as an OLE local server (Ravelin.Chart).
#pragma once

#include <windows.h>

// 1. RVChart.INI in the Windows directory: [Win3d] DATA_PATH = the network
//    directory; [FrameWindow] WindowState=MAXIMIZED, left=4, top=4,
//    right=640, bottom=480 (these overwritten, other keys kept).
// 2. RegisterDocumentType("3df", "Ravelin.Chart", "Ravelin Charts", path).
// 3. HKCR Ravelin.Chart\shell\open\ddeexec = [open("%1")],
//    Ravelin.Chart\CLSID = {3F28A9C4-5D17-11D0-A3B6-00A0C91E2F58}, the key
//    CLSID\{...}, and under it ProgID = Ravelin.Chart,
//    InprocHandler32 = ole32.dll, LocalServer32 = "\"<path>\"" (quoted).
// Registry writes are not checked.
void ConfigureChartServer(LPCSTR chartServerPath, LPCSTR networkDirectory);

// Uninstall, after every installation (each one configures the chart server
// when the server has it, whatever its Charts section):
// RemoveDocumentType("3df", "Ravelin.Chart", "rvchart.exe"), HKCR
// CLSID\{3F28A9C4-...} with everything below it while its LocalServer32
// names rvchart.exe, and the file RVChart.INI of the Windows directory.
// Never writes the setup log.
void RemoveChartServer();

// The ODBC installer library odbccp32.dll, loaded by name on first use and
// kept for the rest of the process. Each call does nothing and returns FALSE
// when the library or the function is not there. The results are the
// library's; setup does not rely on them except where a caller says so.
#pragma once

#include <windows.h>

enum : WORD {
    kOdbcAddDataSource = 1,  // ODBC_ADD_DSN
};

BOOL OdbcInstallDriverManager(LPSTR path, WORD size, WORD* length);
BOOL OdbcConfigDataSource(HWND window, WORD request, LPCSTR driver, LPCSTR attributes);
BOOL OdbcWriteDSNToIni(LPCSTR dataSource, LPCSTR driver);
BOOL OdbcRemoveDSNFromIni(LPCSTR dataSource);
// FALSE under Wine 8, where the call is a stub: callers read the driver
// list themselves then (odbc_config.cpp).
BOOL OdbcGetAvailableDrivers(LPCSTR infFile, LPSTR buffer, WORD size, WORD* length);

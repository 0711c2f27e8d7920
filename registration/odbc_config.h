// ODBC configuration: the driver manager, the product's drivers and data
// sources at installation, and their removal at uninstall. The ODBC installer
// library is odbccp32.dll (odbc_installer.h); see README.md "ODBC under Wine"
// for what its calls do there.
#pragma once

#include <windows.h>

// The installation step (INI-updating phase): nothing unless the special key
// "ODBC" tests true; else, under the wait cursor, an empty log line and
// message 297, the two backups, UpdateODBCIni.
void RunODBCPhase();

// In the Windows directory: ODBC.INI copied to ODBC.B~1 and ODBCINST.INI to
// ODBCINST.B~1, each only when the INI file exists (an older backup is
// overwritten). Failures are ignored.
void BackUpODBCIniFiles();

// The ODBC configuration proper, in this order: SQLInstallDriverManager (the
// ODBC Core UsageCount read before and after it, and raised by one by setup
// when the installer did not raise it, as Wine's does not; a count that is
// not a four-byte REG_DWORD is left as it is, with message 24580 in the
// setup log), InstallODBCDrivers (odbc_drivers.h), AddSampleDataSource with the network
// directory, AddODBCDataSources. Returns 1. Exported under this name.
extern "C" int WINAPI UpdateODBCIni();

// SQLConfigDataSource(add, "Microsoft Access Driver (*.mdb)") for
// "Fennick sample data" with DBQ=<network directory>\fennick.mdb, run with
// the network directory (and its drive) current; the current directory and
// drive are restored afterwards. The result is not looked at.
void AddSampleDataSource(LPCSTR networkDirectory);

// Every key of section "ODBC Data Sources" of TARGETDIR's rvodbc32.inf whose
// value (at most 63 characters, default "*") is not "*": SQLWriteDSNToIni
// with the name and that driver. A missing list or section does nothing.
void AddODBCDataSources();

// Uninstall, with the network directory of the install record (never writes
// the setup log):
//   1. SQLRemoveDSNFromIni for "Fennick sample data", "RVDB2", "RVGUP",
//      "RVINF5", "RVINF7", "RVOR7", "RVSS", "RVSYB", in this order;
//   2. when <network directory>\rvodbc32.inf exists, ReleaseODBCDriver for
//      each driver of its "ODBC Drivers" section, as SQLGetAvailableDrivers
//      lists them (quotes dropped); where that call fails (a stub under
//      Wine), the section's keys are read from the list directly; then
//      SQLRemoveDSNFromIni for each data source of its "ODBC Data Sources"
//      section (value not "*") whose driver's key is gone;
//   3. ReleaseODBCCore.
// Returns 0 only when its 2048-byte work buffer cannot be allocated (nothing
// after step 1 is done then), else 1.
int RemoveODBCComponents(LPCSTR networkDirectory);

// Uninstall: the UsageCount of HKLM\Software\ODBC\ODBCINST.INI\ODBC Core: 2 or
// more lowered by one; 1 deletes the value, and the key ODBC Core when it
// then holds no other value and no subkey; 0, a missing or unreadable count
// (not a four-byte REG_DWORD), or one the release gate
// (product/count_release.h) holds back, changes nothing.
void ReleaseODBCCore();

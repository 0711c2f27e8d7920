// ODBC drivers of the product's driver list rvodbc32.inf: installed with a
// usage count under HKLM\SOFTWARE\ODBC\ODBCINST.INI and in odbcinst.ini,
// released again by that count.
#pragma once

#include <windows.h>

enum : int {
    kOdbcKeyListSize = 512,        // the key lists of the driver list's sections
    kOdbcDescriptionSize = 512,    // a driver description (a name of that list)
    kOdbcDataSourceDriverSize = 64 // the driver named for a data source
};

// directory + "\" (unless it ends in one) + "rvodbc32.inf" into out (size
// characters); false, out empty, when the directory is empty or the path does
// not fit.
bool OdbcDriverListPath(LPCSTR directory, LPSTR out, int size);

// The names of the section's keys, each terminated, the list ended by an
// empty name, read into a kOdbcKeyListSize buffer. A missing section reads
// as the single name "*"; names beyond the buffer are not seen (a last name
// that the buffer cut is left out, never taken in part).
void ReadOdbcKeyList(LPCSTR listPath, LPCSTR section, char (&names)[kOdbcKeyListSize]);

// The key list of a section of TARGETDIR's driver list: false when TARGETDIR
// is empty, the path does not fit or the section is missing; listPath then
// holds the list's path when there is one.
bool ReadTargetDriverListSection(LPCSTR section, LPSTR listPath, int listPathSize,
                                 char (&names)[kOdbcKeyListSize]);

// The description in a key of the driver list: a leading double quote is
// dropped and then, when the text also ends with one, the closing quote.
void OdbcDescriptionFromKey(LPCSTR key, LPSTR out, int size);

// Installs every driver of the list's "ODBC Drivers" section from the driver
// directory: TARGETDIR's rvodbc32.inf, libraries in the system directory or,
// with NetworkInstall non-zero, in the network directory. A missing list or
// section installs nothing.
void InstallODBCDrivers();

// Installs one driver (description without quotes) of the list:
//   - skipped, nothing written, when its "Setup" entry is empty, when the
//     "Setup" or "Driver" entry has no file-name field (the text after the
//     first comma, leading blanks skipped, up to the next comma), when a path
//     does not fit 260 characters, or when the setup library is not in the
//     driver directory;
//   - skipped too, nothing written, when the driver's UsageCount exists but
//     is not a four-byte REG_DWORD: another product's count, left exactly as
//     it is; message 24580 with the key goes to the setup log;
//   - else HKLM\SOFTWARE\ODBC\ODBCINST.INI\<description>: UsageCount raised
//     by one (a new key, or a key without the value, counts as 0), Setup and
//     Driver set to the libraries' paths; the value
//     <description> = "Installed" under ODBCINST.INI\ODBC Drivers; in
//     odbcinst.ini (Windows directory) the section "<description> (32 bit)"
//     with Setup, Driver and 32Bit=1, and its entry "Installed" in section
//     "ODBC 32 bit Drivers".
// Registry failures end setup through the registry layer.
void InstallODBCDriver(LPCSTR listPath, LPCSTR description, LPCSTR driverDirectory);

// Uninstall: releases one driver by its UsageCount under
// HKLM\Software\ODBC\ODBCINST.INI\<description>. A count of 2 or more is
// lowered by one; a count of 1 removes the value <description> of
// ODBCINST.INI\ODBC Drivers (failures ignored) and the driver's key with
// everything below it; 0, a missing key or value, a value that is not a
// four-byte REG_DWORD, or an empty description change nothing. A count the
// release gate (product/count_release.h) holds back changes nothing either.
// Never writes the setup log.
void ReleaseODBCDriver(LPCSTR description);

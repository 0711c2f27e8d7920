// The database engine's registry configuration and its shared use count.
//
// Keys (HKEY_LOCAL_MACHINE, values REG_SZ):
//   SOFTWARE\Borland\Database Engine   DLLPath, CONFIGFILE01, UseCount
//   SOFTWARE\Borland\BLW32             BLAPIPATH, LOCALE_LIB1 .. LOCALE_LIB5
#pragma once

#include <windows.h>

extern const char kBdeEngineKey[];    // "SOFTWARE\Borland\Database Engine"
extern const char kBdeLanguageKey[];  // "SOFTWARE\Borland\BLW32"

// Registry values of the engine are read into buffers of this size.
enum : int { kBdeRegistryBufferSize = 512 };

extern "C" {
// After the copy, when the special key "BDE" tests true: "DLLPath" becomes
// BDEPROGDIR in upper case unless it already holds it; BLAPIPATH, the five
// LOCALE_LIBn and CONFIGFILE01 (BDECONFDIR + "\idapi32.cfg") are written;
// the use count goes up by one. Without the key nothing changes.
void WINAPI WriteBDEIni();
}

// The engine's use count, the decimal text "UseCount" (absent counts as 0).
//
// add true (the installation, from WriteBDEIni): the count plus one is
// written, the key created when needed.
//
// add false (the release, called by the uninstaller when the install record
// says the engine was installed):
//   count 1     the last user goes: "SOFTWARE\Borland\Database Engine" and
//               "SOFTWARE\Borland\BLW32" are deleted with all their subkeys;
//   count >= 2  the count minus one is written;
//   count <= 0  (or absent) nothing changes;
//   a count the release gate (product/count_release.h) holds back stays.
// A "UseCount" that is not a text (another product keeps it as a number, or
// it is longer than 255 characters) is neither raised nor released: it stays
// as it is, the keys stay, and the setup log says so.
// Registry failures end setup through the registry layer.
void UpdateBDEUseCount(bool add);

// Self-registration of OLE servers and controls: the product's control
// ravlin32.ocx and the six data-access libraries. Every call keeps the
// current directory and drive: they are the same after it as before.
#pragma once

#include <windows.h>

// The data-access libraries, in the order they are registered and
// unregistered: dao3032.dll, msrd2x32.dll, msxl3032.dll, mspx3032.dll,
// mstx3032.dll, msxb3032.dll.
extern const char* const kDataAccessLibraries[6];

// Loads directory\fileName and calls DllRegisterServer (reg true) or
// DllUnregisterServer. Returns the entry point's result (0 success) when it
// ran and the library was released; 1 when there was nothing to do (no file
// name, the path does not fit 260 characters, the file is missing), the
// library did not load, lacks the entry point, or could not be released.
// With log: 24576 "Registering %1s." before the load, then 24578 "%1s
// registered successfully." or 24577 "  Cannot register %1s." (a missing file
// logs nothing, nor does a failed release).
int CallServerRegistration(LPCSTR directory, LPCSTR fileName, bool reg, bool log);

// Registers fileName in the library directory (the system directory, or the
// network directory with NetworkInstall non-zero), logging, with that
// directory and its drive current during the call.
int RegisterSharedLibrary(LPCSTR fileName);

// Uninstall: unregisters fileName in the library directory, with that
// directory current, without logging. The uninstaller calls it for the six
// data-access libraries, then UnregisterReportControl; results unused.
int UnregisterSharedLibrary(LPCSTR fileName);

// With the system directory current: when ravlin32.ocx is there, deletes the
// old product keys (RemoveOldControlKeys), registers the control with
// logging and, when that returned 0, sets the default values of
// HKCR\Typelib\{5D2C8A10-6B3F-11D0-9E41-00A0C9137B22}\1.3\HELPDIR and ...\4.6\HELPDIR
// to the network directory. Returns the registration's result, 1 when the
// control is not there.
int RegisterReportControl();

// Uninstall: unregisters ravlin32.ocx in the system directory (current
// during the call), without logging. Called when the install record says the
// OCX section was installed.
int UnregisterReportControl();

// Deletes, each with all its subkeys and only when it exists, the twelve
// HKCR keys of the product's older OLE classes, interfaces and type library
// (the CLSIDs {7E5B4411-...}, {7E5B4414-...} to {7E5B441A-...},
// Ravelin.RavelinReport.5, the interfaces {7E5B4412-...} and {7E5B4413-...},
// the type library {7E5B4410-...}).
void RemoveOldControlKeys();

// The gate in front of every usage count a removal lowers outside SharedDLLs
// (the ODBC drivers' and core's, the database engine's): the releases ask it
// before they lower a count. The uninstall sets one that journals the
// lowering first, so that an uninstall killed half-way and started again
// never lowers a count twice; without a gate every lowering goes ahead.
#pragma once

#include <windows.h>

// name: the count, as "<key>|<value>" below HKEY_LOCAL_MACHINE; present: its
// value now (at least 1: a count that changes nothing is not asked about).
// True: lower it now; false: leave it as it is (it was lowered already).
using CountReleaseGate = bool (*)(LPCSTR name, unsigned long present);

// The uninstall's gate for the rest of the run (nullptr: none).
void SetCountReleaseGate(CountReleaseGate gate);
bool MayLowerCount(LPCSTR name, unsigned long present);

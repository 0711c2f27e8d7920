// Billboards: the dialogs the engine shows while it copies files, and the
// list of them that the setup hands the engine before the copy.
#pragma once

#include <windows.h>

// The most billboards the BillBoard setting can name.
constexpr int kMaxBillboards = 25;

// Reads the BillBoard setting: decimal numbers, each followed by one space.
// Every space closes the current entry (spaces in a row close one entry
// each) until `most` entries are closed; an entry that no space closes is
// not counted, so "1" and "" give none. Each entry is kept as a signed 8-bit
// value (values above 127 wrap), and any character other than a space adds
// its difference from "0" as a digit would. `entries` holds `most` values;
// characters after the last entry that can be closed are ignored. Returns
// the number of entries closed.
int ParseBillboardList(LPCSTR text, signed char* entries, int most);

// Builds the engine's billboard list from the BillBoard setting: template
// 801 + entry of the module, for each entry whose template the module holds,
// each for an equal share of the copy (the target's required K of the latest
// costing, at least 1 per billboard). The program's own module ("setup.exe")
// is never looked for on the DLL search path.
void BuildBillboardList(LPCSTR module);

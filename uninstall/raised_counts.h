// What repeated installations into one install record raised, so that the
// one uninstall of that record releases it as often.
//
// Every installation run writes into the same record. Two things of the
// record must hold over all of its runs, not only the last one:
//   [SectionInstalled]  a key that one run wrote "1" stays "1": a later run
//                       with fewer components does not lower it, since the
//                       earlier run's files and registrations are still there;
//   [RaisedCounts]      per component whose installation raises usage counts
//                       outside SharedDLLs, how many runs of the record
//                       raised them:
//                         ODBC  the product's ODBC drivers' and the ODBC
//                               core's UsageCount (one each per run),
//                         BDE   the database engine's UseCount.
// A record without [RaisedCounts] (written before the section existed, by a
// single run as far as it can tell) reads as one run for a component that
// SectionInstalled names as installed, none otherwise.
#pragma once

#include <windows.h>

#include <vector>

// More runs than this into one record are not believed (a damaged number
// would otherwise keep the uninstall releasing for ever).
constexpr int kMostRecordedRuns = 1000;

// How many runs of the record raised the counts of the component (its
// special key: kInstalledOdbc or kInstalledDatabaseEngine of
// record_format.h), between 0 and kMostRecordedRuns.
int RecordedRaises(LPCSTR recordPath, LPCSTR key);

// Records one special key's state for this run: SectionInstalled becomes
// "1" when this run installed it or an earlier one did, else "0"; for a
// component with raised counts, RaisedCounts goes up by one when this run
// installed it (and is written as it stands otherwise). Returns false when
// a value could not be written.
bool RecordSectionState(LPCSTR recordPath, LPCSTR key, bool installedNow);

// RecordSectionState for each of the keys, SectionInstalled and RaisedCounts
// each written once (a profile write rewrites the whole record).
struct SectionState {
    LPCSTR key;
    bool installedNow;
};
bool RecordSectionStates(LPCSTR recordPath, const std::vector<SectionState>& states);

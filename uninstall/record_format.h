// The install record: an INI file in the product Windows directory that
// tells the uninstaller what an installation run did. Every section and key
// of it is named here, the engine's own sections in engine/engine.h; the
// writers (install_record.cpp and the engine's FStoreUninstallData), the
// reader (record_reader.cpp) and the uninstaller use only these names, so
// what is written is what is read back.
//
// The record is written and read with the private-profile calls. Numbered
// keys are decimal from 0 without gaps; values hold at most 260 characters.
// Sections, in the order they are written:
//   kRecordFilesSection, kRecordDirsSection, kRecordGroupsSection,
//   kRecordItemsSection   the engine's uninstall data (engine/engine.h)
//   kRecordInfoSection    the installation's settings: the kRecord...Key
//                         values below
//   kRecordSectionInstalledSection
//                         each of kRecordSectionInstalledKeys, "1" when its
//                         special key tested true in this run or an earlier
//                         run of the record, else "0"
//   kRecordRaisedCountsSection
//                         kInstalledOdbc, kInstalledDatabaseEngine: how many
//                         runs of the record raised the counts of that
//                         component outside SharedDLLs (raised_counts.h)
//   kRecordUsageCountSection
//                         0, 1, ...: shared files whose usage count this run
//                         raised; kRecordLastKey: the number of the last one
// The log copy is added to kRecordFilesSection last, under its first unused
// number.
#pragma once

#include "engine/engine.h"

// The record's file name in the product Windows directory.
inline constexpr char kRecordFileName[] = "rvwunins.tal";
// The record as it is being written, moved onto kRecordFileName in one step
// once whole, so that no record is ever half-written.
inline constexpr char kRecordNewFileName[] = "rvwunins.new";
// Beside the record: an installation's journal (engine/journal.h) while it
// runs, and the hidden folder of the files it keeps.
inline constexpr char kJournalFileName[] = "rvwsetup.jnl";
inline constexpr char kJournalFolderName[] = "rvwsetup.jnd";

inline constexpr char kRecordInfoSection[] = "Info";
// The directory the product runs from: the network directory, or the root of
// the Windows drive when that is not a usable directory name.
inline constexpr char kRecordTargetDirKey[] = "TargetDir";
// "1" when the NetworkInstall setting was set, else "0".
inline constexpr char kRecordNetworkInstallKey[] = "NetworkInstall";
// The setup's source directory (STF_SRCDIR).
inline constexpr char kRecordSourceDirKey[] = "SrcDir";
// The database engine's program and configuration directories (BDEPROGDIR,
// BDECONFDIR); the uninstaller keeps the files of the first.
inline constexpr char kRecordEngineDirKey[] = "IDAPIDir";
inline constexpr char kRecordEngineConfigDirKey[] = "IDAPIConfigDir";

inline constexpr char kRecordSectionInstalledSection[] = "SectionInstalled";
// The special keys whose parts the uninstaller takes off again: the report
// control, ODBC, the database engine and the chart server.
inline constexpr char kInstalledReportControl[] = "OCX";
inline constexpr char kInstalledOdbc[] = "ODBC";
inline constexpr char kInstalledDatabaseEngine[] = "BDE";
inline constexpr char kInstalledChartServer[] = "PGEditor";
// Every special key of the section, in the order they are written.
inline constexpr const char* kRecordSectionInstalledKeys[] = {
    "BCFONTS",      kInstalledDatabaseEngine, "Btrieve",  "RVW",      "RVWHELP",  kInstalledReportControl,
    kInstalledOdbc, "OLE2",                   kInstalledChartServer, "Programs", "Truegrid", "STNSETUP"};

inline constexpr char kRecordRaisedCountsSection[] = "RaisedCounts";

inline constexpr char kRecordUsageCountSection[] = "UsageCount";
inline constexpr char kRecordLastKey[] = "Last";

// Beside the record: the progress of an uninstall (uninstall_progress.h),
// while it runs and after it was killed, until it completes.
inline constexpr char kUninstallProgressFileName[] = "rvwunins.jnl";

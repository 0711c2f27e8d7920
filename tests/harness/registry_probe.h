// Registry reads, fixture writes and subtree snapshots for the tests.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace harness {

bool RegistryKeyExists(HKEY root, const std::string& path);
std::optional<std::string> ReadRegistryString(HKEY root, const std::string& path, const std::string& name);
std::optional<DWORD> ReadRegistryDword(HKEY root, const std::string& path, const std::string& name);

// Fixture writes (the key is made when missing).
void WriteRegistryString(HKEY root, const std::string& path, const std::string& name, const std::string& value);
void WriteRegistryDword(HKEY root, const std::string& path, const std::string& name, DWORD value);
// Deletes the key with everything below it; a missing key is no error.
void DeleteRegistryTree(HKEY root, const std::string& path);

// Every value below a key, as "subkey\\...|name" -> "type:data", to tell
// what a run changed in a part of the registry.
class RegistrySnapshot {
public:
    static RegistrySnapshot Take(HKEY root, const std::string& path);
    // Lines "+ entry = data", "- entry = data", "~ entry = old -> new".
    std::vector<std::string> ChangesTo(const RegistrySnapshot& later) const;
    const std::map<std::string, std::string>& Entries() const { return entries_; }

private:
    std::map<std::string, std::string> entries_;
};

// Where Windows keeps the usage counts of shared files.
inline constexpr char kSharedDllsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The usage counts of the registry, as "SharedDLLs <file>", "ODBC
// <key>|UsageCount" and "BDE <key>|UseCount" -> "type:data": every SharedDLLs
// value, the ODBC drivers' and core's counts, the database engine's.
std::map<std::string, std::string> UsageCounts();
// The counts a line each ("entry = data"), for a failure's message.
std::string DescribedCounts(const std::map<std::string, std::string>& counts);

// The driver that an ODBC data source names, in whichever hive
// SQLWriteDSNToIni put it; nullopt when there is no such source.
std::optional<std::string> DataSourceDriver(const std::string& name);

// A value of odbcinst.ini as the profile functions read it ("<none>" when
// it is absent).
std::string OdbcInst(const std::string& section, const std::string& key);

}  // namespace harness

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

}  // namespace harness

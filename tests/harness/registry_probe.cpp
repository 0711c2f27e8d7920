/*
 * Reads, writes and deletes registry values, and flattens whole key trees into text maps that can
 * be compared. Key closes its handle when it goes out of scope, on early returns and exceptions
 * alike. Collect walks a tree and Describe turns each value's data into text; RegistrySnapshot
 * keeps the result, and UsageCounts picks the counters out of three such snapshots. Failed reads
 * give false, nullopt or no entry, while failed writes throw through Fail.
 */
#include "tests/harness/registry_probe.h"

#include <cstdio>

#include "tests/harness/harness_error.h"

namespace harness {

namespace {

struct Key {
    HKEY handle = nullptr;
    ~Key() {
        if (handle) RegCloseKey(handle);
    }
};

bool Open(HKEY root, const std::string& path, REGSAM access, Key& key) {
    return RegOpenKeyExA(root, path.c_str(), 0, access, &key.handle) == ERROR_SUCCESS;
}

// The type goes in front so that a changed type shows even when the data reads the same. A DWORD
// of 5 becomes "dword:5" and the binary bytes 01 ff "type3:01ff"; a DWORD of an unexpected size
// takes the hexadecimal form as well.
std::string Describe(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    char number[32];
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        std::string text(reinterpret_cast<const char*>(data.data()), size);
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return (type == REG_SZ ? "sz:" : "expand:") + text;
    }
    case REG_DWORD:
        if (size == sizeof(DWORD)) {
            std::snprintf(number, sizeof number, "dword:%lu", *reinterpret_cast<const DWORD*>(data.data()));
            return number;
        }
        break;
    default:
        break;
    }
    std::string text = "type" + std::to_string(type) + ":";
    for (DWORD i = 0; i < size; ++i) {
        std::snprintf(number, sizeof number, "%02x", data[i]);
        text += number;
    }
    return text;
}

// path is what is opened below root, prefix the same place relative to where the walk began, so
// entries do not repeat the starting path. A key's entry ends with a backslash and a value's has
// '|' before its name, as in "ODBC.INI\" and "ODBC.INI|x"; the starting key itself is "\".
void Collect(HKEY root, const std::string& path, const std::string& prefix,
             std::map<std::string, std::string>& entries) {
    Key key;
    if (!Open(root, path, KEY_READ, key)) return;
    entries[prefix + "\\"] = "key";
    for (DWORD index = 0;; ++index) {
        char name[16384];
        DWORD nameSize = sizeof name;
        DWORD type = 0;
        DWORD size = 0;
        if (RegEnumValueA(key.handle, index, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            break;
        }
        // The first call only asked for the size. One byte more keeps the pointer non-null for an
        // empty value, and nameSize is set again because that call replaced it with the name's
        // length.
        std::vector<BYTE> data(size + 1);
        nameSize = sizeof name;
        if (RegEnumValueA(key.handle, index, name, &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
            continue;
        }
        entries[prefix + "|" + name] = Describe(type, data, size);
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(key.handle, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        std::string sub = path.empty() ? name : path + "\\" + name;
        Collect(root, sub, prefix.empty() ? name : prefix + "\\" + name, entries);
    }
}

}  // namespace

bool RegistryKeyExists(HKEY root, const std::string& path) {
    Key key;
    return Open(root, path, KEY_READ, key);
}

std::optional<std::string> ReadRegistryString(HKEY root, const std::string& path, const std::string& name) {
    Key key;
    if (!Open(root, path, KEY_READ, key)) return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key.handle, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
    std::vector<BYTE> data(size + 1);
    if (RegQueryValueExA(key.handle, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(data.data()), size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

std::optional<DWORD> ReadRegistryDword(HKEY root, const std::string& path, const std::string& name) {
    Key key;
    if (!Open(root, path, KEY_READ, key)) return std::nullopt;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    // A value longer than 4 bytes makes the query itself fail, and a shorter one or another type
    // is turned away by the checks after it.
    if (RegQueryValueExA(key.handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value) {
        return std::nullopt;
    }
    return value;
}

namespace {

void WriteValue(HKEY root, const std::string& path, const std::string& name, DWORD type, const void* data,
                DWORD size) {
    Key key;
    LONG status = RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key.handle, nullptr);
    if (status != ERROR_SUCCESS) Fail("cannot create registry key " + path, status);
    status = RegSetValueExA(key.handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    if (status != ERROR_SUCCESS) Fail("cannot write registry value " + path + "|" + name, status);
}

}  // namespace

void WriteRegistryString(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
    WriteValue(root, path, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void WriteRegistryDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
    WriteValue(root, path, name, REG_DWORD, &value, sizeof value);
}

// Works depth first, as RegDeleteKeyA refuses a key that still has subkeys. A key that cannot be
// opened is left without an error. The inner block closes the key's handle before the key itself
// is deleted.
void DeleteRegistryTree(HKEY root, const std::string& path) {
    {
        Key key;
        if (!Open(root, path, KEY_READ | KEY_WRITE, key)) return;
        for (;;) {
            char name[256];
            DWORD nameSize = sizeof name;
            // Index 0 each time: deleting a subkey moves the next one up, and a rising index would
            // skip keys.
            if (RegEnumKeyExA(key.handle, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
                break;
            }
            std::string sub = path + "\\" + name;
            DeleteRegistryTree(root, sub);
            // Keeps the loop finite: the call above returns quietly when the subkey opens for
            // reading but not for writing, and index 0 would then give the same name again and
            // again.
            if (RegistryKeyExists(root, sub)) Fail("cannot delete registry key " + sub);
        }
    }
    LONG status = RegDeleteKeyA(root, path.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) Fail("cannot delete registry key " + path, status);
}

RegistrySnapshot RegistrySnapshot::Take(HKEY root, const std::string& path) {
    RegistrySnapshot snapshot;
    Collect(root, path, "", snapshot.entries_);
    return snapshot;
}

// Compares the described text and shows both states of a change: x going from 1 to 2 gives "~ |x =
// dword:1 -> dword:2".
std::vector<std::string> RegistrySnapshot::ChangesTo(const RegistrySnapshot& later) const {
    std::vector<std::string> changes;
    for (const auto& [entry, data] : entries_) {
        auto other = later.entries_.find(entry);
        if (other == later.entries_.end()) {
            changes.push_back("- " + entry + " = " + data);
        } else if (other->second != data) {
            changes.push_back("~ " + entry + " = " + data + " -> " + other->second);
        }
    }
    for (const auto& [entry, data] : later.entries_) {
        if (!entries_.count(entry)) changes.push_back("+ " + entry + " = " + data);
    }
    return changes;
}

std::optional<std::string> DataSourceDriver(const std::string& name) {
    // The user's entry is looked up first and hides one of the same name for the whole machine.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        std::optional<std::string> driver =
            ReadRegistryString(root, "Software\\ODBC\\ODBC.INI\\ODBC Data Sources", name);
        if (driver) return driver;
    }
    return std::nullopt;
}

std::string OdbcInst(const std::string& section, const std::string& key) {
    char value[512];
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "<none>", value, sizeof value, "odbcinst.ini");
    return value;
}

std::map<std::string, std::string> UsageCounts() {
    std::map<std::string, std::string> counts;
    RegistrySnapshot shared = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, kSharedDllsKey);
    RegistrySnapshot odbc = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, "Software\\ODBC");
    RegistrySnapshot engine = RegistrySnapshot::Take(HKEY_LOCAL_MACHINE, "Software\\Borland\\Database Engine");
    // The '|' in the endings asked for makes them match a whole value name: "|UsageCount" does not
    // match a value named "OldUsageCount".
    auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const auto& [entry, data] : shared.Entries()) counts["SharedDLLs " + entry] = data;
    for (const auto& [entry, data] : odbc.Entries()) {
        if (endsWith(entry, "|UsageCount")) counts["ODBC " + entry] = data;
    }
    for (const auto& [entry, data] : engine.Entries()) {
        if (endsWith(entry, "|UseCount")) counts["BDE " + entry] = data;
    }
    return counts;
}

std::string DescribedCounts(const std::map<std::string, std::string>& counts) {
    std::string text;
    for (const auto& [entry, data] : counts) text += entry + " = " + data + "\n";
    return text;
}

}  // namespace harness

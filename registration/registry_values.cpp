/*
 * Reads registry values whose form cannot be relied on, because other programs may have written
 * them. Counts are checked for type and size before their data is fetched. Texts are read in two
 * ways: PeekRegistryText asks the registry directly and turns every failure into false, while
 * ReadRegistryText goes through the registry layer and passes its status on.
 */
#include "registration/registry_values.h"

#include "engine/registry.h"

StoredCount ReadStoredCount(HKEY root, LPCSTR path, LPCSTR name, DWORD* value) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return StoredCount::kMissing;
    DWORD type = 0;
    DWORD size = 0;
    // Without a data buffer the call yields only type and size, so a value of the wrong form is
    // recognised before GetRegKeyValueEx is asked for four bytes.
    LONG status = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND) return StoredCount::kMissing;
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(DWORD)) return StoredCount::kNoCount;

    DWORD data = 0;
    // The type is tested again because this is a second, separate read and the value may have
    // changed in between. *value is set only on full success.
    if (GetRegKeyValueEx(root, path, name, &type, &data, sizeof data) != 0 || type != REG_DWORD) {
        return StoredCount::kNoCount;
    }
    *value = data;
    return StoredCount::kCount;
}

bool ReadRegistryCount(HKEY root, LPCSTR path, LPCSTR name, DWORD* value) {
    return ReadStoredCount(root, path, name, value) == StoredCount::kCount;
}

bool PeekRegistryText(HKEY root, LPCSTR path, LPCSTR name, LPSTR out, DWORD size) {
    if (size == 0) return false;
    out[0] = 0;
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD type = 0;
    // One byte is held back from the query: with a size of 64 at most 63 bytes are filled, and the
    // terminator written below always has a place.
    DWORD length = size - 1;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &length);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        out[0] = 0;
        return false;
    }
    out[length < size ? length : size - 1] = 0;  // a text stored without its terminator
    return true;
}

// False also when the key is missing or cannot be queried, so false does not prove that it holds
// something.
bool RegistryKeyIsEmpty(HKEY root, LPCSTR path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    DWORD subkeys = 0;
    DWORD values = 0;
    LONG status = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                                   nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

LONG ReadRegistryText(HKEY root, LPCSTR path, LPCSTR name, LPSTR out, DWORD limit) {
    // The length read is not known afterwards, so the zeroes end a short text that was stored
    // without its terminator.
    ZeroMemory(out, limit + 1);
    DWORD type = 0;
    LONG status = GetRegKeyValueEx(root, path, name, &type, out, limit);
    if (status != 0) {
        out[0] = 0;
        return status;
    }
    out[limit] = 0;  // a text stored without its terminator
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        out[0] = 0;
        return ERROR_INVALID_DATATYPE;
    }
    return 0;
}

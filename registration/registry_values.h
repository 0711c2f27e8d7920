// Typed reads of registry values for the registrations, on top of the
// registry layer (engine/registry.h).
#pragma once

#include <windows.h>

// What a usage-count value holds.
enum class StoredCount {
    kMissing,  // no such key or value
    kCount,    // a REG_DWORD of four bytes
    kNoCount,  // any other type or size: another product's form, left alone
};

// The kind of the value, and *value set when it is a count. Reads the type
// and size first (RegQueryValueExA without data), then a count's data
// through GetRegKeyValueEx; never reports, never reads other data.
StoredCount ReadStoredCount(HKEY root, LPCSTR path, LPCSTR name, DWORD* value);

// True and *value set only when the value exists and is a REG_DWORD of four
// bytes. A missing key or value, any other type or any other size (a
// 300-character text, say) gives false without a report and without reading
// the data: a count of that kind is no count.
bool ReadRegistryCount(HKEY root, LPCSTR path, LPCSTR name, DWORD* value);

// True and out set (terminated) only when the value is a REG_SZ or
// REG_EXPAND_SZ whose text fits size characters with its terminator; else
// false, out empty. Never reports and never ends setup: for reading values
// that another program may have written in any form.
bool PeekRegistryText(HKEY root, LPCSTR path, LPCSTR name, LPSTR out, DWORD size);

// True when the key exists and holds no value and no subkey.
bool RegistryKeyIsEmpty(HKEY root, LPCSTR path);

// Reads a REG_SZ (or REG_EXPAND_SZ) value of at most `limit` bytes through
// GetRegKeyValueEx into out, which holds limit + 1 characters and is always
// terminated. 0 read; kRegValueMissing or kRegKeyMissing as the layer gives
// them; ERROR_INVALID_DATATYPE when the value is of another type (out is
// then empty). A longer value ends setup through the layer's error path.
LONG ReadRegistryText(HKEY root, LPCSTR path, LPCSTR name, LPSTR out, DWORD limit);

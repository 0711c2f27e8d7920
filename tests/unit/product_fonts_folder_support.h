// The user's "Fonts" shell folder as a test sets it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "engine/well_known_keys.h"

namespace fonts_test {

// Sets the "Fonts" value (a missing value for nullptr).
inline void SetFontsValue(const char* value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kShellFoldersKey, &key), ERROR_SUCCESS);
    if (value) {
        RegSetValueExA(key, "Fonts", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), lstrlenA(value) + 1);
    } else {
        RegDeleteValueA(key, "Fonts");
    }
    RegCloseKey(key);
}

}  // namespace fonts_test

// The fonts folder: the user's "Fonts" shell folder, else a folder below
// the Windows directory.
#include "product/fonts_folder.h"

#include "product/state.h"
#include "engine/registry.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "engine/text.h"
#include "engine/well_known_keys.h"

LPSTR GetFontsFolder(LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return buffer;
    buffer[0] = '\0';
    // GetRegKeyValueEx itself finds a missing key (1010) or value (2)
    // without a report.
    DWORD type = 0;
    // One character is kept back so the text is terminated whatever the
    // registry holds.
    if (size > 1) {
        if (GetRegKeyValueEx(HKEY_CURRENT_USER, kShellFoldersKey, "Fonts", &type, buffer,
                             static_cast<DWORD>(size - 1)) == 0 &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            buffer[size - 1] = '\0';
            SetTrailingBackslash(buffer, false, size);
            // A folder too long to take its backslash can hold no font.
            if (buffer[0] != '\0' && !EndsWithBackslash(buffer)) buffer[0] = '\0';
        } else {
            buffer[0] = '\0';
        }
    }
    if (buffer[0] == '\0') {
        FormatBounded(buffer, size, "%s%s", WindowsDirectory(), IsWindows95() ? "Fonts\\" : "System\\");
    }
    return buffer;
}

// The product's own per-user settings: the Access extensions and the
// database options.
#pragma once

#include <windows.h>

// HKCU\Software\Ravelin Software\Access Extensions, value Extensions = "mdb"
// (the key made when missing).
void SetAccessExtensions();

// Uninstall (through RemoveProductDocumentTypes): HKCU\Software\Ravelin
// Software\Access Extensions with everything below it, while its value
// Extensions is "mdb"; with another value, or none, it stays.
void RemoveAccessExtensions();

// HKCU\Software\Ravelin Software\Ravelin Zozuver\DatabaseOptions, value
// DebugMode = "Yes" when set, "No" when clear (the key made when missing).
// The installation passes it set. Not removed at uninstall.
void SetDatabaseDebugMode(bool set);

// The mail client's extension entry for the product's extension library.
#pragma once

#include <windows.h>

// Creates HKLM\Software\Microsoft\Exchange\Client\Extensions when missing and
// sets the value `name` (message 373) to "4.0;<path>;;01000000000100;1100010",
// overwriting an older one. Not removed at uninstall.
void RegisterMailExtension(LPCSTR name, LPCSTR libraryPath);

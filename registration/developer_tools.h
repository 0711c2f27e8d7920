// Developer Studio integration for the current user: a Tools-menu entry for
// the report designer and the product's library directory. Neither is
// removed at uninstall.
#pragma once

#include <windows.h>

// Under HKCU\Software\Microsoft\Developer\Tools: the entry whose MenuName#i
// equals "Report Designer" (message 380, case-sensitive) is written again in
// place, else a new entry i = NumTools is written and NumTools raised by
// one; the eleven values AskArgument#i ... UseSearchPath#i, PathName#i the
// designer's path. Returns 1 when written; 0, nothing written, when the key
// is missing, NumTools is missing or not a four-byte REG_DWORD, or an earlier
// MenuName#k is missing or not a REG_SZ. A MenuName longer than 256 bytes
// ends setup through the registry layer.
int AddDeveloperStudioTool(LPCSTR designerPath);

// Under HKCU\...\Build System\Components\Platforms\Win32 (x86)\Directories:
// when the text "Library Dirs" (at most 1024 characters) already contains the
// network directory anywhere (case-sensitive substring, so also as the start
// of a longer path), it is left unchanged; otherwise it becomes
// "<network directory>;<old value>". Returns 1 when the value was found, 0
// (nothing written) when the key or value is missing or not a text. A longer
// value ends setup through the registry layer.
int AddLibraryDirectory(LPCSTR networkDirectory);

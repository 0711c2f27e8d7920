// One document type in HKEY_CLASSES_ROOT, and its removal with its WIN.INI
// [Extensions] entry.
#pragma once

#include <windows.h>

// Nothing when the program does not exist (FDoesFileExist). Else, under
// HKEY_CLASSES_ROOT, default values: ".<extension>" = type name, <type name>
// = description, <type name>\DefaultIcon = "<program>,0", the keys
// <type name>\shell and \shell\open, and <type name>\shell\open\command =
// "\"<program>\" \"%1\"" (program and document quoted, so that a path with
// blanks starts that program and hands over the whole document path).
// Results are not checked.
void RegisterDocumentType(LPCSTR extension, LPCSTR typeName, LPCSTR description, LPCSTR programPath);

// Uninstall: the WIN.INI [Extensions] entry of the extension, then HKCR
// ".<extension>" and HKCR <type name>, each with everything below it when it
// exists (a failing delete ends setup through the registry layer). Never
// writes the setup log.
void RemoveDocumentType(LPCSTR extension, LPCSTR typeName);

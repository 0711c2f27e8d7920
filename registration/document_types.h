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

// True when a command line, a "<program>,<icon>" text or a WIN.INI
// [Extensions] entry ("<program> ^.<extension>") starts with a program whose
// file name is programName (no case), its path quoted or not.
bool CommandNamesProgram(LPCSTR command, LPCSTR programName);

// Uninstall: what of the type still is ours goes, what another program took
// over stays:
//   - the WIN.INI [Extensions] entry of the extension, while it names
//     programName (the type's program, "rvq32.exe");
//   - HKCR <type name> with everything below it, while its
//     shell\open\command names programName;
//   - HKCR ".<extension>" with everything below it, while its default value
//     is the type name and the type is ours (gone or naming programName).
// A failing delete ends setup through the registry layer. Never writes the
// setup log.
void RemoveDocumentType(LPCSTR extension, LPCSTR typeName, LPCSTR programName);

// Document types of the product's programs in HKEY_CLASSES_ROOT, and their
// removal with the WIN.INI [Extensions] entries.
#pragma once

#include <windows.h>

// Registers, each only when its program is in the network directory: rpt,
// rpc and rpl (RavelinZozuver, described by the ApplicationName setting,
// rvw32.exe), qry (RavelinQuery, "Ravelin Query", rvq32.exe), dc5
// (RavelinDictionaries, "Ravelin Dictionaries", rvd32.exe); then, when
// rvchart.exe is there, ConfigureChartServer (chart_server.h).
void RegisterProductDocumentTypes(LPCSTR networkDirectory);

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

// Uninstall, always: RemoveDocumentType for rpt, rpc, rpl (RavelinZozuver),
// qry (RavelinQuery), dc5 (RavelinDictionaries), registered or not, then
// RemoveAccessExtensions (access_extensions.h).
void RemoveProductDocumentTypes();

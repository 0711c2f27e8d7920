// The document types of the product's programs as one set.
#pragma once

#include <windows.h>

// Registers, each only when its program is in the network directory: rpt,
// rpc and rpl (RavelinZozuver, described by the ApplicationName setting,
// rvw32.exe), qry (RavelinQuery, "Ravelin Query", rvq32.exe), dc5
// (RavelinDictionaries, "Ravelin Dictionaries", rvd32.exe); then, when
// rvchart.exe is there, ConfigureChartServer (chart_server.h).
void RegisterProductDocumentTypes(LPCSTR networkDirectory);

// Uninstall, always: RemoveDocumentType for rpt, rpc, rpl (RavelinZozuver,
// rvw32.exe), qry (RavelinQuery, rvq32.exe), dc5 (RavelinDictionaries,
// rvd32.exe), registered or not (what another program took over stays), then
// RemoveAccessExtensions (access_extensions.h).
void RemoveProductDocumentTypes();

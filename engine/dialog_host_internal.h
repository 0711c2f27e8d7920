// Dialog host (dialog_host.cpp, dialog_container.cpp)
//
// The dialog host's pieces that the billboards and the frame share: module
// names, and modeless dialogs inside containers on the frame.
#pragma once

#include <windows.h>

namespace dialog_host {

// The module a dialog, procedure or billboard name refers to: an empty
// name, "setup.exe" or the running program's own file name is the running
// program's image (never a file that the DLL search would find); any other
// name must be a module that is loaded already. nullptr when there is none.
HMODULE ResolveModule(LPCSTR module);

enum class Kind { kDialog, kBillboard };

// A modeless dialog inside its container: an invisible child window of the
// frame that covers the frame's client area and shows only where the dialog
// is. A procedure that destroys GetParent(dialog) destroys the container
// alone, and with it the dialog.
struct HostedDialog;

// Creates the container on parent and the dialog in it, run by proc, shown
// and given the keyboard focus; nullptr when the dialog cannot be created.
HostedDialog* CreateHostedDialog(HWND parent, HMODULE module, int templateId, DLGPROC proc, Kind kind);
HWND DialogWindow(const HostedDialog* hosted);      // nullptr once it is destroyed
HWND ContainerWindow(const HostedDialog* hosted);   // nullptr once it is destroyed
int TemplateId(const HostedDialog* hosted);
// Destroys the container (and the dialog); the record goes with its windows.
void DestroyHostedDialog(HostedDialog* hosted);
// Frees the records of dialogs whose windows are gone; call when no record
// pointer of them is in use any more.
void ReleaseIfGone(HostedDialog* hosted);

// Keeps the containers on the frame as large as its client area.
void ResizeContainers(HWND frame);

}  // namespace dialog_host

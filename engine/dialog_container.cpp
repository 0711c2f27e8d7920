// Modeless dialogs inside containers on the frame, and the module names of
// dialog templates and procedures.
//
// A container is a child window of the frame as large as its client area,
// so a dialog that centres itself in its parent's client area appears
// centred on the frame. Its window region is kept to the dialog's rectangle:
// outside the dialog the container is not there at all, so the frame and
// other dialogs show through. The dialog's procedure is called through a
// small procedure of the host that keeps the region up to date and notes the
// dialog's end.
//
// The system draws a child window's caption as inactive: only top-level
// windows are told when they become active. So the host tells its dialogs
// itself, as a multiple-document frame does for its children: the dialog
// that holds the keyboard focus is drawn with an active caption, the others
// (and all of them while the focus is elsewhere, in a box or in another
// program) with an inactive one. A hook on the setup thread sees every move
// of the focus while hosted dialogs exist.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "engine/dialog_host_internal.h"
#include "engine/error_handler.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/dialog_answers_internal.h"

namespace dialog_host {

struct HostedDialog {
    Kind kind = Kind::kDialog;
    int templateId = 0;
    DLGPROC proc = nullptr;
    HWND container = nullptr;
    HWND dialog = nullptr;
    RECT shownRect = {0, 0, 0, 0};
    bool attached = false;  // the dialog window has taken this record
    bool gone = false;      // the dialog window has been destroyed
    bool containerGone = false;
    bool captionActive = false;  // what the dialog was last told (WM_NCACTIVATE)
};

namespace {

const char kContainerClass[] = "EngineDialogContainer";
const char kHostedProperty[] = "EngineHostedDialog";
const UINT kDestroyContainer = WM_APP + 0x31;

HostedDialog* g_creating = nullptr;
std::vector<HostedDialog*> g_live;  // dialogs whose windows exist
HHOOK g_focusHook = nullptr;

bool HoldsFocus(HWND dialog, HWND focus) { return focus && (focus == dialog || IsChild(dialog, focus)); }

// Tells each dialog whose state changed whether it now holds the focus.
void UpdateCaptions() {
    HWND focus = GetFocus();
    for (HostedDialog* hosted : g_live) {
        if (!hosted->dialog || !IsWindow(hosted->dialog)) continue;
        bool active = HoldsFocus(hosted->dialog, focus);
        if (active == hosted->captionActive) continue;
        hosted->captionActive = active;
        SendMessageA(hosted->dialog, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
    }
}

LRESULT FocusHookBody(int, WPARAM, LPARAM);
LRESULT CALLBACK FocusHook(int code, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("FocusHook", FocusHookBody, code, wParam, lParam);
}

LRESULT FocusHookBody(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const CWPRETSTRUCT* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (sent->message == WM_SETFOCUS || sent->message == WM_KILLFOCUS) UpdateCaptions();
    }
    return CallNextHookEx(g_focusHook, code, wParam, lParam);
}

void Track(HostedDialog* hosted) {
    if (!g_focusHook) g_focusHook = SetWindowsHookExA(WH_CALLWNDPROCRET, FocusHook, nullptr, GetCurrentThreadId());
    g_live.push_back(hosted);
}

void Untrack(HostedDialog* hosted) {
    g_live.erase(std::remove(g_live.begin(), g_live.end(), hosted), g_live.end());
    if (g_live.empty() && g_focusHook) {
        UnhookWindowsHookEx(g_focusHook);
        g_focusHook = nullptr;
    }
}

LRESULT ContainerProcBody(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("ContainerProc", ContainerProcBody, window, message, wParam, lParam);
}

LRESULT ContainerProcBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case kDestroyContainer:
        DestroyWindow(window);
        return 0;
    case WM_NCDESTROY: {
        HostedDialog* hosted = static_cast<HostedDialog*>(GetPropA(window, kHostedProperty));
        if (hosted) {
            hosted->containerGone = true;
            hosted->container = nullptr;
        }
        RemovePropA(window, kHostedProperty);
        break;
    }
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterContainerClass() {
    WNDCLASSA windowClass = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), kContainerClass, &windowClass)) return true;
    windowClass.lpfnWndProc = ContainerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kContainerClass;
    return RegisterClassA(&windowClass) != 0;
}

// The container shows exactly the dialog's rectangle (nothing while the
// dialog is hidden; a pop-up dialog is not clipped by it anyway).
void UpdateContainerRegion(HostedDialog* hosted) {
    if (!hosted->container || !hosted->dialog) return;
    RECT rect = {0, 0, 0, 0};
    LONG style = GetWindowLongA(hosted->dialog, GWL_STYLE);
    if ((style & WS_CHILD) && (style & WS_VISIBLE)) {
        GetWindowRect(hosted->dialog, &rect);
        MapWindowPoints(nullptr, hosted->container, reinterpret_cast<POINT*>(&rect), 2);
    }
    if (EqualRect(&rect, &hosted->shownRect)) return;
    hosted->shownRect = rect;
    SetWindowRgn(hosted->container, CreateRectRgnIndirect(&rect), TRUE);
}

void TraceClosed(const HostedDialog& hosted) {
    if (hosted.kind == Kind::kBillboard) {
        if (answers::Tracing()) answers::Trace("billboard|" + std::to_string(hosted.templateId) + "|closed");
    } else {
        dialog_answers::DialogClosed(hosted.templateId);
    }
}

INT_PTR HostedDialogProcBody(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK HostedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("HostedDialogProc", HostedDialogProcBody, dialog, message, wParam, lParam);
}

INT_PTR HostedDialogProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    HostedDialog* hosted = static_cast<HostedDialog*>(GetPropA(dialog, kHostedProperty));
    if (!hosted) {
        hosted = g_creating;
        if (!hosted) return FALSE;
        hosted->dialog = dialog;
        hosted->attached = true;
        Track(hosted);
        SetPropA(dialog, kHostedProperty, hosted);
        SetPropA(dialog, dialog_answers::kKnownDialogProperty, reinterpret_cast<HANDLE>(1));
    }
    // The engine gives its dialogs no creation parameter of their own.
    if (message == WM_INITDIALOG) lParam = 0;
    INT_PTR result = hosted->proc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_WINDOWPOSCHANGED:
        UpdateContainerRegion(hosted);
        break;
    case WM_DESTROY:
        TraceClosed(*hosted);
        // A dialog destroyed on its own takes its container along.
        if (hosted->container && IsWindow(hosted->container)) {
            PostMessageA(hosted->container, kDestroyContainer, 0, 0);
        }
        break;
    case WM_NCDESTROY:
        RemovePropA(dialog, kHostedProperty);
        RemovePropA(dialog, dialog_answers::kKnownDialogProperty);
        Untrack(hosted);
        hosted->dialog = nullptr;
        hosted->gone = true;
        break;
    default:
        break;
    }
    return result;
}

bool IsOwnProgramName(LPCSTR module) {
    char path[MAX_PATH + 1] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    path[length] = '\0';
    LPCSTR name = path;
    for (LPCSTR p = path; *p; p = CharNextA(p)) {
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    return lstrcmpiA(name, module) == 0 || lstrcmpiA(path, module) == 0;
}

}  // namespace

HMODULE ResolveModule(LPCSTR module) {
    if (!module || !*module || lstrcmpiA(module, "setup.exe") == 0 || IsOwnProgramName(module)) {
        return GetModuleHandleA(nullptr);
    }
    return GetModuleHandleA(module);
}

HostedDialog* CreateHostedDialog(HWND parent, HMODULE module, int templateId, DLGPROC proc, Kind kind) {
    if (!parent || !IsWindow(parent) || !module || !proc || !RegisterContainerClass()) return nullptr;
    RECT client;
    GetClientRect(parent, &client);
    HWND container = CreateWindowExA(0, kContainerClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                     0, 0, client.right, client.bottom, parent, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    if (!container) return nullptr;
    SetWindowRgn(container, CreateRectRgn(0, 0, 0, 0), FALSE);

    HostedDialog* hosted = new HostedDialog;
    hosted->kind = kind;
    hosted->templateId = templateId;
    hosted->proc = proc;
    hosted->container = container;
    SetPropA(container, kHostedProperty, hosted);

    HostedDialog* outer = g_creating;
    g_creating = hosted;
    HWND dialog = CreateDialogParamA(module, MAKEINTRESOURCEA(templateId), container, HostedDialogProc,
                                     reinterpret_cast<LPARAM>(hosted));
    g_creating = outer;
    if (!dialog || hosted->gone) {
        if (hosted->container) DestroyWindow(hosted->container);
        if (!hosted->attached || hosted->gone) delete hosted;
        return nullptr;
    }
    if (!IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOW);
    UpdateContainerRegion(hosted);
    HWND focus = GetFocus();
    if (focus != dialog && !IsChild(dialog, focus)) {
        HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        SetFocus(first ? first : dialog);
    }
    UpdateCaptions();  // also when the focus was in the dialog from its creation on
    return hosted;
}

HWND DialogWindow(const HostedDialog* hosted) {
    return hosted && !hosted->gone && IsWindow(hosted->dialog) ? hosted->dialog : nullptr;
}

HWND ContainerWindow(const HostedDialog* hosted) {
    return hosted && !hosted->containerGone && IsWindow(hosted->container) ? hosted->container : nullptr;
}

int TemplateId(const HostedDialog* hosted) { return hosted ? hosted->templateId : 0; }

void DestroyHostedDialog(HostedDialog* hosted) {
    if (!hosted) return;
    if (HWND container = ContainerWindow(hosted)) {
        DestroyWindow(container);
    } else if (HWND dialog = DialogWindow(hosted)) {
        DestroyWindow(dialog);
    }
}

void ReleaseIfGone(HostedDialog* hosted) {
    if (!hosted || !hosted->gone) return;
    if (HWND container = ContainerWindow(hosted)) {
        RemovePropA(container, kHostedProperty);
        DestroyWindow(container);
    }
    delete hosted;
}

namespace {
BOOL ResizeContainerBody(HWND, LPARAM);
BOOL CALLBACK ResizeContainer(HWND window, LPARAM parameter) {
    return CatchAtEntry("ResizeContainer", ResizeContainerBody, window, parameter);
}

BOOL ResizeContainerBody(HWND window, LPARAM parameter) {
    HWND frame = reinterpret_cast<HWND>(parameter);
    if (GetParent(window) != frame) return TRUE;
    char className[64] = "";
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, kContainerClass) == 0) {
        RECT client;
        GetClientRect(frame, &client);
        SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}
}  // namespace

void ResizeContainers(HWND frame) {
    EnumChildWindows(frame, ResizeContainer, reinterpret_cast<LPARAM>(frame));
}

}  // namespace dialog_host

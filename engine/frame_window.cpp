// The frame window: the full-screen backdrop of setup, painted as users of
// classic setup programs know it (a gradient from deep blue at the top to
// black at the bottom, in bands, and the title in large bold italic white
// type with a dark shadow at the top left). Engine dialogs live on it in
// their containers; its system menu carries the about box.
#include <windows.h>

#include <string>
#include <vector>

#include "engine/dialog_host_internal.h"
#include "engine/engine.h"
#include "engine/error_handler.h"
#include "engine/frame_window_internal.h"
#include "engine/window_text_internal.h"

namespace frame {
namespace {

const char kFrameClass[] = "EngineSetupFrame";
const WORD kProgramIconId = 1;  // setup.exe's first icon resource (resources/setup.rc)
const int kBands = 64;
const BYTE kTopBlue = 0xE0;

HWND g_frame = nullptr;
std::string g_aboutTitle;
std::string g_aboutText;
bool g_aboutItemAdded = false;
int g_waitDepth = 0;

int TitleHeight(const RECT& client) {
    int height = (client.bottom - client.top) / 16;
    if (height < 24) height = 24;
    if (height > 64) height = 64;
    return height;
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    PaintFrameSurface(dc, client, engine_internal::WindowText(window).c_str());
    EndPaint(window, &paint);
}

LRESULT FrameProcBody(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("FrameProc", FrameProcBody, window, message, wParam, lParam);
}

LRESULT FrameProcBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // the paint covers everything
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_SIZE:
        dialog_host::ResizeContainers(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    case WM_SETCURSOR:
        if (g_waitDepth > 0 && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kAboutCommand) {
            ShowAbout();
            return 0;
        }
        break;
    case WM_CLOSE:
        // Closing the frame is the user quitting: the script's message pump
        // meets WM_QUIT and ends setup as a user's exit.
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        if (window == g_frame) g_frame = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int HeadingHeight(const RECT& client) {
    // The title starts a third of its height down and its line (ascent,
    // descent, shadow) is at most a third taller than the height asked for.
    int titleHeight = TitleHeight(client);
    return titleHeight / 3 + titleHeight * 4 / 3 + titleHeight / 2;
}

void PaintFrameSurface(HDC dc, const RECT& client, LPCSTR title) {
    int height = client.bottom - client.top;
    for (int band = 0; band < kBands; ++band) {
        RECT rect = client;
        rect.top = client.top + MulDiv(height, band, kBands);
        rect.bottom = client.top + MulDiv(height, band + 1, kBands);
        if (rect.bottom <= rect.top) continue;
        BYTE blue = static_cast<BYTE>(MulDiv(kTopBlue, kBands - 1 - band, kBands - 1));
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, blue));
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    if (!title || !*title) return;
    int titleHeight = TitleHeight(client);
    HFONT font = CreateFontA(-titleHeight, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_ROMAN,
                             "Times New Roman");
    HGDIOBJ oldFont = SelectObject(dc, font);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
    int x = client.left + titleHeight / 2;
    int y = client.top + titleHeight / 3;
    int shadow = titleHeight / 12 + 1;
    int length = lstrlenA(title);
    TextOutA(dc, x + shadow, y + shadow, title, length);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, x, y, title, length);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

bool CreateFrameWindow() {
    if (g_frame && IsWindow(g_frame)) return true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    if (!GetClassInfoA(instance, kFrameClass, &windowClass)) {
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = FrameProc;
        windowClass.hInstance = instance;
        // The program's own icon (its first icon resource), else Windows'.
        windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kProgramIconId));
        if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kFrameClass;
        if (!RegisterClassA(&windowClass)) return false;
    }
    g_frame = CreateWindowExA(0, kFrameClass, "Setup", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    g_aboutItemAdded = false;
    return g_frame != nullptr;
}

void DestroyFrameWindow() {
    if (g_frame && IsWindow(g_frame)) DestroyWindow(g_frame);
    g_frame = nullptr;
    g_aboutItemAdded = false;
}

HWND Window() { return g_frame && IsWindow(g_frame) ? g_frame : nullptr; }

void SetAbout(LPCSTR title, LPCSTR text) {
    g_aboutTitle = title ? title : "";
    g_aboutText = text ? text : "";
}

bool AddAboutMenuItem() {
    if (!Window()) return false;
    if (g_aboutItemAdded) return true;
    HMENU menu = GetSystemMenu(g_frame, FALSE);
    if (!menu) return false;
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    if (!AppendMenuA(menu, MF_STRING, kAboutCommand, "&About...")) return false;
    g_aboutItemAdded = true;
    return true;
}

void ShowAbout() { DoMsgBox(g_aboutText.c_str(), g_aboutTitle.c_str(), MB_OK | MB_ICONINFORMATION); }

void SetWaitDepth(int depth) { g_waitDepth = depth < 0 ? 0 : depth; }
int WaitDepth() { return g_waitDepth; }

}  // namespace frame

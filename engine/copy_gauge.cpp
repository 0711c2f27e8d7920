// The copy gauge: a small dialog over the frame while the copy list is
// copied, with the file being copied, a bar that follows the bytes and a
// Cancel button. Cancel asks first; the copy stops only on Yes. The
// billboards of the billboard list are shown beside it and switched as the
// bytes go by. The gauge's template is built here, in memory: it is the
// engine's own, not the program's.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "engine/billboards_internal.h"
#include "engine/copy_progress_internal.h"
#include "engine/engine.h"
#include "engine/engine_data_internal.h"
#include "engine/error_handler.h"
#include "engine/unattended/answers.h"
#include "engine/unattended/dialog_answers_internal.h"

namespace {

const char kCancelQuestion[] = "Do you want to stop copying files?\nSetup will not be complete.";
const char kCancelCaption[] = "Setup";
const DWORD kPumpMilliseconds = 100;  // how often the gauge is drawn and a long copy looks at the queue
const int kBarRange = 1000;
const int kGaugeWidth = 240;   // dialog units
const int kGaugeHeight = 74;
const int kBillboardGap = 8;   // pixels between a billboard and the gauge

struct GaugeState {
    HWND window = nullptr;
    DWORDLONG total = 0;
    DWORDLONG done = 0;
    DWORD lastPump = 0;
    bool cancelClicked = false;
    bool quit = false;
    std::string shownFile;
};

GaugeState g_gauge;

// Where the gauge goes and the size check mode, as the script set them.
struct GaugePlace {
    int x = 0;
    int y = 0;
    int sizeCheckMode = 0;
};

GaugePlace g_place;

// A dialog template in memory: DLGTEMPLATE, then menu, class, caption and
// font, then each DLGITEMTEMPLATE on a DWORD boundary.
class TemplateBuilder {
public:
    void Header(DWORD style, short cx, short cy, const char* caption, WORD pointSize, const char* font, WORD items) {
        DLGTEMPLATE header = {};
        header.style = style;
        header.cdit = items;
        header.cx = cx;
        header.cy = cy;
        Append(&header, sizeof header);
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(caption);
        Word(pointSize);
        Text(font);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, const char* windowClass, const char* text) {
        Align();
        DLGITEMTEMPLATE item = {};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        Append(&item, sizeof item);
        Text(windowClass);
        Text(text);
        Word(0);  // no creation data
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void Append(const void* data, size_t size) {
        const BYTE* p = static_cast<const BYTE*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void Word(WORD value) { Append(&value, sizeof value); }
    void Text(const char* text) {
        WCHAR wide[128];
        int length = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 128);
        if (length <= 0) {
            Word(0);
            return;
        }
        Append(wide, static_cast<size_t>(length) * sizeof(WCHAR));
    }
    void Align() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    std::vector<BYTE> bytes_;
};

const DLGTEMPLATE* GaugeTemplate() {
    static TemplateBuilder builder;
    static bool built = false;
    if (!built) {
        builder.Header(DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION, kGaugeWidth, kGaugeHeight,
                       "Copying Files", 8, "MS Sans Serif", 5);
        builder.Item(SS_LEFT | SS_NOPREFIX, 8, 8, kGaugeWidth - 16, 8, kCopyGaugeAction, "Static",
                     "Copying files to your workstation:");
        builder.Item(SS_LEFT | SS_NOPREFIX | SS_PATHELLIPSIS, 8, 19, kGaugeWidth - 16, 8, kCopyGaugeFile, "Static", "");
        builder.Item(WS_BORDER, 8, 31, kGaugeWidth - 16, 10, kCopyGaugeBar, PROGRESS_CLASSA, "");
        builder.Item(SS_LEFT | SS_NOPREFIX, 8, 47, 60, 8, kCopyGaugePercent, "Static", "0%");
        builder.Item(BS_PUSHBUTTON | WS_TABSTOP, kGaugeWidth - 58, 54, 50, 14, IDCANCEL, "Button", "Cancel");
        built = true;
    }
    return builder.Get();
}

INT_PTR GaugeProcBody(HWND, UINT, WPARAM, LPARAM);
INT_PTR CALLBACK GaugeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("GaugeProc", GaugeProcBody, dialog, message, wParam, lParam);
}

INT_PTR GaugeProcBody(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // Known to the answers by its template, not as a box's dialog.
            SetPropA(dialog, dialog_answers::kKnownDialogProperty, reinterpret_cast<HANDLE>(1));
            SendDlgItemMessageA(dialog, kCopyGaugeBar, PBM_SETRANGE32, 0, kBarRange);
            return TRUE;
        case DM_GETDEFID:
            // No default button: Enter must never cancel the copy.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) {
                g_gauge.cancelClicked = true;
                return TRUE;
            }
            return FALSE;
        case WM_CLOSE:
            g_gauge.cancelClicked = true;
            return TRUE;
        default:
            return FALSE;
    }
}

// Places the gauge at the position ProSetPos gave (frame client pixels), kept
// on the frame and below a billboard that would cover it.
void PlaceGauge() {
    HWND frame = HwndFrame();
    if (!g_gauge.window || !frame) return;
    RECT gauge;
    GetWindowRect(g_gauge.window, &gauge);
    int width = gauge.right - gauge.left;
    int height = gauge.bottom - gauge.top;
    RECT client;
    GetClientRect(frame, &client);
    POINT origin = {0, 0};
    ClientToScreen(frame, &origin);
    int x = 0;
    int y = 0;
    GaugePosition(&x, &y);
    HWND billboard = nullptr;
    if (billboards::ShownTemplate()) billboard = billboards::ShownWindow();
    if (billboard) {
        RECT shown;
        GetWindowRect(billboard, &shown);
        x = (shown.left + shown.right) / 2 - width / 2 - origin.x;
        if (y < shown.bottom - origin.y + kBillboardGap) y = shown.bottom - origin.y + kBillboardGap;
    }
    if (x + width > client.right) x = client.right - width;
    if (y + height > client.bottom) y = client.bottom - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    SetWindowPos(g_gauge.window, HWND_TOP, origin.x + x, origin.y + y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the script's own pump, which ends setup on it.
            g_gauge.quit = true;
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (g_gauge.window && IsDialogMessageA(g_gauge.window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    g_gauge.lastPump = GetTickCount();
}

void ShowProgress(LPCSTR file) {
    billboards::ShowForProgress(g_gauge.done, g_gauge.total);
    if (!g_gauge.window) return;
    if (file && g_gauge.shownFile != file) {
        g_gauge.shownFile = file;
        SetDlgItemTextA(g_gauge.window, kCopyGaugeFile, file);
    }
    int position = g_gauge.total ? static_cast<int>(static_cast<long double>(g_gauge.done) * kBarRange / g_gauge.total)
                                 : kBarRange;
    if (position > kBarRange) position = kBarRange;
    SendDlgItemMessageA(g_gauge.window, kCopyGaugeBar, PBM_SETPOS, position, 0);
    char percent[8];
    wsprintfA(percent, "%d%%", position / 10);
    SetDlgItemTextA(g_gauge.window, kCopyGaugePercent, percent);
}

// Asks about a Cancel click; true when the user wants the copy to stop.
bool CancelConfirmed() {
    g_gauge.cancelClicked = false;
    return DoMsgBox(kCancelQuestion, kCancelCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool KeepGoing() {
    Pump();
    if (g_gauge.quit) return false;
    if (g_gauge.cancelClicked && CancelConfirmed()) return false;
    return true;
}

void Begin(DWORDLONG total) {
    g_gauge = GaugeState();
    g_gauge.total = total;
    // No gauge before the frame shows (the start-up copy of the 3-D control
    // library).
    HWND frame = HwndFrame();
    if (frame && IsWindowVisible(frame)) {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
        InitCommonControlsEx(&controls);
        g_gauge.window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), GaugeTemplate(), frame, GaugeProc, 0);
    }
    ShowProgress(nullptr);
    if (g_gauge.window) {
        PlaceGauge();
        ShowWindow(g_gauge.window, SW_SHOWNORMAL);
        UpdateWindow(g_gauge.window);
        HWND window = g_gauge.window;
        dialog_answers::DialogShown(window, kCopyGaugeTemplate, false,
                                    [window] { return g_gauge.window == window && IsWindow(window); });
    }
    Pump();
}

// The gauge is drawn and the queue looked at now and then, not after every
// file: both cost more than copying a small file. A click on Cancel that
// came in meanwhile is asked about at the next file.
bool Step(LPCSTR file, DWORDLONG bytes) {
    g_gauge.done += bytes;
    if (GetTickCount() - g_gauge.lastPump >= kPumpMilliseconds) {
        ShowProgress(file);
        return KeepGoing();
    }
    return !(g_gauge.cancelClicked && CancelConfirmed());
}

bool Progress(LPCSTR file, DWORDLONG doneBytes) {
    if (GetTickCount() - g_gauge.lastPump < kPumpMilliseconds) return true;
    DWORDLONG before = g_gauge.done;
    g_gauge.done = doneBytes;
    ShowProgress(file);
    g_gauge.done = before;
    return KeepGoing();
}

void End() {
    billboards::Close();
    if (g_gauge.window) {
        RemovePropA(g_gauge.window, dialog_answers::kKnownDialogProperty);
        DestroyWindow(g_gauge.window);
        g_gauge.window = nullptr;
        dialog_answers::DialogClosed(kCopyGaugeTemplate);
    }
    if (HwndFrame()) UpdateWindow(HwndFrame());
}

}  // namespace

void SetSizeCheckMode(int mode) { g_place.sizeCheckMode = mode; }

void ProSetPos(int x, int y) {
    g_place.x = x;
    g_place.y = y;
}

void GaugePosition(int* x, int* y) {
    if (x) *x = g_place.x;
    if (y) *y = g_place.y;
}

int SizeCheckMode() { return g_place.sizeCheckMode; }

namespace engine_internal {

void ResetGaugePlace() { g_place = GaugePlace(); }

}  // namespace engine_internal

namespace copy_gauge {

const CopyProgressHooks& Hooks() {
    static const CopyProgressHooks hooks = {Begin, Step, Progress, End};
    return hooks;
}

HWND Window() { return g_gauge.window; }

}  // namespace copy_gauge

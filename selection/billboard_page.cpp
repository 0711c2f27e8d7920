// PageDlgProc: one billboard, the bitmap its hidden item 1 names.
#include "selection/billboard_page.h"

#include "engine/engine.h"
#include "engine/error_handler.h"
#include "resources/resource.h"
#include "selection/dialog_utils.h"

namespace {

// The part of the bitmap that is painted, whatever its size.
constexpr int kPaintWidth = 400;
constexpr int kPaintHeight = 250;
// The billboard's size when its bitmap cannot be loaded.
constexpr int kFallbackSize = 100;

// The number comes from the text of the dialog item, and the bitmap from the running program's own
// resources. The caller owns the returned handle and must delete it; null means that nothing was
// loaded.
HBITMAP LoadBillboardBitmap(HWND dialog) {
    UINT number = GetDlgItemInt(dialog, IDC_BILLBOARD_BITMAP, nullptr, FALSE);
    return LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(LOWORD(number)));
}

// Width and height keep the fallback of 100 unless both the load and GetObjectA succeed. With a
// full-screen width of 1024 and a bitmap 400 wide, the left edge lands at (1024 - 400) / 2 = 312.
void PlaceBillboard(HWND dialog) {
    int width = kFallbackSize;
    int height = kFallbackSize;
    if (HBITMAP bitmap = LoadBillboardBitmap(dialog)) {
        BITMAP info;
        if (GetObjectA(bitmap, sizeof info, &info)) {
            width = info.bmWidth;
            height = info.bmHeight;
        }
        DeleteObject(bitmap);
    }
    // Centred across the screen, below the frame's title.
    MoveWindow(dialog, (GetSystemMetrics(SM_CXFULLSCREEN) - width) / 2, CyFrameHeading(), width, height, TRUE);
}

// The bitmap is loaded anew for each paint, so no handle has to outlive the message. BeginPaint
// and EndPaint run even when the load fails; otherwise the area would stay invalid and WM_PAINT
// would keep coming.
void PaintBillboard(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (HBITMAP bitmap = LoadBillboardBitmap(dialog)) {
        if (HDC memory = CreateCompatibleDC(dc)) {
            HGDIOBJ previous = SelectObject(memory, bitmap);
            BitBlt(dc, 0, 0, kPaintWidth, kPaintHeight, memory, 0, 0, SRCCOPY);
            // A bitmap still selected into a device context cannot be deleted, so the previous one
            // goes back first.
            SelectObject(memory, previous);
            DeleteDC(memory);
        }
        DeleteObject(bitmap);
    }
    EndPaint(dialog, &paint);
}

}  // namespace

static INT_PTR PageDlgProcBody(HWND, UINT, WPARAM, LPARAM);
extern "C" INT_PTR CALLBACK PageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return CatchAtEntry("PageDlgProc", PageDlgProcBody, dialog, message, wParam, lParam);
}

static INT_PTR PageDlgProcBody(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (IsDialogMessageNumber(message, WM_INITDIALOG)) {
        PlaceBillboard(dialog);
        ReactivateSetupScript();
        return TRUE;
    }
    if (IsDialogMessageNumber(message, WM_PAINT)) {
        PaintBillboard(dialog);
        // The area is already validated, so the default handling that FALSE allows finds nothing
        // left to paint.
        return FALSE;
    }
    if (IsDialogMessageNumber(message, WM_ENGINE_REFRESH) ||
        IsDialogMessageNumber(message, WM_ENGINE_REACTIVATE)) {
        return TRUE;
    }
    return FALSE;
}

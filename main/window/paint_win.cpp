#include "window/paint_win.h"

#include "frame/app_win.h"
#include "frame/boot.h"
#include "frame/frame.h"
#include "frame/settings.h"
#include "frame/trace.h"
#include "platform/scoped_win.h"

HBITMAP pageBitmaps[2] = {nullptr, nullptr};
int pageIndex = 0;
uint8_t turnDirection = 0;
bool firstPaintPending = true;

namespace {

void CreatePageBitmaps(HDC dc) {
    ScopedMemoryDc memory(CreateCompatibleDC(dc));
    RECT all{0, 0, windowWidth, windowHeight};
    for (HBITMAP& bitmap : pageBitmaps) {
        bitmap = CreateCompatibleBitmap(dc, windowWidth, windowHeight);
        ScopedSelect select(memory.get(), bitmap);
        FillRect(memory.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
}

void ShowCurrentPage(HDC dc) {
    ScopedMemoryDc memory(CreateCompatibleDC(dc));
    ScopedSelect select(memory.get(), CurrentPageBitmap());
    BitBlt(dc, 0, 0, windowWidth, windowHeight, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace

void PaintWindow() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(mainWindow, &paint);
    if (firstPaintPending) {
        Trace("OnPaintにおける最初の初期化タイミング");
        firstPaintPending = false;
        CreatePageBitmaps(dc);
        ReadBootCounts();
        if (!BootFirstGhost()) {
            EndPaint(mainWindow, &paint);
            SendMessageW(mainWindow, WM_CLOSE, 0, 0);
            return;
        }
    }
    ShowCurrentPage(dc);
    EndPaint(mainWindow, &paint);
}

void DeletePageBitmaps() {
    for (HBITMAP& bitmap : pageBitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

void ResetPaintState() {
    pageIndex = 0;
    turnDirection = 0;
    firstPaintPending = true;
}

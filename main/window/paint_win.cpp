#include "window/paint_win.h"

#include "comic/comic_model.h"
#include "comic/page_plan.h"
#include "frame/app_win.h"
#include "frame/boot.h"
#include "frame/frame.h"
#include "frame/settings.h"
#include "frame/timers.h"
#include "frame/trace.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "resources/resource.h"
#include "shiori/events.h"
#include "window/page_draw_win.h"
#include "window/pointer_state.h"

HBITMAP pageBitmaps[2] = {nullptr, nullptr};

namespace {

// Kept from the first paint to the end: the two bitmap resources and the off-screen
// buffer every paint draws into (a fresh one per paint would cost a window-sized
// allocation 20 times a second during a page turn).
HBITMAP buttonArt = nullptr;
HBITMAP shadowArt = nullptr;
HBITMAP paintBuffer = nullptr;

void CreatePageBitmaps(HDC dc) {
    ScopedMemoryDc memory(CreateCompatibleDC(dc));
    RECT all{0, 0, windowWidth, windowHeight};
    for (HBITMAP& bitmap : pageBitmaps) {
        bitmap = CreateCompatibleBitmap(dc, windowWidth, windowHeight);
        ScopedSelect select(memory.get(), bitmap);
        FillRect(memory.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    buttonArt = LoadBitmapW(instanceHandle, IDB_BTN);
    shadowArt = LoadBitmapW(instanceHandle, IDB_SHADOW);
    paintBuffer = CreateCompatibleBitmap(dc, windowWidth, windowHeight);
}

// The page at rest, or the turn from the previous page to the current one.
void PaintPage(HDC buffer, HDC pages) {
    const int32_t w = windowWidth, h = windowHeight;
    const double p = turnProgress;
    // Direction 0 squeezes the previous page to the left over the current one; direction 1
    // stretches the current page out from the left over the previous one.
    const bool squeeze = turnDirection == 0;
    const int32_t x = static_cast<int32_t>((squeeze ? p * p : 1 - p * p) * w);
    HBITMAP stretched = squeeze ? PreviousPageBitmap() : CurrentPageBitmap();
    HBITMAP beneath = squeeze ? CurrentPageBitmap() : PreviousPageBitmap();
    if (x > 0) {
        ScopedSelect select(pages, stretched);
        StretchBlt(buffer, 0, 0, x, h, pages, 0, 0, w, h, SRCCOPY);
    }
    if (x < w) {
        ScopedSelect select(pages, beneath);
        BitBlt(buffer, x, 0, w - x, h, pages, x, 0, SRCCOPY);
    }
    if (x > 0 && x < w) {
        ScopedSelect pen(buffer, GetStockObject(BLACK_PEN));
        MoveToEx(buffer, x, 0, nullptr);
        LineTo(buffer, x, h);
    }
}

void PaintFrameControls(HDC buffer, HDC art) {
    const int32_t w = windowWidth, h = windowHeight;
    {
        ScopedSelect select(art, shadowArt);
        const bool barPressed = frameControlState.rightBarLeftPress == 2 || frameControlState.rightBarRightPress == 2;
        for (int32_t y = 0; y < h; y += 24) {
            BitBlt(buffer, 0, y, 24, 24, art, 0, 0, SRCAND);
            BitBlt(buffer, rightBarX, y, 24, 24, art, barPressed ? 24 : 0, 24, SRCAND);
        }
        if (!scriptLines.empty()) {
            // The more-pages arrow steps right with each phase 12, 6, 0.
            const int32_t k = arrowPhase;
            BitBlt(buffer, w - 52, h - 48, 32 - k, 24, art, 32 + k, 48, SRCAND);
            BitBlt(buffer, w - 52, h - 48, 32 - k, 24, art, k, 48, SRCPAINT);
        }
    }
    ScopedSelect select(art, buttonArt);
    BitBlt(buffer, 8, 8, 24, 24, art, 48, 24, SRCAND);
    BitBlt(buffer, 8, 8, 24, 24, art, frameControlState.menuButtonPress == 2 ? 24 : 0, 24, SRCPAINT);
    const int32_t row = closePending ? 48 : 0;  // red while the farewell is on screen
    BitBlt(buffer, closeButtonX, 8, 24, 24, art, 48, row, SRCAND);
    BitBlt(buffer, closeButtonX, 8, 24, 24, art, frameControlState.closeButtonPress == 2 ? 24 : 0, row, SRCPAINT);
}

// The glyphs of the pressed link, in the first balloon that shows it.
void PaintPressedLink(HDC buffer, HDC art) {
    if (pressedLinkId.empty())
        return;
    ScopedSelect select(art, shadowArt);
    for (const Panel& panel : pagePanels) {
        for (const Balloon& balloon : panel.balloons) {
            bool matched = false;
            for (const Glyph& glyph : balloon.glyphs) {
                if (glyph.linkId.empty() || glyph.linkId != pressedLinkId)
                    continue;
                BitBlt(buffer, glyph.x, glyph.y, glyph.width, 12, art, 0, 72, SRCAND);
                matched = true;
            }
            if (matched)
                return;
        }
    }
}

void PaintHitAreas(HDC buffer) {
    if (!settings.viewcollision)
        return;
    ScopedFont font(CreateBalloonFont(false));
    ScopedSelect select(buffer, font.get());
    SetBkMode(buffer, OPAQUE);
    SetBkColor(buffer, RGB(255, 255, 255));
    SetTextColor(buffer, RGB(0, 0, 0));
    for (const HitArea& area : pageHitAreas) {
        std::wstring name = ToWide(area.areaName);
        TextOutW(buffer, area.rect.left + 1, area.rect.top + 1, name.c_str(), static_cast<int>(name.size()));
        RECT r{area.rect.left, area.rect.top, area.rect.right, area.rect.bottom};
        FrameRect(buffer, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

void PaintNormally(HDC dc) {
    ScopedMemoryDc buffer(CreateCompatibleDC(dc));
    ScopedMemoryDc art(CreateCompatibleDC(dc));
    ScopedSelect target(buffer.get(), paintBuffer);
    SetBkMode(buffer.get(), OPAQUE);
    SetBkColor(buffer.get(), RGB(255, 255, 255));
    SetStretchBltMode(buffer.get(), COLORONCOLOR);
    // The page (or the two pages of a turn) covers the whole buffer, so it needs no white
    // fill first.
    PaintPage(buffer.get(), art.get());
    PaintFrameControls(buffer.get(), art.get());
    PaintPressedLink(buffer.get(), art.get());
    PaintHitAreas(buffer.get());
    RECT all{clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
    FrameRect(buffer.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BitBlt(dc, 0, 0, windowWidth, windowHeight, buffer.get(), 0, 0, SRCCOPY);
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
    PaintNormally(dc);
    EndPaint(mainWindow, &paint);
}

void DeletePageBitmaps() {
    for (HBITMAP* bitmap : {&pageBitmaps[0], &pageBitmaps[1], &buttonArt, &shadowArt, &paintBuffer}) {
        if (*bitmap)
            DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

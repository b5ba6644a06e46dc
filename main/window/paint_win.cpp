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

namespace {

// A bitmap kept selected into its own memory DC from the first paint to the end: under
// Wine selecting a bitmap costs a fifth of a millisecond, and a page turn paints twenty
// times a second.
struct HeldBitmap {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;

    void Hold(HDC compatible, HBITMAP created) {
        bitmap = created;
        dc = CreateCompatibleDC(compatible);
        previous = SelectObject(dc, bitmap);
    }
    void Release() {
        if (dc) {
            SelectObject(dc, previous);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
        *this = HeldBitmap{};
    }
};

// The two pages, the bitmap resources and the off-screen buffer every paint draws into.
HeldBitmap pages[2];
HeldBitmap buttonArt;
HeldBitmap shadowArt;
HeldBitmap paintBuffer;
// The edge tiles stacked to the window's height once: the left shade at x 0, the right
// bar at x 24 and the pressed bar at x 48. Two copies per paint instead of one per tile.
HeldBitmap edgeStrips;

void CreateEdgeStrips(HDC dc) {
    edgeStrips.Hold(dc, CreateCompatibleBitmap(dc, 72, windowHeight));
    for (int32_t y = 0; y < windowHeight; y += 24) {
        BitBlt(edgeStrips.dc, 0, y, 24, 24, shadowArt.dc, 0, 0, SRCCOPY);
        BitBlt(edgeStrips.dc, 24, y, 24, 24, shadowArt.dc, 0, 24, SRCCOPY);
        BitBlt(edgeStrips.dc, 48, y, 24, 24, shadowArt.dc, 24, 24, SRCCOPY);
    }
}

void CreatePageBitmaps(HDC dc) {
    RECT all{0, 0, windowWidth, windowHeight};
    for (HeldBitmap& page : pages) {
        page.Hold(dc, CreateCompatibleBitmap(dc, windowWidth, windowHeight));
        FillRect(page.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    buttonArt.Hold(dc, LoadBitmapW(instanceHandle, IDB_BTN));
    shadowArt.Hold(dc, LoadBitmapW(instanceHandle, IDB_SHADOW));
    paintBuffer.Hold(dc, CreateCompatibleBitmap(dc, windowWidth, windowHeight));
    CreateEdgeStrips(dc);
}

// The page at rest, or the turn from the previous page to the current one.
void PaintPage(HDC buffer) {
    const int32_t w = windowWidth, h = windowHeight;
    const double p = turnProgress;
    // Direction 0 squeezes the previous page to the left over the current one; direction 1
    // stretches the current page out from the left over the previous one.
    const bool squeeze = turnDirection == 0;
    const int32_t x = static_cast<int32_t>((squeeze ? p * p : 1 - p * p) * w);
    HDC previous = PageDc(pageIndex), current = PageDc(1 - pageIndex);
    if (x > 0)
        StretchBlt(buffer, 0, 0, x, h, squeeze ? previous : current, 0, 0, w, h, SRCCOPY);
    if (x < w)
        BitBlt(buffer, x, 0, w - x, h, squeeze ? current : previous, x, 0, SRCCOPY);
    if (x > 0 && x < w) {
        ScopedSelect pen(buffer, GetStockObject(BLACK_PEN));
        MoveToEx(buffer, x, 0, nullptr);
        LineTo(buffer, x, h);
    }
}

void PaintFrameControls(HDC buffer) {
    const int32_t w = windowWidth, h = windowHeight;
    const bool barPressed = frameControlState.rightBarLeftPress == 2 || frameControlState.rightBarRightPress == 2;
    BitBlt(buffer, 0, 0, 24, h, edgeStrips.dc, 0, 0, SRCAND);
    BitBlt(buffer, rightBarX, 0, 24, h, edgeStrips.dc, barPressed ? 48 : 24, 0, SRCAND);
    if (!scriptLines.empty()) {
        // The more-pages arrow steps right with each phase 12, 6, 0.
        const int32_t k = arrowPhase;
        BitBlt(buffer, w - 52, h - 48, 32 - k, 24, shadowArt.dc, 32 + k, 48, SRCAND);
        BitBlt(buffer, w - 52, h - 48, 32 - k, 24, shadowArt.dc, k, 48, SRCPAINT);
    }
    BitBlt(buffer, 8, 8, 24, 24, buttonArt.dc, 48, 24, SRCAND);
    BitBlt(buffer, 8, 8, 24, 24, buttonArt.dc, frameControlState.menuButtonPress == 2 ? 24 : 0, 24, SRCPAINT);
    const int32_t row = closePending ? 48 : 0;  // red while the farewell is on screen
    BitBlt(buffer, closeButtonX, 8, 24, 24, buttonArt.dc, 48, row, SRCAND);
    BitBlt(buffer, closeButtonX, 8, 24, 24, buttonArt.dc, frameControlState.closeButtonPress == 2 ? 24 : 0, row,
           SRCPAINT);
}

// The glyphs of the pressed link, in the first balloon that shows it.
void PaintPressedLink(HDC buffer) {
    if (pressedLinkId.empty())
        return;
    for (const Panel& panel : pagePanels) {
        for (const Balloon& balloon : panel.balloons) {
            bool matched = false;
            for (const Glyph& glyph : balloon.glyphs) {
                if (glyph.linkId.empty() || glyph.linkId != pressedLinkId)
                    continue;
                BitBlt(buffer, glyph.x, glyph.y, glyph.width, 12, shadowArt.dc, 0, 72, SRCAND);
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

}  // namespace

HDC PageDc(int index) {
    return pages[index & 1].dc;
}

void DrawWindowContents(HDC dc) {
    HDC buffer = paintBuffer.dc;
    if (!buffer)
        return;  // nothing to show before the first paint
    SetBkMode(buffer, OPAQUE);
    SetBkColor(buffer, RGB(255, 255, 255));
    SetStretchBltMode(buffer, COLORONCOLOR);
    // The page (or the two pages of a turn) covers the whole buffer, so it needs no white
    // fill first.
    PaintPage(buffer);
    PaintFrameControls(buffer);
    PaintPressedLink(buffer);
    PaintHitAreas(buffer);
    RECT all{clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
    FrameRect(buffer, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    BitBlt(dc, 0, 0, windowWidth, windowHeight, buffer, 0, 0, SRCCOPY);
}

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
    DrawWindowContents(dc);
    EndPaint(mainWindow, &paint);
}

void DeletePageBitmaps() {
    for (HeldBitmap* held : {&pages[0], &pages[1], &buttonArt, &shadowArt, &paintBuffer, &edgeStrips})
        held->Release();
}

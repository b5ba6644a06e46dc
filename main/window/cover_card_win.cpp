#include "window/cover_card.h"

#include <windows.h>

#include <vector>

#include "comic/comic_model.h"
#include "comic/page_plan.h"
#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "frame/timers.h"
#include "ghosts/ghost_boot.h"
#include "ghosts/ghost_catalogue.h"
#include "images/images_win.h"
#include "platform/dib_win.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "window/page_image_win.h"
#include "window/page_state.h"
#include "window/paint_win.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kDarkBlue = RGB(0, 0, 192);
const COLORREF kBrightBlue = RGB(0, 100, 255);
const COLORREF kWhite = RGB(255, 255, 255);

void Fill(HDC dc, const Rect& r, COLORREF colour) {
    ScopedBrush brush(CreateSolidBrush(colour));
    RECT area{r.left, r.top, r.right, r.bottom};
    FillRect(dc, &area, brush.get());
}

HFONT CardFont(int32_t height, int32_t width, int weight) {
    return CreateFontW(height, width, 0, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH,
                       ToWide("ＭＳ ゴシック").c_str());
}

void PutText(HDC dc, const std::string& text, int32_t x, int32_t y, HFONT font, COLORREF colour) {
    ScopedSelect select(dc, font);
    SetTextColor(dc, colour);
    std::wstring wide = ToWide(text);
    TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

// The points of `colour` in the box from (left, top) to (right, bottom), both ends
// included, rows top to bottom, each left to right. The box is copied out once rather
// than read a pixel at a time.
std::vector<POINT> CollectPixels(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, COLORREF colour) {
    std::vector<POINT> points;
    const int32_t width = right - left + 1, height = bottom - top + 1;
    if (width <= 0 || height <= 0)
        return points;
    BITMAPINFO info = TopDownDibInfo(width, height);
    void* bits = nullptr;
    ScopedMemoryDc copy(CreateCompatibleDC(dc));
    ScopedBitmap bitmap(CreateDIBSection(copy.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits)
        return points;
    {
        ScopedSelect select(copy.get(), bitmap.get());
        // Outside the page counts as no colour at all: clear the copy first.
        PatBlt(copy.get(), 0, 0, width, height, BLACKNESS);
        BitBlt(copy.get(), 0, 0, width, height, dc, left, top, SRCCOPY);
        GdiFlush();
    }
    const uint32_t wanted = static_cast<uint32_t>(GetRValue(colour)) << 16 |
                            static_cast<uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour);
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == wanted)
                points.push_back({left + x, top + y});
    return points;
}

// Letters made bolder: a square of the first point's colour around every point.
void ThickenPixels(HDC dc, std::vector<POINT> points, int32_t a) {
    if (points.empty())
        return;
    ScopedBrush brush(CreateSolidBrush(GetPixel(dc, points[0].x, points[0].y)));
    for (const POINT& p : points) {
        RECT square{p.x - a, p.y - a, p.x + a, p.y + a};
        FillRect(dc, &square, brush.get());
    }
}

// An outline round the letters: the frame of the squares around every point.
void OutlinePixels(HDC dc, std::vector<POINT> points, int32_t a, int32_t w) {
    if (points.empty())
        return;
    std::vector<RECT> squares{{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1}};
    for (const POINT& p : points)
        if (a > 0)
            squares.push_back({p.x - a, p.y - a, p.x + a, p.y + a});
    // One region from all squares at once: uniting them one by one costs the square of
    // their number.
    std::vector<char> data(sizeof(RGNDATAHEADER) + squares.size() * sizeof(RECT));
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    header->rdh.dwSize = sizeof(RGNDATAHEADER);
    header->rdh.iType = RDH_RECTANGLES;
    header->rdh.nCount = static_cast<DWORD>(squares.size());
    header->rdh.nRgnSize = static_cast<DWORD>(squares.size() * sizeof(RECT));
    header->rdh.rcBound = {-0x8000000, -0x8000000, 0x7FFFFFF, 0x7FFFFFF};
    std::copy(squares.begin(), squares.end(), reinterpret_cast<RECT*>(header->Buffer));
    ScopedRegion region(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), header));
    ScopedBrush brush(CreateSolidBrush(GetPixel(dc, points[0].x, points[0].y)));
    FrameRgn(dc, region.get(), brush.get(), w, w);
}

void DrawCard(HDC dc) {
    const int32_t h = windowHeight, e = windowWidth - 24;
    auto u = [h](int32_t k) { return CardUnit(h, k); };
    RECT all{clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    Fill(dc, {0, u(51), e, h}, RandomCardColour());
    const int32_t frameSide = u(164) - u(62);
    const int32_t left = (e - frameSide) / 2, right = (e + frameSide) / 2;
    Fill(dc, {left, u(62), right, u(164)}, RandomCardColour());
    const int32_t pictureSide = u(162) - u(64);
    const Rect picture{(e - pictureSide) / 2, u(64), (e + pictureSide) / 2, u(162)};
    Fill(dc, picture, kWhite);
    if (const ImageLayout* layout = GetImageLayout(coverImage)) {
        const int32_t w = layout->header->biWidth, ih = layout->header->biHeight;
        const Rect drawn =
            FitInSquare(w, ih, {picture.left, picture.top, picture.left + pictureSide, picture.top + pictureSide});
        DrawImage(dc, drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top, coverImage, 0, 0, w,
                  ih, SRCCOPY, COLORONCOLOR);
    }

    Fill(dc, {0, 0, e, u(4)}, kRed);
    Fill(dc, {0, u(8), e, u(12)}, kDarkBlue);
    {
        ScopedPen pen(CreatePen(PS_SOLID, 1, kWhite));
        ScopedSelect selectPen(dc, pen.get());
        ScopedSelect selectBrush(dc, GetStockObject(WHITE_BRUSH));
        RoundRect(dc, u(23), u(2), e - u(23), u(10), u(8), u(8));
    }
    {
        ScopedPen pen(CreatePen(PS_SOLID, h / 256, kDarkBlue));
        ScopedSelect select(dc, pen.get());
        MoveToEx(dc, left, u(40), nullptr);
        LineTo(dc, right, u(40));
    }
    {
        ScopedFont font(CardFont(u(4), u(4), FW_BOLD));
        PutText(dc, "Quibbet", u(37), u(4), font.get(), kBrightBlue);
    }
    if (currentGhost.name.empty())
        return;  // no ghost: the card shows no name, author or count

    // The name, stretched to the frame's width: each byte one character width.
    const std::string& name = currentGhost.name;
    {
        ScopedFont font(
            CardFont(u(16), static_cast<int32_t>(static_cast<uint32_t>(right - left) / name.size()), FW_NORMAL));
        PutText(dc, name, left, u(17), font.get(), kRed);
        std::vector<POINT> letters = CollectPixels(dc, left - 4, u(17) - 4, right + 4, u(33) + 4, kRed);
        ThickenPixels(dc, letters, h / 256);
        OutlinePixels(dc, letters, h / 110, h / 256);
    }
    const std::string& craftman = currentGhost.craftman;
    {
        const int32_t t = SaturateToInt32(4LL * h * static_cast<int64_t>(craftman.size()) / 176);
        ScopedFont font(CardFont(u(6), u(4), FW_NORMAL));
        PutText(dc, craftman, (e - t) / 2, u(43), font.get(), kDarkBlue);
        ThickenPixels(dc, CollectPixels(dc, left - 4, u(43) - 4, (e + t) / 2 + 4, u(49) + 4, kDarkBlue), h / 480);
    }
    {
        auto count = ghostBootCounts.find(name);
        const std::string boots = IntToText(count == ghostBootCounts.end() ? 0 : count->second);
        const int32_t t = SaturateToInt32(4LL * h * static_cast<int64_t>(boots.size()) / 176);
        ScopedFont font(CardFont(u(7), u(4), FW_NORMAL));
        PutText(dc, boots, right - t, u(42), font.get(), kBrightBlue);
        ThickenPixels(dc, CollectPixels(dc, left - 4, u(42) - 4, right + 4, u(50) + 4, kBrightBlue), h / 384);
    }
}

}  // namespace

void DrawCoverCard() {
    pagePanels.clear();
    pageHitAreas.clear();  // the card has no links and no hit areas
    HDC page = PageDc(pageIndex);
    if (!page)
        return;
    SetBkMode(page, TRANSPARENT);
    SetBkColor(page, kWhite);
    DrawCard(page);
    if (settings.log)
        SavePageImage(page);
    pageIndex = 1 - pageIndex;
    InvalidateRect(mainWindow, nullptr, FALSE);
    StartPageTurn(0);
    PlaySoundEffect(1);
}

#include "window/page_draw_win.h"

#include <vector>

#include "frame/media.h"
#include "images/images_win.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "window/surface_draw_win.h"

namespace {

int32_t Width(const Rect& r) {
    return r.right - r.left;
}

int32_t Height(const Rect& r) {
    return r.bottom - r.top;
}

// Drawing is clipped to one panel while the scope lives.
class PanelClip {
  public:
    PanelClip(HDC dc, const Rect& r) : dc_(dc), saved_(SaveDC(dc)) {
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    }
    ~PanelClip() { RestoreDC(dc_, saved_); }
    PanelClip(const PanelClip&) = delete;
    PanelClip& operator=(const PanelClip&) = delete;

  private:
    HDC dc_;
    int saved_;
};

std::vector<POINT> ToPoints(const std::vector<Point>& points) {
    std::vector<POINT> out;
    out.reserve(points.size());
    for (const Point& p : points)
        out.push_back({p.x, p.y});
    return out;
}

HRGN CreateBalloonRegion(const BalloonShape& shape) {
    if (shape.shout) {
        std::vector<POINT> points = ToPoints(shape.spikes);
        return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
    }
    const Rect& e = shape.ellipse;
    HRGN region = CreateEllipticRgn(e.left, e.top, e.right, e.bottom);
    if (!shape.tail.empty()) {
        std::vector<POINT> points = ToPoints(shape.tail);
        ScopedRegion tail(CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE));
        CombineRgn(region, region, tail.get(), RGN_OR);
    }
    return region;
}

void DrawFills(HDC dc, const PagePlan& plan) {
    for (const PanelDrawing& panel : plan.panels) {
        ScopedBrush brush(CreateSolidBrush(panel.fill));
        RECT r{panel.rect.left, panel.rect.top, panel.rect.right, panel.rect.bottom};
        FillRect(dc, &r, brush.get());
    }
}

void DrawBackgrounds(HDC dc, const PagePlan& plan) {
    for (const PanelDrawing& panel : plan.panels) {
        if (panel.background <= 0 || panel.background >= kMediaSlots)
            continue;  // slot 0 ("none") is never drawn
        ImageHandle image = backgroundImages[panel.background];
        const ImageLayout* layout = GetImageLayout(image);
        if (!layout)
            continue;  // a missing background file leaves the panel plain
        DrawImage(dc, panel.rect.left, panel.rect.top, Width(panel.rect), Height(panel.rect), image, 0, 0,
                  layout->header->biWidth, layout->header->biHeight, SRCCOPY, COLORONCOLOR);
    }
}

void DrawCharacters(HDC dc, const PagePlan& plan) {
    for (const PanelDrawing& panel : plan.panels) {
        PanelClip clip(dc, panel.rect);
        for (const SurfaceDraw& s : panel.surfaces)
            if (s.width > 0 && s.height > 0)  // a negative size would mirror the picture
                DrawSurface(dc, s.x, s.y, s.width, s.height, s.surfaceId);
    }
}

void DrawBalloons(HDC dc, const PagePlan& plan) {
    ScopedBrush black(CreateSolidBrush(RGB(0, 0, 0)));
    ScopedBrush white(CreateSolidBrush(RGB(255, 255, 255)));
    for (const PanelDrawing& panel : plan.panels) {
        PanelClip clip(dc, panel.rect);
        for (const BalloonShape& shape : panel.balloons) {
            ScopedRegion region(CreateBalloonRegion(shape));
            FillRgn(dc, region.get(), white.get());
            FrameRgn(dc, region.get(), black.get(), plan.lineWidth, plan.lineWidth);
        }
    }
}

void DrawGlyphs(HDC dc, const PagePlan& plan) {
    ScopedFont plain(CreateBalloonFont(false));
    ScopedFont link(CreateBalloonFont(true));
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = GetTextColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, plain.get());
    bool linkSelected = false;
    for (const GlyphDraw& glyph : plan.glyphs) {
        if (glyph.link != linkSelected) {
            linkSelected = glyph.link;
            SelectObject(dc, linkSelected ? link.get() : plain.get());
            SetTextColor(dc, linkSelected ? RGB(0, 0, 255) : RGB(0, 0, 0));
        }
        std::wstring wide = ToWide(glyph.ch);
        TextOutW(dc, glyph.x, glyph.y, wide.c_str(), static_cast<int>(wide.size()));
    }
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void DrawFrames(HDC dc, const PagePlan& plan) {
    ScopedPen pen(CreatePen(PS_SOLID, plan.lineWidth, RGB(0, 0, 0)));
    ScopedSelect select(dc, pen.get());
    for (const PanelDrawing& panel : plan.panels) {
        if (!panel.framed)
            continue;  // the enlarged panel has no frame
        const Rect& r = panel.rect;
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        LineTo(dc, r.left, r.top);
    }
}

}  // namespace

HFONT CreateBalloonFont(bool underline) {
    return CreateFontW(12, 6, 0, 0, FW_NORMAL, FALSE, underline, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH,
                       ToWide("ＭＳ ゴシック").c_str());
}

void DrawPagePlan(HDC dc, const PagePlan& plan) {
    DrawFills(dc, plan);
    DrawBackgrounds(dc, plan);
    DrawCharacters(dc, plan);
    DrawBalloons(dc, plan);
    DrawGlyphs(dc, plan);
    DrawFrames(dc, plan);
}

void DrawWholePage(HDC dc, const PagePlan& plan) {
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, RGB(255, 255, 255));
    RECT all{0, 0, plan.width, plan.height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawPagePlan(dc, plan);
}

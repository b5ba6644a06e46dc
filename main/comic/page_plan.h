// What one comic page draws, worked out without a device context: the page composer
// turns the laid-out panels into this plain record, and one small GDI executor draws it
// (into the window's page bitmap, or into any other bitmap). Every piece of geometry of
// the page lives here, so it is tested and fuzzed natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "comic/comic_model.h"
#include "frame/geometry.h"

// A clickable area of a character on the page on screen, in window coordinates.
struct HitArea {
    int32_t character = 0;  // the speaker number of the line whose surface it belongs to
    std::string areaName;
    Rect rect;
};

// The hit areas of the page on screen, rebuilt for every page.
extern std::vector<HitArea> pageHitAreas;

// One surface picture stretched into a rectangle.
struct SurfaceDraw {
    std::string surfaceId;
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// A balloon's white body with its black outline: the 72-point spiky polygon of a shout,
// or an ellipse joined with a triangular tail (no tail when `tail` is empty).
struct BalloonShape {
    bool shout = false;
    std::vector<Point> spikes;  // shout: the polygon
    Rect ellipse;               // ordinary: the ellipse's bounding box
    std::vector<Point> tail;    // ordinary: base point, tip, base point
};

struct PanelDrawing {
    Rect rect;
    uint32_t fill = 0xFFFFFF;  // 0x00BBGGRR
    int32_t background = 0;    // slot 1-5 stretched over the panel, 0 none
    bool framed = true;
    std::vector<SurfaceDraw> surfaces;   // characters and their overlays, clipped to rect
    std::vector<BalloonShape> balloons;  // clipped to rect
};

struct GlyphDraw {
    int32_t x = 0, y = 0;
    std::string ch;     // one Shift_JIS character
    bool link = false;  // blue and underlined
};

struct PagePlan {
    int32_t width = 0, height = 0;  // the page
    int32_t lineWidth = 0;          // balloon outlines and panel frames
    // Drawn in this order: every panel's fill, every panel's background, each panel's
    // surfaces, each panel's balloons, the glyphs (not clipped), the frames.
    std::vector<PanelDrawing> panels;
    std::vector<GlyphDraw> glyphs;
    std::vector<HitArea> hitAreas;  // what the page offers to clicks, in list order
};

// Plans the page of `panels` (laid out from `lines`) for a window `windowHeight` high and
// `windowWidth` wide. Reads the surface store for sizes, overlays and hit areas. Draws
// random numbers for the pale panel colours, the chance backgrounds and the shouts' spikes.
PagePlan PlanPage(const ScriptLineList& lines, const PanelList& panels, int32_t windowWidth, int32_t windowHeight);

// The pieces, for tests.

// The point a balloon's tail aims at in character rectangle `c` whose surface's first
// opaque row is `topRow`. False when there is no rectangle or it has no width.
bool MouthPoint(const std::vector<Rect>& characterRects, size_t balloonIndex, int32_t topRow, Point& mouth);
// A shout balloon around text rectangle `text`.
std::vector<Point> ShoutPolygon(const Rect& text);
// The tail from the centre of `text` towards `mouth`; empty when it has no length.
std::vector<Point> TailPolygon(const Rect& text, const Point& mouth);
// Drops every area with a corner strictly inside `text`, or with a corner of `text`
// strictly inside it; the others keep their order.
void RemoveCoveredHitAreas(std::vector<HitArea>& areas, const Rect& text);

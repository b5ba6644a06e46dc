#include "comic/page_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "comic/balloons.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"

std::vector<HitArea> pageHitAreas;

namespace {

constexpr double kPi = 3.14159265358979323846;

int64_t Trunc(double value) {
    return static_cast<int64_t>(value);
}

// -trunc(random x -n): an integer 0 .. n-1.
int64_t RandomBelow(int64_t n) {
    return -Trunc(RandomUnit() * static_cast<double>(-n));
}

// A pale colour: each of blue, green and red 192-255.
uint32_t PaleColour() {
    uint32_t blue = static_cast<uint32_t>(192 + RandomBelow(64));
    uint32_t green = static_cast<uint32_t>(192 + RandomBelow(64));
    uint32_t red = static_cast<uint32_t>(192 + RandomBelow(64));
    return blue << 16 | green << 8 | red;
}

int32_t Background(const Panel& panel) {
    if (panel.effect != 0)
        return panel.effect;
    return Trunc(RandomUnit() * 8) == 0 ? 1 : 0;  // one chance in eight of "happy"
}

// value * numerator / denominator in 64 bits, saturated to 32.
int32_t Scale(int64_t value, int64_t numerator, int64_t denominator) {
    return SaturateToInt32(value * numerator / denominator);
}

// The character of line `lineIndex` drawn into `c`, with its overlays, and its hit areas
// clipped to the panel appended to `areas`.
void PlanCharacter(const ScriptLine& line,
                   const Rect& c,
                   const Rect& panel,
                   std::vector<SurfaceDraw>& surfaces,
                   std::vector<HitArea>& areas) {
    const ResolvedSurface resolved = ResolveSurface(line);
    const SurfaceImage* base = FindSurface(resolved.imageId);
    if (!base)
        return;
    const int64_t w = static_cast<int64_t>(c.right) - c.left;
    const int64_t h = static_cast<int64_t>(c.bottom) - c.top;
    surfaces.push_back({resolved.imageId, c.left, c.top, SaturateToInt32(w), SaturateToInt32(h)});
    const int64_t iw0 = base->width, ih0 = base->height;
    if (iw0 <= 0 || ih0 <= 0)
        return;  // nothing to scale overlays and areas by

    if (!resolved.elementsKey.empty()) {
        const std::vector<SurfaceElement>& elements = surfaceElements.at(resolved.elementsKey);
        for (size_t k = 1; k < elements.size(); ++k) {
            const SurfaceImage* overlay = FindSurface(elements[k].surfaceId);
            if (!overlay)
                continue;
            surfaces.push_back({elements[k].surfaceId, SaturateToInt32(c.left + elements[k].x * w / iw0),
                                SaturateToInt32(c.top + elements[k].y * h / ih0), Scale(overlay->width, w, iw0),
                                Scale(overlay->height, h, ih0)});
        }
    }
    if (resolved.collisionKey.empty())
        return;
    for (const CollisionArea& area : surfaceCollisions.at(resolved.collisionKey)) {
        Rect r{SaturateToInt32(area.left * w / iw0 + c.left), SaturateToInt32(area.top * h / ih0 + c.top),
               SaturateToInt32(area.right * w / iw0 + c.left), SaturateToInt32(area.bottom * h / ih0 + c.top)};
        if (r.left > panel.right || r.right < panel.left || r.top > panel.bottom || r.bottom < panel.top)
            continue;
        r.left = std::max(r.left, panel.left);
        r.top = std::max(r.top, panel.top);
        r.right = std::min(r.right, panel.right);
        r.bottom = std::min(r.bottom, panel.bottom);
        areas.push_back({line.speaker, area.name, r});
    }
}

bool EndsInShout(const Balloon& balloon) {
    const std::string& last = balloon.glyphs.back().ch;
    return last == "！" || last == "!";
}

bool StrictlyInside(int32_t x, int32_t y, const Rect& r) {
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

bool CornerStrictlyInside(const Rect& corners, const Rect& r) {
    return StrictlyInside(corners.left, corners.top, r) || StrictlyInside(corners.right, corners.top, r) ||
           StrictlyInside(corners.left, corners.bottom, r) || StrictlyInside(corners.right, corners.bottom, r);
}

}  // namespace

bool MouthPoint(const std::vector<Rect>& characterRects, size_t balloonIndex, int32_t topRow, Point& mouth) {
    if (characterRects.empty())
        return false;
    const Rect& c = characterRects[std::min(balloonIndex, characterRects.size() - 1)];
    const double width = static_cast<double>(c.right) - c.left;
    const double height = static_cast<double>(c.bottom) - c.top;
    if (width <= 0)
        return false;  // a character squeezed to nothing has no mouth to point at
    const double factor = std::max(2.5, 2.5 * height / width);
    mouth.x = SaturateToInt32((static_cast<int64_t>(c.left) + c.right) / 2);
    mouth.y = SaturateToInt32(static_cast<int64_t>(c.top) + topRow + Trunc(height / factor));
    return true;
}

std::vector<Point> ShoutPolygon(const Rect& text) {
    const int64_t cx = (static_cast<int64_t>(text.left) + text.right) / 2;
    const int64_t cy = (static_cast<int64_t>(text.top) + text.bottom) / 2;
    const int64_t l = static_cast<int64_t>(text.right) - text.left;
    const int64_t k = static_cast<int64_t>(text.bottom) - text.top;
    const int64_t r = l / 2 + 32;
    std::vector<Point> points;
    points.reserve(72);
    for (int j = 0; j < 72; ++j) {
        const int64_t rho = j % 2 == 0 ? r + 16 + RandomBelow(64) : r + RandomBelow(16);
        const double angle = 5.0 * j * kPi / 180.0;
        const int64_t x = Trunc(static_cast<double>(rho) * std::cos(angle));
        int64_t y = Trunc(static_cast<double>(rho) * std::sin(angle));
        // The circle is squeezed to the text block's proportions.
        y = l + 64 != 0 ? y * (k + 64) / (l + 64) : y;
        points.push_back({SaturateToInt32(x + cx), SaturateToInt32(y + cy)});
    }
    return points;
}

std::vector<Point> TailPolygon(const Rect& text, const Point& mouth) {
    const int64_t cx = (static_cast<int64_t>(text.left) + text.right) / 2;
    const int64_t cy = (static_cast<int64_t>(text.top) + text.bottom) / 2;
    const int64_t l = static_cast<int64_t>(text.right) - text.left;
    const int64_t k = static_cast<int64_t>(text.bottom) - text.top;
    const int64_t dx = mouth.x - cx;
    const int64_t dy = mouth.y - cy;
    const int64_t d = Trunc(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    if (d == 0)
        return {};
    const int64_t s = std::min(d, Trunc(static_cast<double>(std::llabs(l - k)) * std::llabs(dx) / d) + k + 48);
    const Point tip{SaturateToInt32(cx + s * dx / d), SaturateToInt32(cy + s * dy / d)};
    const int32_t x = SaturateToInt32(cx), y = SaturateToInt32(cy);
    // A tail pointing sideways is based on a vertical edge, one pointing up or down on a
    // horizontal one.
    if (2 * std::llabs(dx) < d)
        return {{x - 12, y}, tip, {x + 12, y}};
    return {{x, y - 12}, tip, {x, y + 12}};
}

void RemoveCoveredHitAreas(std::vector<HitArea>& areas, const Rect& text) {
    areas.erase(std::remove_if(areas.begin(), areas.end(),
                               [&](const HitArea& area) {
                                   return CornerStrictlyInside(area.rect, text) ||
                                          CornerStrictlyInside(text, area.rect);
                               }),
                areas.end());
}

PagePlan PlanPage(const ScriptLineList& lines, const PanelList& panels, int32_t windowWidth, int32_t windowHeight) {
    PagePlan plan;
    plan.width = windowWidth;
    plan.height = windowHeight;
    plan.lineWidth = windowHeight / 384;
    plan.panels.resize(panels.size());
    for (size_t p = 0; p < panels.size(); ++p) {
        plan.panels[p].rect = panels[p].rect;
        plan.panels[p].framed = panels[p].framed;
        plan.panels[p].fill = panels[p].framed ? PaleColour() : 0xFFFFFF;
    }
    for (size_t p = 0; p < panels.size(); ++p)
        plan.panels[p].background = Background(panels[p]);

    for (size_t p = 0; p < panels.size(); ++p) {
        const Panel& panel = panels[p];
        for (size_t i = 0; i < panel.characterRects.size() && i < panel.lineIndices.size(); ++i)
            PlanCharacter(lines[panel.lineIndices[i]], panel.characterRects[i], panel.rect, plan.panels[p].surfaces,
                          plan.hitAreas);
    }

    for (size_t p = 0; p < panels.size(); ++p) {
        const Panel& panel = panels[p];
        for (size_t i = 0; i < panel.balloonRects.size() && i < panel.balloons.size(); ++i) {
            const Rect& text = panel.balloonRects[i];
            if (panel.balloons[i].glyphs.empty())
                continue;
            BalloonShape shape;
            if (EndsInShout(panel.balloons[i])) {
                shape.shout = true;
                shape.spikes = ShoutPolygon(text);
            } else {
                shape.ellipse = {SaturateToInt32(static_cast<int64_t>(text.left) - 32),
                                 SaturateToInt32(static_cast<int64_t>(text.top) - 32),
                                 SaturateToInt32(static_cast<int64_t>(text.right) + 32),
                                 SaturateToInt32(static_cast<int64_t>(text.bottom) + 32)};
                const ScriptLine& line = lines[panel.lineIndices[std::min(i, panel.lineIndices.size() - 1)]];
                const SurfaceImage* image = FindSurface(ResolveSurface(line).imageId);
                Point mouth;
                if (image && MouthPoint(panel.characterRects, i, image->topRow, mouth))
                    shape.tail = TailPolygon(text, mouth);
            }
            plan.panels[p].balloons.push_back(std::move(shape));
            RemoveCoveredHitAreas(plan.hitAreas, text);
        }
    }

    for (const Panel& panel : panels)
        for (const Balloon& balloon : panel.balloons)
            for (const Glyph& glyph : balloon.glyphs)
                if (!IsHiddenGlyph(glyph))
                    plan.glyphs.push_back({glyph.x, glyph.y, glyph.ch, !glyph.linkId.empty()});
    return plan;
}

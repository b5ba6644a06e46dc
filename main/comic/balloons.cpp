#include "comic/balloons.h"

#include <algorithm>
#include <limits>

#include "frame/text.h"
#include "ghosts/surface_store.h"

namespace {

constexpr int32_t kRowHeight = 12;

// Rectangles are worked out in 64 bits: a window height given on the command line can
// be anything, and the placement multiplies sizes together.
struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

Rect ToRect(const Box& b) {
    return {SaturateToInt32(b.left), SaturateToInt32(b.top), SaturateToInt32(b.right), SaturateToInt32(b.bottom)};
}

Box ToBox(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

int64_t Trunc(double value) {
    return static_cast<int64_t>(value);
}

std::string DefaultSurface(int32_t speaker) {
    return speaker == 0 ? "0" : "10";
}

// The surface's picture size, or null when it has none to scale by.
const SurfaceImage* SizedImage(const std::string& id) {
    auto it = surfaceImages.find(id);
    if (it == surfaceImages.end() || it->second.width <= 0 || it->second.height <= 0)
        return nullptr;
    return &it->second;
}

void DropToFloor(Box& r, int64_t floor) {
    if (r.bottom < floor) {
        r.top += floor - r.bottom;
        r.bottom = floor;
    }
}

void SetX(Box& r, int64_t left, int64_t width) {
    r.left = left;
    r.right = left + width;
}

// Balloon text rectangles for one panel, balloon 0 first.
std::vector<Box> BalloonBoxes(const ScriptLineList& lines, const Panel& panel) {
    const Box p = ToBox(panel.rect);
    const int64_t pw = p.right - p.left;
    const int64_t ph = p.bottom - p.top;
    const int32_t wrap = SaturateToInt32(2 * pw / 3);
    std::vector<Box> boxes;
    std::vector<int64_t> bw, bh;
    for (const Balloon& balloon : panel.balloons) {
        Rect size = MeasureTextBlock(balloon.text, wrap);
        bw.push_back(size.right);
        bh.push_back(size.bottom);
    }
    const size_t count = panel.balloons.size();
    auto coin = [] { return static_cast<int32_t>(RandomUnit() * 2) != 0; };
    std::vector<std::pair<int64_t, int64_t>> corners;
    if (pw < ph) {
        if (count == 1) {
            int64_t y = coin() ? p.top + 12 : p.top + (4 * ph) / 5 - bh[0] / 2;
            corners.push_back({p.left + pw / 2 - bw[0] / 2, y});
        } else if (count == 2) {
            corners.push_back({p.left + pw / 2 - bw[0] / 2, p.top + 12});
            corners.push_back({p.left + pw / 2 - bw[1] / 2, p.top + (4 * ph) / 5 - bh[1] / 2});
        }
    } else {
        if (count == 1) {
            int64_t x = coin() ? p.left + pw / 5 - bw[0] / 2 : p.left + (4 * pw) / 5 - bw[0] / 2;
            corners.push_back({x, p.top + ph / 4 - bh[0] / 2});
        } else if (count == 2) {
            // The sakura speaks low on the left, the kero answers high on the right.
            bool dialogue = lines[panel.lineIndices[0]].speaker == 0 && lines[panel.lineIndices[1]].speaker == 1;
            int64_t y0 = dialogue ? p.top + (4 * ph) / 5 - bh[0] / 2 : p.top + ph / 5 - bh[0] / 2;
            int64_t y1 = dialogue ? p.top + ph / 5 - bh[1] / 2 : p.top + (4 * ph) / 5 - bh[1] / 2;
            corners.push_back({p.left + pw / 5 - bw[0] / 2, y0});
            corners.push_back({p.left + (4 * pw) / 5 - bw[1] / 2, y1});
        }
    }
    for (size_t i = 0; i < corners.size(); ++i) {
        Box b{corners[i].first, corners[i].second, corners[i].first + bw[i], corners[i].second + bh[i]};
        // Moved, never resized, to stay inside the panel.
        if (b.left < p.left) {
            b.right += p.left - b.left;
            b.left = p.left;
        } else if (b.right + 6 > p.right) {
            b.left -= b.right - (p.right - 12);
            b.right = p.right - 12;
        }
        if (b.top < p.top) {
            b.bottom += p.top - b.top;
            b.top = p.top;
        } else if (b.bottom + 12 > p.bottom) {
            b.top -= b.bottom - (p.bottom - 12);
            b.bottom = p.bottom - 12;
        }
        boxes.push_back(b);
    }
    return boxes;
}

// The character close-ups of one panel: the first line's speaker, and the second line's
// when someone else speaks it, scaled by the first picture.
std::vector<Box> CharacterBoxes(const ScriptLineList& lines, const Panel& panel) {
    std::vector<Box> boxes;
    if (panel.lineIndices.empty() || panel.balloonRects.size() != panel.lineIndices.size())
        return boxes;
    const ScriptLine& first = lines[panel.lineIndices[0]];
    const SurfaceImage* image0 = SizedImage(ResolveSurface(first).imageId);
    if (!image0)
        return boxes;  // nothing to scale by: the panel shows no character
    const Box p = ToBox(panel.rect);
    const int64_t pw = p.right - p.left;
    const int64_t ph = p.bottom - p.top;
    const int64_t iw0 = image0->width, ih0 = image0->height, r0 = image0->topRow;
    const int64_t t0 = ph * r0 / ih0;
    const bool two = panel.lineIndices.size() == 2;
    const bool differ = two && lines[panel.lineIndices[1]].speaker != first.speaker;
    const Box b0 = ToBox(panel.balloonRects[0]);
    const int64_t cB0 = (b0.top + b0.bottom) / 2;
    const bool balloon0High = b0.top + b0.bottom < p.top + p.bottom;

    int64_t h;
    if (ih0 > ph) {
        h = ph + Trunc(RandomUnit() * static_cast<double>(ih0 - ph));
    } else {
        if (pw < ph)
            h = ph + Trunc(RandomUnit() * static_cast<double>(ph));
        else
            h = ih0 + Trunc(RandomUnit() * static_cast<double>(2 * ph - ih0));
        h = std::min(h, 4 * ih0);
    }
    const int64_t cw = iw0 * h / ih0;

    Box r0box;
    if (pw < ph) {
        if (!two) {
            r0box.top = p.top - t0;
            r0box.bottom = h + p.top - t0;
            if (balloon0High) {
                r0box.top = cB0 - r0box.bottom * r0 / ih0;
                r0box.bottom = r0box.top + h;
            }
            SetX(r0box, p.left + pw / 2 - cw / 2, cw);
        } else if (differ) {
            r0box.top = cB0;
            r0box.bottom = cB0 + h;
            if (balloon0High) {
                r0box.top = cB0 - r0;
                r0box.bottom = r0box.top + h;
            }
            SetX(r0box, p.left + pw / 4 - cw / 2, cw);
        } else {
            r0box.top = cB0;
            r0box.bottom = cB0 + h;
            SetX(r0box, p.left + pw / 2 - cw / 2, cw);
        }
        DropToFloor(r0box, p.bottom);
    } else {
        r0box.top = p.top - t0;
        r0box.bottom = h + p.top - t0;
        DropToFloor(r0box, p.bottom);
        if (!two) {
            bool roomRight = b0.left - p.left < p.right - b0.right;
            SetX(r0box, roomRight ? p.left + (3 * pw) / 4 - cw / 2 : p.left + pw / 4 - cw / 2, cw);
        } else if (differ) {
            if (balloon0High) {
                int64_t height = r0box.bottom - r0box.top;
                r0box.top = cB0 - t0;
                r0box.bottom = r0box.top + height;
                DropToFloor(r0box, p.bottom);
            }
            SetX(r0box, p.left + pw / 4 - cw / 2, cw);
        } else {
            SetX(r0box, p.left + pw / 2 - cw / 2, cw);
        }
    }
    boxes.push_back(r0box);

    if (!differ)
        return boxes;
    const SurfaceImage* image1 = SizedImage(ResolveSurface(lines[panel.lineIndices[1]]).imageId);
    if (!image1)
        return boxes;
    const int64_t iw1 = image1->width, ih1 = image1->height, r1 = image1->topRow;
    const int64_t hh = r0box.bottom - r0box.top;
    const int64_t w1 = iw1 * hh / ih0;
    const int64_t h1 = hh * ih1 / ih0;
    Box r1box;
    if (pw < ph) {
        r1box.top = p.top;
        r1box.bottom = p.top + h1;
    } else {
        const Box b1 = ToBox(panel.balloonRects[1]);
        const int64_t t1 = r1 * ph / ih1;
        r1box.top = p.top - t1;
        r1box.bottom = h1 + p.top - t1;
        if (b1.top + b1.bottom < p.top + p.bottom) {
            r1box.top = (b1.top + b1.bottom) / 2 - t1;
            r1box.bottom = r1box.top + h1;
        }
    }
    DropToFloor(r1box, p.bottom);
    SetX(r1box, p.left + (3 * pw) / 4 - w1 / 2, w1);
    const int64_t centre0 = (r0box.left + r0box.right) / 2;
    if (r1box.left < centre0)
        SetX(r1box, centre0, w1);
    boxes.push_back(r1box);
    return boxes;
}

}  // namespace

ResolvedSurface ResolveSurface(const ScriptLine& line) {
    ResolvedSurface resolved;
    const std::string& s = line.surfaceId;
    auto collisions = surfaceCollisions.find(s);
    if (collisions != surfaceCollisions.end() && !collisions->second.empty())
        resolved.collisionKey = s;
    auto elements = surfaceElements.find(s);
    if (elements != surfaceElements.end() && !elements->second.empty()) {
        resolved.elementsKey = s;
        resolved.imageId = elements->second.front().surfaceId;
        if (surfaceImages.count(resolved.imageId) == 0) {
            // The base overlay has no picture to size the character by: show the
            // speaker's default surface instead, without the overlays meant for another base.
            resolved.elementsKey.clear();
            resolved.imageId = DefaultSurface(line.speaker);
        }
    } else {
        resolved.imageId = surfaceImages.count(s) ? s : DefaultSurface(line.speaker);
    }
    return resolved;
}

Balloon BuildBalloon(const std::string& text) {
    Balloon balloon;
    std::string link;
    // Once a search for "]" has failed, every later one would too; remember where.
    size_t noCloseFrom = std::string::npos;
    auto findClose = [&](size_t from, size_t boundary) {
        if (noCloseFrom != std::string::npos && from >= noCloseFrom)
            return std::string::npos;
        size_t close = FindSingleByteFrom(text, "]", from, boundary);
        if (close == std::string::npos)
            noCloseFrom = std::min(noCloseFrom, from);
        return close;
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 3, "\\q[") == 0) {
            size_t close = findClose(i + 3, i);
            if (close != std::string::npos) {
                link = "1" + text.substr(i + 3, close - i - 3);
                i = close + 1;
                continue;
            }
        } else if (text.compare(i, 2, "\\q") == 0) {
            link.clear();
            i += 2;
            continue;
        } else if (text.compare(i, 4, "\\_a[") == 0) {
            size_t close = findClose(i + 4, i);
            if (close != std::string::npos) {
                link = "2" + text.substr(i + 4, close - i - 4);
                i = close + 1;
                continue;
            }
        } else if (text.compare(i, 3, "\\_a") == 0) {
            link.clear();
            i += 3;
            continue;
        }
        Glyph glyph;
        bool single = IsSingleByteChar(static_cast<unsigned char>(text[i]));
        // A lead byte cut off at the end of the line stays a lone one-byte glyph.
        size_t length = single || i + 1 >= text.size() ? 1 : 2;
        glyph.ch = text.substr(i, length);
        glyph.width = length == 1 ? 6 : 12;
        glyph.linkId = link;
        balloon.text += glyph.ch;
        balloon.glyphs.push_back(std::move(glyph));
        i += length;
    }
    return balloon;
}

Rect MeasureTextBlock(const std::string& text, int32_t wrapWidth) {
    std::vector<std::string> rows = SplitText(text, "\\n");
    if (rows.empty())
        rows.emplace_back();
    int64_t width = 0;
    int64_t height = 0;
    const int64_t wrap = wrapWidth;
    for (const std::string& row : rows) {
        int64_t d = static_cast<int64_t>(row.size()) * 6;
        if (wrap > 0 && d / (wrap + 1) != 0) {
            width = wrap;
            height += (d / (wrap + 1)) * kRowHeight + kRowHeight;
        } else {
            width = std::max(width, d);
            height += kRowHeight;
        }
    }
    return {0, 0, SaturateToInt32(width), SaturateToInt32(height)};
}

void PlaceGlyphs(std::vector<Glyph>& glyphs, const Rect& rect) {
    int64_t x = rect.left;
    int64_t y = rect.top;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        Glyph& glyph = glyphs[i];
        if (glyph.ch == "\\" && i + 1 < glyphs.size() && glyphs[i + 1].ch == "n") {
            // A line break: both glyphs go off the page, so they are neither drawn nor hit.
            glyph.x = glyphs[i + 1].x = -6;
            glyph.y = glyphs[i + 1].y = -12;
            x = rect.left;
            y += kRowHeight;
            ++i;
            continue;
        }
        glyph.x = SaturateToInt32(x);
        glyph.y = SaturateToInt32(y);
        x += glyph.width;
        if (x >= rect.right) {
            x = rect.left;
            y += kRowHeight;
        }
    }
}

void PlaceBalloonsAndCharacters(const ScriptLineList& lines, PanelList& panels) {
    for (Panel& panel : panels) {
        panel.balloons.clear();
        for (int32_t index : panel.lineIndices)
            panel.balloons.push_back(BuildBalloon(lines[index].text));
    }
    for (Panel& panel : panels) {
        panel.balloonRects.clear();
        for (const Box& box : BalloonBoxes(lines, panel))
            panel.balloonRects.push_back(ToRect(box));
    }
    for (Panel& panel : panels) {
        for (size_t i = 0; i < panel.balloons.size() && i < panel.balloonRects.size(); ++i)
            PlaceGlyphs(panel.balloons[i].glyphs, panel.balloonRects[i]);
    }
    for (Panel& panel : panels) {
        panel.characterRects.clear();
        for (const Box& box : CharacterBoxes(lines, panel))
            panel.characterRects.push_back(ToRect(box));
    }
}

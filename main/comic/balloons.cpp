#include "comic/balloons.h"

#include <algorithm>
#include <limits>

#include "comic/segment.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"

namespace {

constexpr int32_t kRowHeight = 12;
// Where hidden glyphs (the two halves of a line break) are put: off the page, so they are
// neither drawn nor hit.
constexpr int32_t kHiddenX = -6;
constexpr int32_t kHiddenY = -12;

// Bytes of the character starting at `i`. A lead byte cut off at the end of the text
// stays a lone one-byte character.
size_t GlyphLength(const std::string& text, size_t i) {
    bool single = IsSingleByteChar(static_cast<unsigned char>(text[i]));
    return single || i + 1 >= text.size() ? 1 : 2;
}

Glyph MakeGlyph(std::string ch, const std::string& link) {
    Glyph glyph;
    glyph.width = ch.size() == 1 ? 6 : 12;
    glyph.ch = std::move(ch);
    glyph.linkId = link;
    return glyph;
}

// Walks a line's text as the balloon shows it: choice and anchor tags set the current
// link and are dropped, every other character becomes a glyph. Calls
// `glyph(start, length, link)` for each character in order.
template <typename OnGlyph>
void WalkLineText(const std::string& text, OnGlyph glyph) {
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
        size_t length = GlyphLength(text, i);
        glyph(i, length, link);
        i += length;
    }
}

bool IsLineBreakAt(const std::vector<Glyph>& glyphs, size_t i) {
    return glyphs[i].ch == "\\" && i + 1 < glyphs.size() && glyphs[i + 1].ch == "n";
}

struct RowWalk {
    int64_t rows = 1;
    int64_t widest = 0;
    bool wrapped = false;  // a row was ended by the width, not by a line break
};

// The one rule that measuring and placing share, so a balloon's text always fits the
// rectangle measured for it: a glyph that would end past `maxWidth` (0: no limit) starts
// the next row, unless it is the first of its row; a one-byte "\" followed by "n" ends the
// row and both are hidden. Calls `place(index, x, row)` with x relative to the row's start,
// and row -1 for hidden glyphs.
template <typename Place>
RowWalk WalkRows(const std::vector<Glyph>& glyphs, int64_t maxWidth, Place place) {
    RowWalk walk;
    int64_t x = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (IsLineBreakAt(glyphs, i)) {
            place(i, 0, -1);
            place(i + 1, 0, -1);
            ++i;
            ++walk.rows;
            x = 0;
            continue;
        }
        const int64_t width = glyphs[i].width;
        if (maxWidth > 0 && x > 0 && x + width > maxWidth) {
            ++walk.rows;
            walk.wrapped = true;
            x = 0;
        }
        place(i, x, walk.rows - 1);
        x += width;
        walk.widest = std::max(walk.widest, x);
    }
    return walk;
}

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
    const SurfaceImage* surface = FindSurface(id);
    if (!surface || surface->width <= 0 || surface->height <= 0)
        return nullptr;
    return surface;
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
        Rect size = MeasureGlyphs(balloon.glyphs, wrap);
        // Too tall for the panel at two thirds of its width: a balloon as wide as the
        // panel needs fewer rows, and still fits where the narrow one could not.
        if (size.bottom > ph)
            size = MeasureGlyphs(balloon.glyphs, SaturateToInt32(pw));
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
        // Moved, never resized, to stay inside the panel, with a margin at the right and
        // the bottom where there is room for one. A balloon too big for the margin is
        // moved back to the left or top edge, so its text never runs into the next panel
        // when it fits at all.
        auto shift = [](int64_t& from, int64_t& to, int64_t by) {
            from += by;
            to += by;
        };
        if (b.left < p.left)
            shift(b.left, b.right, p.left - b.left);
        else if (b.right + 6 > p.right)
            shift(b.left, b.right, p.right - 12 - b.right);
        if (b.left < p.left)
            shift(b.left, b.right, p.left - b.left);
        if (b.top < p.top)
            shift(b.top, b.bottom, p.top - b.top);
        else if (b.bottom + 12 > p.bottom)
            shift(b.top, b.bottom, p.bottom - 12 - b.bottom);
        if (b.top < p.top)
            shift(b.top, b.bottom, p.top - b.top);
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
        if (!HasSurface(resolved.imageId)) {
            // The base overlay has no picture to size the character by: show the
            // speaker's default surface instead, without the overlays meant for another base.
            resolved.elementsKey.clear();
            resolved.imageId = DefaultSurface(line.speaker);
        }
    } else {
        resolved.imageId = HasSurface(s) ? s : DefaultSurface(line.speaker);
    }
    return resolved;
}

Balloon BuildBalloon(const std::string& text) {
    Balloon balloon;
    WalkLineText(text, [&](size_t start, size_t length, const std::string& link) {
        balloon.glyphs.push_back(MakeGlyph(text.substr(start, length), link));
        balloon.text.append(text, start, length);
    });
    return balloon;
}

Rect MeasureGlyphs(const std::vector<Glyph>& glyphs, int32_t wrapWidth) {
    RowWalk walk = WalkRows(glyphs, wrapWidth, [](size_t, int64_t, int64_t) {});
    int64_t width = walk.wrapped ? std::max<int64_t>(walk.widest, wrapWidth) : walk.widest;
    return {0, 0, SaturateToInt32(width), SaturateToInt32(walk.rows * kRowHeight)};
}

Rect MeasureTextBlock(const std::string& text, int32_t wrapWidth) {
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < text.size();) {
        size_t length = GlyphLength(text, i);
        glyphs.push_back(MakeGlyph(text.substr(i, length), std::string()));
        i += length;
    }
    return MeasureGlyphs(glyphs, wrapWidth);
}

void PlaceGlyphs(std::vector<Glyph>& glyphs, const Rect& rect) {
    const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
    WalkRows(glyphs, std::max<int64_t>(width, 1), [&](size_t i, int64_t x, int64_t row) {
        Glyph& glyph = glyphs[i];
        if (row < 0) {
            glyph.x = kHiddenX;
            glyph.y = kHiddenY;
            return;
        }
        glyph.x = SaturateToInt32(rect.left + x);
        glyph.y = SaturateToInt32(rect.top + row * kRowHeight);
    });
}

bool IsHiddenGlyph(const Glyph& glyph) {
    return glyph.x == kHiddenX && glyph.y == kHiddenY;
}

bool SplitLineText(const std::string& text, size_t glyphIndex, std::string& head, std::string& tail) {
    struct Piece {
        size_t start, length;
        std::string link;
    };
    std::vector<Piece> pieces;
    WalkLineText(text, [&](size_t start, size_t length, const std::string& link) {
        pieces.push_back({start, length, link});
    });
    auto isBreakAt = [&](size_t i) {
        return i + 1 < pieces.size() && pieces[i].length == 1 && text[pieces[i].start] == '\\' &&
               pieces[i + 1].length == 1 && text[pieces[i + 1].start] == 'n';
    };
    // Line breaks at the cut belong to neither half.
    size_t first = glyphIndex;
    while (first < pieces.size() && isBreakAt(first))
        first += 2;
    size_t last = glyphIndex;
    while (last >= 2 && isBreakAt(last - 2))
        last -= 2;
    if (last == 0 || first >= pieces.size())
        return false;
    head = text.substr(0, pieces[last - 1].start + pieces[last - 1].length);
    // The rest of a choice or an anchor stays a link on the next page.
    const std::string& link = pieces[first].link;
    tail.clear();
    if (!link.empty())
        tail = (link[0] == '1' ? "\\q[" : "\\_a[") + link.substr(1) + "]";
    tail += text.substr(pieces[first].start);
    return true;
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

namespace {

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool GlyphsInside(const Balloon& balloon, const Rect& rect) {
    for (const Glyph& glyph : balloon.glyphs) {
        if (IsHiddenGlyph(glyph))
            continue;
        Rect cell{glyph.x, glyph.y, SaturateToInt32(static_cast<int64_t>(glyph.x) + glyph.width),
                  SaturateToInt32(static_cast<int64_t>(glyph.y) + kRowHeight)};
        if (!Inside(cell, rect))
            return false;
    }
    return true;
}

}  // namespace

int32_t FirstMisfittingLine(const PanelList& panels) {
    for (const Panel& panel : panels) {
        const size_t count = std::min({panel.balloonRects.size(), panel.balloons.size(), panel.lineIndices.size()});
        for (size_t i = 0; i < count; ++i) {
            const Rect& text = panel.balloonRects[i];
            bool fits = Inside(text, panel.rect) && GlyphsInside(panel.balloons[i], text);
            if (fits && i > 0)
                fits = !Overlap(text, panel.balloonRects[0]);
            if (!fits)
                return panel.lineIndices[i];
        }
    }
    return -1;
}

bool CarryOverflowToNextLine(ScriptLineList& lines, const Panel& panel) {
    if (panel.lineIndices.size() != 1 || panel.balloons.empty() || lines.empty())
        return false;
    const int64_t pw = static_cast<int64_t>(panel.rect.right) - panel.rect.left;
    const int64_t rows = (static_cast<int64_t>(panel.rect.bottom) - panel.rect.top) / kRowHeight;
    if (pw <= 0 || rows <= 0)
        return false;
    size_t cut = std::string::npos;
    WalkRows(panel.balloons[0].glyphs, pw, [&](size_t i, int64_t, int64_t row) {
        if (row >= rows && cut == std::string::npos)
            cut = i;
    });
    const size_t index = static_cast<size_t>(panel.lineIndices[0]);
    std::string head, tail;
    if (cut == std::string::npos || index >= lines.size() || !SplitLineText(lines[index].text, cut, head, tail))
        return false;
    ScriptLine rest = lines[index];
    rest.text = std::move(tail);
    rest.pageBreak = true;
    ScoreLine(rest);
    lines[index].text = std::move(head);
    ScoreLine(lines[index]);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(rest));
    return true;
}

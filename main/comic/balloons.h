// The second half of a page's layout: each line of a panel becomes a speech balloon of
// glyphs with their links and positions, and the speakers' surfaces are scaled and placed
// so that the panel crops them like a close-up.
#pragma once

#include <string>
#include <vector>

#include "comic/comic_model.h"

// Which picture a line shows and where its overlays and hit areas are found.
struct ResolvedSurface {
    std::string imageId;
    std::string elementsKey;   // empty when the surface has no overlays
    std::string collisionKey;  // empty when the surface has no hit areas
};

// Reads the surface store. A surface without an image, or whose first overlay names a
// surface without an image, falls back to the speaker's default surface, "0" or "10".
ResolvedSurface ResolveSurface(const ScriptLine& line);

// A line's characters as glyphs, with choice and anchor links; link tags are dropped.
Balloon BuildBalloon(const std::string& lineText);

// The size of a text in the balloon font, rows split at "\n" and wrapped at wrapWidth
// pixels (0 never wraps), as {0, 0, width, height}.
Rect MeasureTextBlock(const std::string& text, int32_t wrapWidth);

// Gives every glyph its position in `rect`, row by row; line breaks are hidden.
void PlaceGlyphs(std::vector<Glyph>& glyphs, const Rect& rect);

// Balloons, balloon rectangles, glyph positions and character rectangles of every panel
// whose rect is already set.
void PlaceBalloonsAndCharacters(const ScriptLineList& lines, PanelList& panels);

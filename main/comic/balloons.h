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

// The size of a balloon's glyphs in the balloon font, as {0, 0, width, height}: rows end
// at a line break ("\" then "n") and before a glyph that would pass wrapWidth pixels (0
// never wraps); the width is wrapWidth once a row has wrapped. PlaceGlyphs into a
// rectangle of that size puts every glyph inside it.
Rect MeasureGlyphs(const std::vector<Glyph>& glyphs, int32_t wrapWidth);
// The same for a plain text (no link tags), one glyph per character.
Rect MeasureTextBlock(const std::string& text, int32_t wrapWidth);

// Gives every glyph its position in `rect`, row by row, by the rule MeasureGlyphs
// measures with; line breaks are hidden off the page.
void PlaceGlyphs(std::vector<Glyph>& glyphs, const Rect& rect);
// Whether PlaceGlyphs hid the glyph (half of a line break).
bool IsHiddenGlyph(const Glyph& glyph);

// Cuts a line's text before its glyph `glyphIndex` (counted as BuildBalloon counts them),
// dropping line breaks at the cut; a link open at the cut is opened again at the start of
// the tail. False when either half would be empty.
bool SplitLineText(const std::string& text, size_t glyphIndex, std::string& head, std::string& tail);

// Balloons, balloon rectangles, glyph positions and character rectangles of every panel
// whose rect is already set.
void PlaceBalloonsAndCharacters(const ScriptLineList& lines, PanelList& panels);

// The first line (an index into the line list) whose balloon does not fit: its text
// rectangle leaves the panel, a glyph leaves the text rectangle, or a second balloon's
// text covers the first one's. -1 when every balloon of the page fits.
int32_t FirstMisfittingLine(const PanelList& panels);

// For a panel showing one line that does not fit even alone: the rows that fit the panel
// stay in the line, and the rest becomes a new line right after it that begins the next
// page. False when nothing can be split off.
bool CarryOverflowToNextLine(ScriptLineList& lines, const Panel& panel);

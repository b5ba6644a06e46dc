// Lays out the panels of one page: a layout pattern, split positions that lean towards
// the panels with more to show, one panel that may be enlarged past the margins, pixel
// rectangles and background effects; then balloons, glyphs and characters.
#pragma once

#include <string>
#include <vector>

#include "comic/comic_model.h"

// A panel in the unit square of the page's content area.
struct FractionRect {
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
};

// The pattern drawn for the page and the one left after shuffling its tiers.
struct LayoutTrace {
    std::string drawnPattern;
    std::string pattern;
};

// The layout patterns for a page of `panelCount` panels (1-9), each equally likely.
const std::vector<std::string>& LayoutPatterns(size_t panelCount);

// Whether `pattern` (after shuffling) has a geometry for `panelCount` panels.
bool HasGeometry(const std::string& pattern, size_t panelCount);

// The fractional panel rectangles of `pattern` for panels with these scores, with a
// 0.02 gutter between neighbours. Draws one random number per split. Empty when the
// pattern has no geometry for that many panels.
std::vector<FractionRect> SplitContentArea(const std::string& pattern, const std::vector<int32_t>& scores);

// Fills every panel's rect, framed flag and effect, then its balloons, glyphs and
// character rectangles. The page is `windowHeight` high and three quarters as wide.
void LayoutPage(const ScriptLineList& lines, PanelList& panels, int32_t windowHeight, LayoutTrace* trace = nullptr);

// Groups and lays out the page at the front of `lines` (GroupPanels, then LayoutPage),
// making sure every balloon's text stays readable inside its own panel: when a balloon
// does not fit, the page ends before its line and is laid out again, and a line that does
// not fit even a page of its own continues on the next page.
void LayOutNextPage(ScriptLineList& lines, PanelList& panels, int32_t windowHeight, LayoutTrace* trace = nullptr);

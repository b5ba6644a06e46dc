// The comic's records: a talk cut into lines, the panels of the page on screen, and the
// balloons and glyphs inside them. Segmentation owns the two lists; layout fills in the
// panels' geometry; page drawing and hit testing read them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "frame/geometry.h"

struct ScriptLine {
    int32_t speaker = 0;    // 0 sakura, 1 kero, anything else possible
    std::string surfaceId;  // surface in force for the speaker, may be empty
    std::string text;       // may still hold "\n", choices and anchors
    int32_t score = 0;
    int32_t mergeChance = 0;  // percent chance of sharing the previous line's panel
    bool pageBreak = false;   // this line begins a new page
};

struct Glyph {
    std::string ch;     // one byte, or two for a double-byte character
    int32_t width = 0;  // 6 or 12 pixels
    int32_t x = 0;      // top-left in page pixels; (-6, -12) hides a line-break glyph
    int32_t y = 0;
    std::string linkId;  // "1" + choice id, "2" + anchor id, or empty
};

struct Balloon {
    std::vector<Glyph> glyphs;
    std::string text;  // the line's characters without link tags, for measuring
};

struct Panel {
    std::vector<int32_t> lineIndices;  // one or two indices into the line list
    std::vector<Rect> balloonRects;    // text area of each balloon
    std::vector<Rect> characterRects;  // where the character images are drawn
    std::vector<Balloon> balloons;     // one per line
    int32_t score = 0;
    Rect rect;
    bool framed = true;  // false for the one panel enlarged past the page margins
    int32_t effect = 0;  // background effect 0-5
};

// A deque, so removing a shown page from the front stays cheap for long talks.
using ScriptLineList = std::deque<ScriptLine>;
using PanelList = std::vector<Panel>;

extern ScriptLineList scriptLines;  // lines of the current talk not shown yet
extern PanelList pagePanels;        // panels of the page on screen

// What one page and one panel can hold.
constexpr int32_t kMaxPageLines = 18;
constexpr int32_t kMaxPagePanels = 9;
constexpr int32_t kMaxPanelLines = 2;

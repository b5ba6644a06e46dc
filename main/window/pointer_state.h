// What the mouse is doing on the page, as painting needs to know it.
#pragma once

#include <string>

// The link id of the glyph pressed last ("1" + choice or "2" + anchor); its glyphs are
// tinted until the next left press. Empty when none is.
extern std::string pressedLinkId;

// The mouse and the keys on the page: hit tests, the press states of the frame controls,
// and what each press, move, release, wheel turn and key release does.
#pragma once

#include <cstdint>
#include <string>

#include "comic/page_plan.h"

// The link id of the glyph pressed last ("1" + choice or "2" + anchor); its glyphs are
// tinted until the next left press. Empty when none is.
extern std::string pressedLinkId;
// Tick count of the previous left release (0 at start), for double clicks.
extern uint32_t lastClickTime;
// Moves over hit areas counted towards the next OnMouseMove (every third).
extern int32_t hitAreaMoveCount;

void ResetPointerState();

// Hit tests in window coordinates.
bool OnMenuButton(int32_t x, int32_t y);
bool OnCloseButton(int32_t x, int32_t y);
bool OnRightBar(int32_t x);
// The link id of the first linked glyph of the page whose cell (one pixel larger on the
// right and bottom) holds the point; empty when none does.
std::string LinkAt(int32_t x, int32_t y);
// The first of the page's hit areas strictly holding the point, or null.
const HitArea* HitAreaAt(int32_t x, int32_t y);
// The name the ghost is told for a released key, or null for a key it is not told of.
const char* KeyName(int32_t virtualKey);

// What the window procedure hands over; positions are window coordinates.
void HandleLeftPress(int32_t x, int32_t y);
void HandlePointerMove(int32_t x, int32_t y);
void HandleLeftRelease();
// `delta` is the wheel's signed turn (120 a notch); `x`, `y` where the pointer is.
void HandleWheel(int32_t x, int32_t y, int32_t delta);
void HandleKeyUp(int32_t virtualKey);

// The cover card: the page a ghost's boot shows, and the retake command before any talk.
#pragma once

#include <cstdint>

#include "frame/geometry.h"

// Draws the card for the running ghost into the hidden page and turns to it.
void DrawCoverCard();

// The pure pieces.

// A card colour, 0x00BBGGRR: one or two strong channels (128-191), the others weak
// (0-63), drawn from the shared generator in a fixed order.
uint32_t RandomCardColour();
// Where a cover picture of `width` x `height` goes in the square `square`: as large as
// fits, keeping its proportions, centred.
Rect FitInSquare(int32_t width, int32_t height, const Rect& square);
// k/176 of the window height, truncated: the card's unit.
int32_t CardUnit(int32_t windowHeight, int32_t k);

// Which page bitmap is on screen and how the page turn runs.
#pragma once

#include <cstdint>

// Entry pageIndex of the two page bitmaps is the previous page; the other one is on
// screen. A drawer of a new page draws into entry pageIndex and then flips it.
extern int pageIndex;
// 0: the previous page is squeezed to the left over the new one; 1: the new page is
// stretched out from the left over the previous one.
extern uint8_t turnDirection;
extern bool firstPaintPending;

void ResetPaintState();

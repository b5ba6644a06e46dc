// The thin layer under page composition: puts a planned page on screen.
#pragma once

#include <cstdint>

#include "comic/page_plan.h"

// Draws the plan into the hidden page bitmap and makes it the current page, saves it
// when logging is on, repaints the window, starts the page turn in `turnDirection` and
// plays the page sound.
void ShowPage(const PagePlan& plan, uint8_t turnDirection);

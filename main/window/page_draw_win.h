// The page executor: draws a page plan into a device context, exactly as planned. The
// window's pages, the saved page images and the command-line renderer all go through it.
#pragma once

#include <windows.h>

#include "comic/page_plan.h"

// Draws the plan onto what the device context holds (the caller has filled it white).
// Every GDI object it creates is released before it returns.
void DrawPagePlan(HDC dc, const PagePlan& plan);

// A whole page, as every page bitmap is drawn: the context set to a transparent
// background mode and a white background colour, the plan's page filled white, the plan.
void DrawWholePage(HDC dc, const PagePlan& plan);

// The balloon font: "ＭＳ ゴシック" 12 x 6, normal weight, Shift_JIS, underlined for links.
HFONT CreateBalloonFont(bool underline);

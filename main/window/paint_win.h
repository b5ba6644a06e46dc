// Painting the main window, and the two page bitmaps pages are drawn into.
#pragma once

#include <windows.h>

#include "window/page_state.h"

// The memory DC holding page bitmap `index` (0 or 1) from the first paint on; null before
// it. Entry pageIndex is the previous page, the other one is on screen.
HDC PageDc(int index);

// WM_PAINT. The first call creates the page bitmaps and boots the first ghost.
void PaintWindow();
// Everything the window shows, drawn through one off-screen buffer and copied onto `dc`
// in one step: the page or the page turn, the edges and buttons, the more-pages arrow, the
// pressed link, the collision view and the border. Needs the first paint's bitmaps.
void DrawWindowContents(HDC dc);
// Releases the page bitmaps and what painting keeps between paints.
void DeletePageBitmaps();

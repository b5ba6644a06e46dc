// Painting the main window, and the two page bitmaps pages are drawn into.
#pragma once

#include <windows.h>

#include <cstdint>

// Entry pageIndex is the previous page; the other one is on screen.
extern HBITMAP pageBitmaps[2];
extern int pageIndex;
extern uint8_t turnDirection;
extern bool firstPaintPending;

inline HBITMAP CurrentPageBitmap() {
    return pageBitmaps[1 - pageIndex];
}

// WM_PAINT. The first call creates the page bitmaps and boots the first ghost.
void PaintWindow();
void DeletePageBitmaps();
void ResetPaintState();

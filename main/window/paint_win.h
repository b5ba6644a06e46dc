// Painting the main window, and the two page bitmaps pages are drawn into.
#pragma once

#include <windows.h>

#include "window/page_state.h"

extern HBITMAP pageBitmaps[2];

inline HBITMAP CurrentPageBitmap() {
    return pageBitmaps[1 - pageIndex];
}
inline HBITMAP PreviousPageBitmap() {
    return pageBitmaps[pageIndex];
}

// WM_PAINT. The first call creates the page bitmaps and boots the first ghost.
void PaintWindow();
// Releases the page bitmaps and what painting keeps between paints.
void DeletePageBitmaps();

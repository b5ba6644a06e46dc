// The image library's operations on device contexts.
#pragma once

#include <windows.h>

#include "images/images.h"

// Copies the source rectangle of the picture (y = 0 the top row) stretched into the
// destination rectangle, combined with the raster operation, in the given stretch mode.
void DrawImage(HDC dc,
               int32_t x,
               int32_t y,
               int32_t width,
               int32_t height,
               ImageHandle image,
               int32_t sourceX,
               int32_t sourceY,
               int32_t sourceWidth,
               int32_t sourceHeight,
               DWORD rasterOperation,
               int32_t stretchMode);

// A new picture holding that region of the device context.
ImageHandle CaptureImage(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height);

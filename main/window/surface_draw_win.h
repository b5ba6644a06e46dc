// Drawing a shell surface with its transparency onto a device context.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Stretches the surface into (x, y, width, height): the mask ANDed first clears where the
// surface is opaque (and darkens by its alpha), the picture ORed after fills it in. The
// surface is decoded here if nothing has asked for it yet; an id the store does not hold,
// or whose picture fails to decode, draws nothing.
void DrawSurface(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& surfaceId);

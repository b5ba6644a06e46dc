// Transparency of shell surfaces: the key colour of the top-left pixel, or a grey-level
// alpha file (.pna) beside the picture, turned into an AND mask drawn before the picture.
#pragma once

#include <cstdint>
#include <string>

#include "ghosts/surface_store.h"

// Writes one pixel of a picture (y = 0 the top row); ignored outside the picture.
void SetImagePixel(ImageHandle image, int32_t x, int32_t y, uint32_t colour);

// Builds entry.mask from entry.image (already loaded at 24 bits from `picturePath`),
// blacks out the picture's key-colour pixels and sets topRow, width and height. The mask
// is the alpha file (the path ending in "pna" instead of "png") as a grey picture when it
// loads and has the picture's size; otherwise a black-and-white picture of the key colour.
void BuildSurfaceMask(SurfaceImage& entry, const std::string& picturePath);

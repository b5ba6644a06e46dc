#include "window/surface_mask.h"

#include <cstring>

#include "platform/files.h"

namespace {

size_t RowStride(int32_t width) {
    return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

// Start of row y (counted from the top) in a bottom-up pixel array.
uint8_t* RowAt(const ImageLayout& layout, int32_t y) {
    size_t row = static_cast<size_t>(layout.header->biHeight - 1 - y);
    return layout.pixels + row * RowStride(layout.header->biWidth);
}

// Turns the alpha file's red levels into an inverted grey mask in place and returns the
// first row with an alpha of 128 or more (-1 when none).
int32_t ApplyAlphaLevels(const ImageLayout& mask) {
    int32_t width = mask.header->biWidth, height = mask.header->biHeight;
    int32_t topRow = -1;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = RowAt(mask, y);
        for (int32_t x = 0; x < width; ++x, p += 3) {
            uint8_t grey = static_cast<uint8_t>(255 - p[2]);
            p[0] = p[1] = p[2] = grey;
            if (grey < 128 && topRow == -1)
                topRow = y;
        }
    }
    return topRow;
}

}  // namespace

void SetImagePixel(ImageHandle image, int32_t x, int32_t y, uint32_t colour) {
    const ImageLayout* layout = GetImageLayout(image);
    if (!layout || x < 0 || y < 0 || x >= layout->header->biWidth || y >= layout->header->biHeight)
        return;
    uint8_t* p = RowAt(*layout, y) + static_cast<size_t>(x) * 3;
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

void BuildSurfaceMask(SurfaceImage& entry, const std::string& picturePath) {
    entry.topRow = -1;
    entry.mask = DuplicateImage(entry.image);
    const ImageLayout* image = GetImageLayout(entry.image);
    const ImageLayout* mask = GetImageLayout(entry.mask);
    if (!image || !mask)
        return;
    int32_t width = image->header->biWidth, height = image->header->biHeight;
    entry.width = width;
    entry.height = height;

    // Every pixel is visited once, so the rows are walked directly rather than through
    // one pixel call each: a shell of a hundred large surfaces would otherwise spend
    // longer masking than decoding.
    uint8_t key[3];
    std::memcpy(key, RowAt(*image, 0), 3);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = RowAt(*image, y);
        uint8_t* m = RowAt(*mask, y);
        for (int32_t x = 0; x < width; ++x, p += 3, m += 3) {
            if (p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) {
                p[0] = p[1] = p[2] = 0;
                m[0] = m[1] = m[2] = 0xFF;
            } else {
                m[0] = m[1] = m[2] = 0;
                if (entry.topRow == -1)
                    entry.topRow = y;
            }
        }
    }

    if (picturePath.size() < 3)
        return;
    std::string alphaPath = picturePath.substr(0, picturePath.size() - 3) + "pna";
    {
        ScopedFile probe(OpenFile(alphaPath, "rb"));
        if (!probe)
            return;
    }
    // An alpha file that is broken or drawn at another size cannot describe this picture:
    // the key-colour mask is kept, so the surface still shows instead of vanishing or
    // being cut against a mask that does not fit it.
    ImageHandle alpha = LoadImageGuarded(alphaPath);
    const ImageLayout* alphaLayout = alpha ? GetImageLayout(alpha) : nullptr;
    if (!alphaLayout || alphaLayout->header->biWidth != width || alphaLayout->header->biHeight != height) {
        if (alpha)
            FreeImage(alpha);
        return;
    }
    FreeImage(entry.mask);
    entry.mask = alpha;
    entry.topRow = ApplyAlphaLevels(*alphaLayout);
}

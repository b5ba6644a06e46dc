#include "window/surface_mask.h"

#include <cstring>

#include "platform/files.h"

namespace {

// Start of row y (counted from the top) in a bottom-up pixel array.
uint8_t* RowAt(const ImageLayout& layout, int32_t y) {
    const ImageInfoHeader& header = *layout.header;
    size_t stride = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    return layout.pixels + static_cast<size_t>(header.biHeight - 1 - y) * stride;
}

// Turns the alpha file's levels into an inverted grey mask in place and returns the
// first row with an alpha of 128 or more (-1 when none).
int32_t ApplyAlphaLevels(const ImageLayout& mask) {
    int32_t width = mask.header->biWidth, height = mask.header->biHeight;
    int32_t topRow = -1;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = RowAt(mask, y);
        for (int32_t x = 0; x < width; ++x) {
            p[x] = static_cast<uint8_t>(255 - p[x]);
            if (p[x] < 128 && topRow == -1)
                topRow = y;
        }
    }
    return topRow;
}

// The alpha file beside the picture as a grey picture of the picture's size, or 0. An
// alpha file that is broken or drawn at another size cannot describe the picture: the
// key-colour mask stands then, so the surface still shows instead of vanishing or being
// cut against a mask that does not fit it. Its levels are the red components of the
// file's pixels.
ImageHandle LoadAlphaFile(const std::string& picturePath, int32_t width, int32_t height) {
    if (picturePath.size() < 3)
        return 0;
    std::string alphaPath = picturePath.substr(0, picturePath.size() - 3) + "pna";
    {
        ScopedFile probe(OpenFile(alphaPath, "rb"));
        if (!probe)
            return 0;
    }
    ClearImageError();
    ImageHandle alpha = LoadGreyImageFile(alphaPath);
    const ImageLayout* layout = alpha && GetImageError() == 0 ? GetImageLayout(alpha) : nullptr;
    if (!layout || layout->header->biWidth != width || layout->header->biHeight != height) {
        if (alpha)
            FreeImage(alpha);
        return 0;
    }
    return alpha;
}

}  // namespace

void SetImagePixel(ImageHandle image, int32_t x, int32_t y, uint32_t colour) {
    PutImagePixel(image, x, y, colour);
}

void BuildSurfaceMask(SurfaceImage& entry, const std::string& picturePath) {
    entry.topRow = -1;
    const ImageLayout* image = GetImageLayout(entry.image);
    if (!image)
        return;
    int32_t width = image->header->biWidth, height = image->header->biHeight;
    entry.width = width;
    entry.height = height;
    // The alpha file, when there is a usable one, is the mask; otherwise the key colour
    // makes one of black and white, which is all it holds (1 bit a pixel).
    ImageHandle alpha = LoadAlphaFile(picturePath, width, height);
    entry.mask = alpha ? alpha : CreateBlackWhiteImage(width, height);
    const ImageLayout* mask = GetImageLayout(entry.mask);
    if (!mask)
        return;

    // Every pixel is visited once, so the rows are walked directly rather than through
    // one pixel call each: a shell of a hundred large surfaces would otherwise spend
    // longer masking than decoding. The picture's key-colour pixels turn black either way.
    uint8_t key[3];
    std::memcpy(key, RowAt(*image, 0), 3);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = RowAt(*image, y);
        uint8_t* m = RowAt(*mask, y);  // made white: opaque pixels are cleared
        for (int32_t x = 0; x < width; ++x, p += 3) {
            if (p[0] == key[0] && p[1] == key[1] && p[2] == key[2]) {
                p[0] = p[1] = p[2] = 0;
            } else if (!alpha) {
                m[x >> 3] = static_cast<uint8_t>(m[x >> 3] & ~(0x80u >> (x & 7)));
                if (entry.topRow == -1)
                    entry.topRow = y;
            }
        }
    }
    if (alpha)
        entry.topRow = ApplyAlphaLevels(*mask);
}

// Encoders for the file formats that windres embeds: palette BMP and ICO.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A picture drawn with a fixed palette, one index per pixel, rows top to bottom.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<uint8_t> pixels;

    IndexedImage(int w, int h, std::vector<Rgb> colours, uint8_t fill = 0);
    void Set(int x, int y, uint8_t index);
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    Rgb ColourAt(int x, int y) const { return palette[At(x, y)]; }
};

// A straight-alpha RGBA picture, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// A bottom-up BMP file of 4 or 8 bits per pixel with a full palette (16 or 256 entries;
// entries the picture does not define are black).
std::vector<uint8_t> EncodeBmp(const IndexedImage& image, int bitsPerPixel);

// An ICO file holding each picture as a 32-bit BGRA bitmap with its AND mask, so both
// alpha-aware and old icon code draw it.
std::vector<uint8_t> EncodeIco(const std::vector<RgbaImage>& images);

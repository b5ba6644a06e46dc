// A large shell for the loading benchmarks: 100 surfaces of 500 x 800 pixels, every fifth
// with a .pna alpha file, drawn like real surfaces (a flat key-colour background around a
// shaded figure) so the PNGs compress and decode like a ghost's.
#pragma once

#include <cmath>
#include <string>

#include "images/images.h"

namespace bench {

constexpr int kSurfaces = 100;
constexpr int kWidth = 500;
constexpr int kHeight = 800;

inline bool HasAlphaFile(int id) {
    return id % 5 == 0;
}

// Writes the shell's pictures into `folder` (ending with a separator); false on failure.
inline bool WriteShell(const std::string& folder) {
    for (int id = 0; id < kSurfaces; ++id) {
        ImageHandle picture = CreateImage(kWidth, kHeight);
        ImageHandle alpha = HasAlphaFile(id) ? CreateImage(kWidth, kHeight) : 0;
        if (!picture)
            return false;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // An upright ellipse as the figure, shaded and striped a little per surface.
                double dx = (x - kWidth / 2.0) / (kWidth * 0.4), dy = (y - kHeight * 0.55) / (kHeight * 0.45);
                bool inside = dx * dx + dy * dy < 1.0;
                uint32_t colour = 0x00FF00;
                if (inside) {
                    uint32_t r = static_cast<uint32_t>(120 + 100 * std::sin(x * 0.05 + id)) & 0xFF;
                    uint32_t g = static_cast<uint32_t>((y / 8 + id * 7) % 200);
                    uint32_t b = static_cast<uint32_t>(((x ^ y) & 0x1F) * 4 + 40);
                    colour = r | g << 8 | b << 16;
                }
                PutImagePixel(picture, x, y, colour);
                if (alpha) {
                    uint32_t a = inside ? (dx * dx + dy * dy > 0.9 ? 128 : 255) : 0;
                    PutImagePixel(alpha, x, y, a | a << 8 | a << 16);
                }
            }
        }
        std::string base = folder + "surface" + std::to_string(id);
        ClearImageError();
        SaveImagePng(base + ".png", picture);
        if (alpha)
            SaveImagePng(base + ".pna", alpha);
        FreeImage(picture);
        if (alpha)
            FreeImage(alpha);
        if (GetImageError() != 0)
            return false;
    }
    return true;
}

}  // namespace bench

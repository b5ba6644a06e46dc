// Surface masks are held as grey (alpha files) or black-and-white (key colour) pictures.
// On real GDI, ANDing such a mask stretched onto a page must leave exactly the pixels the
// same mask held at 24 bits leaves, at any stretch, on a window-like bitmap and on a DIB.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <vector>

#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "images/images_win.h"
#include "platform/dib_win.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "window/surface_draw_win.h"
#include "window/surface_mask.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCanvasWidth = 160, kCanvasHeight = 150;

BITMAPINFO CanvasInfo() {
    return TopDownDibInfo(kCanvasWidth, kCanvasHeight);
}

// A canvas of every colour: each pixel differs, so any pixel the AND picks wrongly shows.
struct Canvas {
    ScopedWindowDc screen{nullptr};
    ScopedMemoryDc dc{CreateCompatibleDC(screen.get())};
    ScopedBitmap bitmap;
    HGDIOBJ old = nullptr;

    explicit Canvas(bool screenLike) {
        if (screenLike) {
            bitmap.reset(CreateCompatibleBitmap(screen.get(), kCanvasWidth, kCanvasHeight));
        } else {
            BITMAPINFO info = CanvasInfo();
            void* bits = nullptr;
            bitmap.reset(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        }
        old = SelectObject(dc.get(), bitmap.get());
        std::vector<uint32_t> pattern(static_cast<size_t>(kCanvasWidth) * kCanvasHeight);
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                pattern[static_cast<size_t>(y) * kCanvasWidth + x] =
                    static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) << 16 |
                    static_cast<uint32_t>((y * 29) & 0xFF) << 8 | static_cast<uint32_t>((x ^ y) * 7 & 0xFF);
        BITMAPINFO info = CanvasInfo();
        SetDIBitsToDevice(dc.get(), 0, 0, kCanvasWidth, kCanvasHeight, 0, 0, 0, kCanvasHeight, pattern.data(), &info,
                          DIB_RGB_COLORS);
    }
    ~Canvas() { SelectObject(dc.get(), old); }

    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> pixels(static_cast<size_t>(kCanvasWidth) * kCanvasHeight);
        BITMAPINFO info = CanvasInfo();
        GdiFlush();
        GetDIBits(dc.get(), bitmap.get(), 0, kCanvasHeight, pixels.data(), &info, DIB_RGB_COLORS);
        return pixels;
    }
};

// The surface drawn as before masks were narrowed: its mask at 24 bits ANDed, then the
// picture ORed.
void DrawWith24BitMask(HDC dc, int x, int y, int width, int height, const SurfaceImage& surface) {
    ImageHandle mask = DuplicateImage(surface.mask);
    MakeImage24Bit(mask);
    ASSERT_EQ(GetImageLayout(mask)->header->biBitCount, 24);
    DrawImage(dc, x, y, width, height, mask, 0, 0, surface.width, surface.height, SRCAND, COLORONCOLOR);
    DrawImage(dc, x, y, width, height, surface.image, 0, 0, surface.width, surface.height, SRCPAINT, COLORONCOLOR);
    FreeImage(mask);
}

class NarrowMasks : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("qb_masks_" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        ReleaseSurfaces();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    // Writes a picture (and an alpha file when `alpha`) of noise around a key-colour
    // border, and puts it into the store as surface `id`, decoded.
    void AddSurface(const std::string& id, int width, int height, bool alpha) {
        ImageHandle picture = CreateImage(width, height);
        ImageHandle levels = alpha ? CreateImage(width, height) : 0;
        uint32_t seed = static_cast<uint32_t>(width * 131 + height);
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bool border = x < 2 || y < 3 || x >= width - 2 || next() % 9 == 0;
                PutImagePixel(picture, x, y, border ? 0x00FF00 : next() & 0xFFFFFF);
                if (levels) {
                    uint32_t a = (x * 255 / (width - 1) + next() % 16) & 0xFF;
                    PutImagePixel(levels, x, y, a * 0x010101u);
                }
            }
        std::string path = FromWide((folder_ / ("surface" + id + ".png")).wstring());
        SaveImagePng(path, picture);
        if (levels)
            SaveImagePng(path.substr(0, path.size() - 3) + "pna", levels);
        FreeImage(picture);
        if (levels)
            FreeImage(levels);
        SurfaceImage entry;
        entry.path = path;
        entry.image = LoadImageGuarded(path);
        ASSERT_NE(entry.image, 0u);
        BuildSurfaceMask(entry, path);
        entry.decoded = true;
        EXPECT_EQ(GetImageLayout(entry.mask)->header->biBitCount, alpha ? 8 : 1);
        surfaceImages[id] = entry;
    }
    fs::path folder_;
};

}  // namespace

TEST_F(NarrowMasks, AndTheSameAsTwentyFourBitMasksAtEveryStretch) {
    AddSurface("1", 37, 53, false);
    AddSurface("2", 41, 29, true);
    AddSurface("3", 8, 8, false);
    AddSurface("4", 64, 48, true);
    struct Placement {
        int x, y, width, height;
    } placements[] = {
        {3, 4, 0, 0},        // the picture's own size (filled in below)
        {-7, -5, 101, 131},  // enlarged by an uneven factor, partly off the canvas
        {10, 20, 15, 11},    // shrunk
        {0, 60, 150, 23},    // widened and flattened
        {120, 2, 33, 148},   // narrowed and heightened, running off the right edge
    };
    for (bool screenLike : {true, false}) {
        for (const char* id : {"1", "2", "3", "4"}) {
            const SurfaceImage& surface = *FindSurface(id);
            for (Placement p : placements) {
                if (p.width == 0) {
                    p.width = surface.width;
                    p.height = surface.height;
                }
                Canvas narrow(screenLike), wide(screenLike), untouched(screenLike);
                DrawSurface(narrow.dc.get(), p.x, p.y, p.width, p.height, id);
                DrawWith24BitMask(wide.dc.get(), p.x, p.y, p.width, p.height, surface);
                std::vector<uint32_t> got = narrow.Pixels(), want = wide.Pixels(), before = untouched.Pixels();
                size_t differing = 0, drawn = 0;
                for (size_t i = 0; i < got.size(); ++i) {
                    differing += got[i] != want[i];
                    drawn += got[i] != before[i];
                }
                std::string where = "surface " + std::string(id) + " at " + std::to_string(p.x) + "," +
                                    std::to_string(p.y) + " " + std::to_string(p.width) + "x" +
                                    std::to_string(p.height) + (screenLike ? " on a screen bitmap" : " on a DIB");
                EXPECT_EQ(differing, 0u) << where;
                EXPECT_GT(drawn, 0u) << where;
            }
        }
    }
}

// The generated backgrounds and sound effects of qbdata.
#include "backgrounds.h"
#include "png_file.h"
#include "sounds.h"

#include "images/images.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Read16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Mean ink (0 paper, 1 black) over a rectangle of a grey picture.
double Ink(const std::vector<uint8_t>& grey, int size, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += 255 - grey[static_cast<size_t>(y) * size + x];
    return sum / 255 / ((x1 - x0) * (y1 - y0));
}

// Mean absolute difference between neighbours along x (dx = 1) or along y.
double Contrast(const std::vector<uint8_t>& grey, int size, bool alongX) {
    double sum = 0;
    for (int y = 0; y + 1 < size; ++y)
        for (int x = 0; x + 1 < size; ++x)
            sum += std::abs(grey[static_cast<size_t>(y) * size + x] -
                            grey[static_cast<size_t>(y + (alongX ? 0 : 1)) * size + x + (alongX ? 1 : 0)]);
    return sum / (static_cast<double>(size - 1) * (size - 1));
}

}  // namespace

TEST(Sounds, AreShortPleasantMonoPcmFiles) {
    ASSERT_EQ(SoundNames().size(), 6u);
    for (const std::string& name : SoundNames()) {
        SCOPED_TRACE(name);
        const auto wav = SynthesizeSound(name);
        ASSERT_GE(wav.size(), 44u);
        EXPECT_EQ(std::memcmp(&wav[0], "RIFF", 4), 0);
        EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
        EXPECT_EQ(std::memcmp(&wav[8], "WAVEfmt ", 8), 0);
        EXPECT_EQ(Read32(wav, 16), 16u);
        EXPECT_EQ(Read16(wav, 20), 1);  // PCM
        EXPECT_EQ(Read16(wav, 22), 1);  // mono
        EXPECT_EQ(Read32(wav, 24), static_cast<uint32_t>(kSoundRate));
        EXPECT_EQ(Read32(wav, 28), static_cast<uint32_t>(kSoundRate * 2));
        EXPECT_EQ(Read16(wav, 32), 2);
        EXPECT_EQ(Read16(wav, 34), 16);
        EXPECT_EQ(std::memcmp(&wav[36], "data", 4), 0);
        const uint32_t dataBytes = Read32(wav, 40);
        ASSERT_EQ(dataBytes, wav.size() - 44);
        const double seconds = dataBytes / 2.0 / kSoundRate;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 1.0);
        // Audible but well clear of clipping, and ending in silence rather than a click.
        int peak = 0;
        for (size_t i = 44; i < wav.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<int16_t>(Read16(wav, i))));
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 24000);
        EXPECT_LT(std::abs(static_cast<int16_t>(Read16(wav, wav.size() - 2))), 200);
        EXPECT_EQ(wav, SynthesizeSound(name));
    }
    EXPECT_TRUE(SynthesizeSound("unknown").empty());
}

TEST(Backgrounds, AreReproducibleAndLoadThroughTheImageLibrary) {
    ASSERT_EQ(BackgroundNames().size(), 6u);
    const int size = 96;
    for (const std::string& name : BackgroundNames()) {
        SCOPED_TRACE(name);
        const auto grey = RenderBackground(name, size);
        ASSERT_EQ(grey.size(), static_cast<size_t>(size * size));
        EXPECT_EQ(grey, RenderBackground(name, size));
        const auto png = EncodeGreyPng(grey, size, size);
        const ImageHandle image = LoadImageMemory(png.data(), png.size());
        ASSERT_NE(image, 0u);
        EXPECT_EQ(GetImageLayout(image)->header->biWidth, size);
        EXPECT_EQ(GetImageLayout(image)->header->biHeight, size);
        const uint8_t g = grey[size * 10 + 20];
        EXPECT_EQ(GetImagePixel(image, 20, 10), static_cast<uint32_t>(g | g << 8 | g << 16));
        FreeImage(image);
    }
    EXPECT_TRUE(RenderBackground("unknown", size).empty());
}

// Each effect has the shape its name promises, checked on coarse statistics so the art
// can change without the test.
TEST(Backgrounds, EachEffectHasItsShape) {
    const int n = 240;
    const auto none = RenderBackground("none", n);
    EXPECT_EQ(Ink(none, n, 0, 0, n, n), 0.0);

    for (const char* name : {"happy", "gather", "fall", "flash", "horzline"}) {
        const double ink = Ink(RenderBackground(name, n), n, 0, 0, n, n);
        EXPECT_GT(ink, 0.02) << name;  // visible
        EXPECT_LT(ink, 0.40) << name;  // light enough for characters and balloons on top
    }

    // Concentration lines and the flash leave the centre clear; the lines reach the
    // border, while the flash's rays are densest round its centre.
    const auto gather = RenderBackground("gather", n);
    EXPECT_LT(Ink(gather, n, n * 2 / 5, n * 2 / 5, n * 3 / 5, n * 3 / 5), 0.01);
    EXPECT_GT(Ink(gather, n, 0, 0, n / 10, n), 0.2);
    const auto flash = RenderBackground("flash", n);
    EXPECT_LT(Ink(flash, n, n * 9 / 20, n * 9 / 20, n * 11 / 20, n * 11 / 20), 0.01);
    EXPECT_GT(Ink(flash, n, n / 4, n * 9 / 20, n / 3, n * 11 / 20),
              2 * Ink(flash, n, 0, n * 9 / 20, n / 12, n * 11 / 20));

    // Gloom hangs from the top; speed lines run across.
    const auto fall = RenderBackground("fall", n);
    EXPECT_GT(Ink(fall, n, 0, 0, n, n / 4), 5 * Ink(fall, n, 0, n * 3 / 4, n, n));
    EXPECT_GT(Contrast(fall, n, true), 3 * Contrast(fall, n, false));
    const auto horz = RenderBackground("horzline", n);
    EXPECT_GT(Contrast(horz, n, false), 3 * Contrast(horz, n, true));

    // The happy pattern is spread over the whole picture, not bunched in one place.
    const auto happy = RenderBackground("happy", n);
    for (int q = 0; q < 4; ++q)
        EXPECT_GT(Ink(happy, n, (q % 2) * n / 2, (q / 2) * n / 2, (q % 2 + 1) * n / 2, (q / 2 + 1) * n / 2), 0.01) << q;
}

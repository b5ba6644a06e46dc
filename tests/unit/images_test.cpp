#include <gtest/gtest.h>

#include <cstring>

#include "images/codec.h"
#include "images/codec_memory.h"
#include "images/images.h"

namespace {

// PNG bytes of a small picture whose pixel (x, y) is (x, y, x + y).
std::string SamplePng(int w, int h) {
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {uint8_t(x), uint8_t(y), uint8_t(x + y)});
    return EncodePng(rgb.data(), w, h);
}

ImageHandle Load(const std::string& bytes) {
    return LoadImageMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

TEST(Images, LayoutIsBottomUp24BitWithPaddedRows) {
    ImageHandle image = Load(SamplePng(3, 2));
    ASSERT_NE(image, 0u);
    const ImageLayout* layout = GetImageLayout(image);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->header->biWidth, 3);
    EXPECT_EQ(layout->header->biHeight, 2);
    EXPECT_EQ(layout->header->biBitCount, 24);
    EXPECT_EQ(layout->header->biSizeImage, 2u * 12u);  // 9 bytes a row, padded to 12
    // The first stored row is the bottom one (y = 1); bytes are blue, green, red.
    const uint8_t* p = layout->pixels + 3 * 2;  // x = 2, y = 1
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 2);
    EXPECT_EQ(GetImagePixel(image, 2, 1), 0x030102u);  // COLORREF 0x00BBGGRR
    EXPECT_EQ(GetImagePixel(image, 1, 0), 0x010001u);
    EXPECT_EQ(GetImagePixel(image, 3, 0), 0u);  // outside
    FreeImage(image);
}

TEST(Images, DuplicateResizeAndErrors) {
    size_t live = CountLiveImages();
    ImageHandle image = Load(SamplePng(40, 20));
    ImageHandle copy = DuplicateImage(image);
    PutImagePixel(copy, 0, 0, 0xFFFFFF);
    EXPECT_NE(GetImagePixel(image, 0, 0), GetImagePixel(copy, 0, 0));

    ResizeImage(copy, -1, 10);  // keeps the proportions
    EXPECT_EQ(GetImageLayout(copy)->header->biWidth, 20);
    EXPECT_EQ(GetImageLayout(copy)->header->biHeight, 10);
    ResizeImage(image, 80, 40);
    EXPECT_EQ(GetImageLayout(image)->header->biWidth, 80);
    EXPECT_EQ(GetImagePixel(image, 79, 39), GetImagePixel(image, 78, 38));  // grown in 2 x 2 blocks

    ClearImageError();
    ResizeImage(image, 0, 0);
    EXPECT_NE(GetImageError(), 0);
    ClearImageError();
    FreeImage(image);
    FreeImage(copy);
    EXPECT_EQ(GetImageLayout(image), nullptr);  // handles are not reused
    EXPECT_NE(GetImageError(), 0);
    EXPECT_EQ(CountLiveImages(), live);
}

TEST(Images, BrokenOrAbsurdFilesFailTheGuardedLoad) {
    std::string good = SamplePng(8, 8);
    std::string huge = good;
    // Declare 100000 x 8 in the header (big-endian width at offset 16).
    huge[16] = 0;
    huge[17] = 0x01;
    huge[18] = static_cast<char>(0x86);
    huge[19] = static_cast<char>(0xA0);
    const std::string cases[] = {"", "not a picture", good.substr(0, good.size() / 2), huge};
    for (const std::string& bytes : cases) {
        ClearImageError();
        EXPECT_EQ(Load(bytes), 0u);
        EXPECT_NE(GetImageError(), 0);
    }
    EXPECT_EQ(LoadImageGuarded("/nonexistent/picture.png"), 0u);
    EXPECT_NE(GetImageError(), 0);
    EXPECT_EQ(CreateImage(kMaxImageSide + 1, 1), 0u);
}

TEST(Images, ResampleAveragesCoveredArea) {
    const uint8_t rgb[] = {0, 0, 0, 200, 100, 50, 100, 50, 0, 0, 0, 255};  // 2 x 2
    std::vector<uint8_t> one = ResampleRgb(rgb, 2, 2, 1, 1);
    EXPECT_EQ(one, (std::vector<uint8_t>{75, 38, 76}));
}

TEST(CodecMemory, LargeBlocksAreReusedAndReallocKeepsContent) {
    TrimCodecMemory();
    void* big = CodecAlloc(1 << 20);
    std::memset(big, 7, 1 << 20);
    CodecRelease(big);
    EXPECT_EQ(CodecAlloc((1 << 20) - 100), big);  // a kept block that fits is handed out again
    void* other = CodecAlloc(1 << 20);
    EXPECT_NE(other, big);
    CodecRelease(other);
    void* quarter = CodecAlloc(1 << 18);
    EXPECT_NE(quarter, other);  // not when it would waste more than half
    CodecRelease(quarter);

    auto* small = static_cast<uint8_t*>(CodecAlloc(16));
    for (int i = 0; i < 16; ++i)
        small[i] = static_cast<uint8_t>(i);
    auto* grown = static_cast<uint8_t*>(CodecRealloc(small, 1 << 19));
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(grown[i], i);
    EXPECT_EQ(CodecRealloc(grown, 100), grown);  // shrinking keeps the block
    CodecRelease(grown);
    CodecRelease(big);
    TrimCodecMemory();
}

TEST(Images, EmptyDataChunksAreSkipped) {
    std::string png = SamplePng(4, 4);
    size_t idat = png.find("IDAT") - 4;
    // A zero-length IDAT chunk (length, type, CRC of "IDAT") before the real data.
    png.insert(idat, std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12));
    ImageHandle image = Load(png);
    ASSERT_NE(image, 0u);
    EXPECT_EQ(GetImagePixel(image, 3, 2), 0x050203u);
    FreeImage(image);
}

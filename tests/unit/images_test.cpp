#include <gtest/gtest.h>

#include <cstring>

#include "images/codec.h"
#include "images/codec_memory.h"
#include "images/images.h"
#include "platform/files.h"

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

namespace {

std::string Chunk(const char* type, const std::string& data) {
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += static_cast<char>(data.size() >> shift & 0xFF);
    return chunk + type + data + std::string(4, '\0');  // the decoder does not check CRCs
}

// A picture with `extra` inserted right after its header chunk.
std::string WithChunkAfterHeader(const std::string& png, const std::string& extra) {
    const size_t afterHeader = 8 + 25;
    return png.substr(0, afterHeader) + extra + png.substr(afterHeader);
}

std::string FixtureBytes(const char* relative) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(std::string(QB_FIXTURES) + "/" + relative, bytes)) << relative;
    return bytes;
}

// A 3 x 2 picture of 24-bit BMP pixels.
std::string SampleBmp() {
    std::string bmp = "BM";
    auto put32 = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    put32(14 + 40 + 2 * 12);
    put32(0);
    put32(14 + 40);
    put32(40);
    put32(3);
    put32(2);
    bmp += std::string("\x01\0\x18\0", 4);  // one plane, 24 bits
    for (int i = 0; i < 6; ++i)
        put32(0);
    bmp += std::string(2 * 12, '\x40');
    return bmp;
}

}  // namespace

TEST(ImageHeader, TheStartOfAFileTellsTheSizeOrAsksForMore) {
    std::string rgb = SamplePng(8, 5);
    // A palette picture must be read up to its data, past any chunk before it.
    std::string palette = FixtureBytes("images/palette.png");
    std::string text = Chunk("tEXt", "Comment" + std::string(1, '\0') + std::string(7000, 'x'));
    std::string paletteLong = WithChunkAfterHeader(palette, text);
    std::string rgbLong = rgb.substr(0, rgb.size() - 12) + text + rgb.substr(rgb.size() - 12);  // before IEND
    std::string emptyFirst = rgb;  // an empty data chunk before the header: skipped
    emptyFirst.insert(8, std::string("\0\0\0\0IDAT\0\0\0\0", 12));
    struct Case {
        const char* name;
        std::string bytes;
        int32_t width, height;  // 0: unreadable
    } cases[] = {
        {"rgb", rgb, 8, 5},
        {"palette", palette, 2, 2},
        {"palette after a long text", paletteLong, 2, 2},
        {"rgb with a long text after its data", rgbLong, 8, 5},
        {"empty data chunk first", emptyFirst, 8, 5},
        {"bmp", SampleBmp(), 3, 2},
        {"cut after the header", rgb.substr(0, 40), 8, 5},
        {"not a picture", std::string(500, 'x'), 0, 0},
        {"absurd size", FixtureBytes("ghosts/ghost/alice/shell/master/surface13.png"), 0, 0},
    };
    for (const Case& c : cases) {
        const auto* data = reinterpret_cast<const uint8_t*>(c.bytes.data());
        int32_t w = 0, h = 0;
        HeaderRead whole = ReadImageHeader(data, c.bytes.size(), true, w, h);
        EXPECT_EQ(whole, c.width ? HeaderRead::kSize : HeaderRead::kUnreadable) << c.name;
        if (c.width) {
            EXPECT_EQ(w, c.width) << c.name;
            EXPECT_EQ(h, c.height) << c.name;
        }
        // Every start of the file either gives the whole file's answer or asks for more.
        for (size_t length = 0; length < c.bytes.size(); ++length) {
            int32_t pw = -1, ph = -1;
            HeaderRead part = ReadImageHeader(data, length, false, pw, ph);
            if (part == HeaderRead::kNeedMore)
                continue;
            ASSERT_EQ(part, whole) << c.name << ", first " << length << " bytes";
            if (part == HeaderRead::kSize) {
                ASSERT_TRUE(pw == w && ph == h) << c.name << ", first " << length << " bytes";
            }
        }
    }
    // What comes after the picture's data does not matter; a long chunk before it does.
    int32_t w = 0, h = 0;
    EXPECT_EQ(ReadImageHeader(reinterpret_cast<const uint8_t*>(rgbLong.data()), 4096, false, w, h), HeaderRead::kSize);
    EXPECT_EQ(ReadImageHeader(reinterpret_cast<const uint8_t*>(paletteLong.data()), 4096, false, w, h),
              HeaderRead::kNeedMore);
}

TEST(ImageHeader, FileSizeReadsAgreeWithLoading) {
    std::string dir = testing::TempDir();
    std::string palette = FixtureBytes("images/palette.png");
    struct Case {
        const char* file;
        std::string bytes;
        bool sized, loads;
    } cases[] = {
        {"header_rgb.png", SamplePng(300, 200), true, true},
        {"header_long.png", WithChunkAfterHeader(palette, Chunk("zTXt", std::string(9000, 'z'))), true, true},
        {"header_cut.png", SamplePng(300, 200).substr(0, 60), true, false},
        {"header_text.png", "not a picture", false, false},
    };
    for (const Case& c : cases) {
        std::string path = dir + c.file;
        {
            ScopedFile out(OpenFile(path, "wb"));
            ASSERT_TRUE(out);
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), out.get());
        }
        int32_t w = 0, h = 0;
        ClearImageError();
        EXPECT_EQ(ReadImageFileSize(path, w, h), c.sized) << c.file;
        EXPECT_EQ(GetImageError() == 0, c.sized) << c.file;
        ImageHandle image = LoadImageGuarded(path);
        EXPECT_EQ(image != 0, c.loads) << c.file;
        if (image) {
            EXPECT_EQ(GetImageLayout(image)->header->biWidth, w) << c.file;
            EXPECT_EQ(GetImageLayout(image)->header->biHeight, h) << c.file;
            FreeImage(image);
        }
        std::remove(path.c_str());
    }
    int32_t w = 0, h = 0;
    EXPECT_FALSE(ReadImageFileSize(dir + "no_such_picture.png", w, h));
}

TEST(Images, GreyLoadsKeepTheRedComponent) {
    const char* files[] = {"images/palette.png", "images/rgba.png", "ghosts/ghost/alice/shell/master/surface0010.pna",
                           "ghosts/ghost/alice/shell/master/surface3.png"};
    for (const char* file : files) {
        std::string bytes = FixtureBytes(file);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        ImageHandle colour = LoadImageMemory(data, bytes.size());
        ImageHandle grey = LoadGreyImageMemory(data, bytes.size());
        ASSERT_NE(colour, 0u) << file;
        ASSERT_NE(grey, 0u) << file;
        const ImageInfoHeader& header = *GetImageLayout(grey)->header;
        EXPECT_EQ(header.biBitCount, 8) << file;
        EXPECT_EQ(header.biClrUsed, 256u) << file;
        for (int y = 0; y < header.biHeight; ++y)
            for (int x = 0; x < header.biWidth; ++x)
                ASSERT_EQ(GetImagePixel(grey, x, y), (GetImagePixel(colour, x, y) & 0xFF) * 0x010101u)
                    << file << " " << x << "," << y;
        FreeImage(colour);
        FreeImage(grey);
    }
    ClearImageError();
    EXPECT_EQ(LoadGreyImageMemory(reinterpret_cast<const uint8_t*>("nope"), 4), 0u);
    EXPECT_NE(GetImageError(), 0);
}

namespace {

// A 4-bit BMP, one row of four pixels with the indices 0, 1, 5 and 15, whose palette
// holds `colours` (0xRRGGBB) and whose pixel data starts at `offset` (0: right after
// the palette). An OS/2 header stores three bytes an entry.
std::string PaletteBmp(const std::vector<uint32_t>& colours, bool os2, uint32_t offset = 0) {
    std::string bmp = "BM";
    auto put = [&bmp](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    uint32_t header = os2 ? 12 : 40, entry = os2 ? 3 : 4;
    if (offset == 0)
        offset = 14 + header + entry * static_cast<uint32_t>(colours.size());
    put(offset + 4, 4);
    put(0, 4);
    put(offset, 4);
    put(header, 4);
    put(4, os2 ? 2 : 4);  // width
    put(1, os2 ? 2 : 4);  // height
    put(1, 2);
    put(4, 2);
    if (!os2)
        bmp += std::string(24, '\0');
    for (uint32_t colour : colours)
        put(colour, static_cast<int>(entry));  // blue, green, red (and a reserved byte)
    bmp.resize(std::max<size_t>(bmp.size(), offset), '\0');
    bmp.resize(offset);
    return bmp + std::string("\x01\x5F\0\0", 4);
}

}  // namespace

TEST(Images, PaletteIndicesPastTheFilesPaletteAreBlack) {
    std::vector<uint32_t> sixteen(16, 0x000000);
    sixteen[0] = 0x102030, sixteen[1] = 0x405060, sixteen[5] = 0x708090, sixteen[15] = 0xA0B0C0;
    struct Case {
        const char* what;
        std::string bmp;
        std::vector<uint32_t> pixels;  // COLORREF, as GetImagePixel gives them; empty: no picture
    } cases[] = {
        {"a whole palette", PaletteBmp(sixteen, false), {0x302010, 0x605040, 0x908070, 0xC0B0A0}},
        {"an OS/2 whole palette", PaletteBmp(sixteen, true), {0x302010, 0x605040, 0x908070, 0xC0B0A0}},
        {"a palette of two entries", PaletteBmp({0x102030, 0x405060}, false), {0x302010, 0x605040, 0, 0}},
        {"an OS/2 palette of two entries", PaletteBmp({0x102030, 0x405060}, true), {0x302010, 0x605040, 0, 0}},
        {"pixel data inside the header", PaletteBmp({}, false, 50), {}},
        {"no palette", PaletteBmp({}, false), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageHandle image = Load(c.bmp);
        ASSERT_EQ(image != 0, !c.pixels.empty());
        if (!image)
            continue;
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(GetImagePixel(image, x, 0), c.pixels[x]) << x;
        FreeImage(image);
    }
}

TEST(Images, PngPaletteIndicesPastThePaletteAreBlack) {
    // The fixture's palette is red, green, blue, white; cut to its first entry, red.
    std::string png = FixtureBytes("images/palette.png");
    size_t plte = png.find("PLTE") - 4;
    ASSERT_EQ(png.substr(plte, 4), std::string("\0\0\0\x0C", 4));
    std::string cut = png.substr(0, plte) + std::string("\0\0\0\x03", 4) + png.substr(plte + 4, 4 + 3) +
                      png.substr(plte + 8 + 12);  // the CRC goes too: it is not checked
    ImageHandle whole = Load(png), red = Load(cut);
    ASSERT_NE(whole, 0u);
    ASSERT_NE(red, 0u);
    const ImageInfoHeader& header = *GetImageLayout(whole)->header;
    int reds = 0;
    for (int y = 0; y < header.biHeight; ++y)
        for (int x = 0; x < header.biWidth; ++x) {
            uint32_t original = GetImagePixel(whole, x, y);
            reds += original == 0x0000FFu;
            ASSERT_EQ(GetImagePixel(red, x, y), original == 0x0000FFu ? original : 0u) << x << "," << y;
        }
    EXPECT_GT(reds, 0);
    EXPECT_LT(reds, header.biWidth * header.biHeight);
    FreeImage(whole);
    FreeImage(red);
}

TEST(Images, GreyAndBlackWhitePicturesReadWriteAndWiden) {
    // 13 pixels: a 1-bit row holds 2 bytes, padded to 4; a grey row 13 bytes, padded to 16.
    ImageHandle grey = CreateGreyImage(13, 3);
    ImageHandle bw = CreateBlackWhiteImage(13, 3);
    EXPECT_EQ(GetImageLayout(grey)->header->biSizeImage, 3u * 16u);
    EXPECT_EQ(GetImageLayout(bw)->header->biSizeImage, 3u * 4u);
    EXPECT_EQ(GetImagePixel(grey, 12, 2), 0xFFFFFFu);  // made white
    EXPECT_EQ(GetImagePixel(bw, 12, 2), 0xFFFFFFu);
    PutImagePixel(grey, 12, 0, 0x102030);  // the red component is the level
    PutImagePixel(bw, 9, 0, 0x00007F);     // below 128: black
    PutImagePixel(bw, 10, 0, 0x000080);
    EXPECT_EQ(GetImagePixel(grey, 12, 0), 0x303030u);
    EXPECT_EQ(GetImagePixel(bw, 9, 0), 0u);
    EXPECT_EQ(GetImagePixel(bw, 10, 0), 0xFFFFFFu);
    // Bits run from the highest of each byte; the top row is stored last.
    EXPECT_EQ(GetImageLayout(bw)->pixels[2 * 4 + 1], 0xBF);

    ImageHandle copy = DuplicateImage(bw);
    EXPECT_EQ(GetImagePixel(copy, 9, 0), 0u);
    for (ImageHandle image : {grey, copy}) {
        MakeImage24Bit(image);
        EXPECT_EQ(GetImageLayout(image)->header->biBitCount, 24);
    }
    EXPECT_EQ(GetImagePixel(grey, 12, 0), 0x303030u);
    EXPECT_EQ(GetImagePixel(copy, 9, 0), 0u);
    EXPECT_EQ(GetImagePixel(copy, 8, 0), 0xFFFFFFu);
    for (ImageHandle image : {grey, bw, copy})
        FreeImage(image);
}

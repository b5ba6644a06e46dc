// The image library on real GDI: loading, drawing with raster operations, capturing, saving.
#include <gtest/gtest.h>

#include "harness.h"
#include "images/images_win.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"

using namespace harness;

namespace {

std::string FixturePath(const char* name) {
    return FromWide((FixturesDir() / L"images" / name).wstring());
}

}  // namespace

TEST(ImageLibrary, LoadsPaletteAndAlphaPicturesAt24Bits) {
    ImageHandle palette = LoadImageGuarded(FixturePath("palette.png"));
    ASSERT_NE(palette, 0u);
    EXPECT_EQ(GetImagePixel(palette, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetImagePixel(palette, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetImagePixel(palette, 0, 1), RGB(0, 0, 255));
    EXPECT_EQ(GetImagePixel(palette, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetImageLayout(palette)->header->biBitCount, 24);

    ImageHandle alpha = LoadImageGuarded(FixturePath("rgba.png"));
    ASSERT_NE(alpha, 0u);
    EXPECT_EQ(GetImagePixel(alpha, 1, 1), RGB(200, 100, 50));
    EXPECT_EQ(GetImagePixel(alpha, 0, 0), RGB(10, 20, 30));  // alpha dropped, colour kept
    FreeImage(palette);
    FreeImage(alpha);

    // Japanese file names reach the file system as wide paths.
    ProgramFolder folder;
    fs::path japanese = folder / Wide("表面.png");
    fs::copy_file(FixturesDir() / L"images" / L"palette.png", japanese);
    ImageHandle named = LoadImageGuarded(FromWide(japanese.wstring()));
    EXPECT_NE(named, 0u);
    FreeImage(named);
    EXPECT_EQ(LoadImageGuarded(FixturePath("missing.png")), 0u);
}

TEST(ImageLibrary, MaskThenPaintLeavesTheBackgroundWhereTheMaskIsWhite) {
    // Picture: red left half, black right half. Mask: black left half, white right half.
    ImageHandle picture = CreateImage(4, 2);
    ImageHandle mask = CreateImage(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            PutImagePixel(picture, x, y, x < 2 ? RGB(255, 0, 0) : RGB(0, 0, 0));
            PutImagePixel(mask, x, y, x < 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
        }
    ColouredDc canvas(16, 8, RGB(0, 128, 255));
    // Stretched twice in each direction.
    DrawImage(canvas.get(), 4, 2, 8, 4, mask, 0, 0, 4, 2, SRCAND, COLORONCOLOR);
    DrawImage(canvas.get(), 4, 2, 8, 4, picture, 0, 0, 4, 2, SRCPAINT, COLORONCOLOR);
    EXPECT_EQ(GetPixel(canvas.get(), 5, 3), RGB(255, 0, 0));     // opaque
    EXPECT_EQ(GetPixel(canvas.get(), 10, 4), RGB(0, 128, 255));  // transparent
    EXPECT_EQ(GetPixel(canvas.get(), 1, 1), RGB(0, 128, 255));   // outside

    // A source rectangle counts its rows from the top of the picture.
    PutImagePixel(picture, 0, 1, RGB(0, 255, 0));
    DrawImage(canvas.get(), 0, 0, 1, 1, picture, 0, 1, 1, 1, SRCCOPY, COLORONCOLOR);
    EXPECT_EQ(GetPixel(canvas.get(), 0, 0), RGB(0, 255, 0));

    ImageHandle captured = CaptureImage(canvas.get(), 4, 2, 8, 4);
    ASSERT_NE(captured, 0u);
    EXPECT_EQ(GetImagePixel(captured, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetImagePixel(captured, 6, 2), RGB(0, 128, 255));
    for (ImageHandle h : {picture, mask, captured})
        FreeImage(h);
}

TEST(ImageLibrary, SavesJpegByQualityAndPngLosslessly) {
    ProgramFolder folder;
    ImageHandle picture = CreateImage(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            PutImagePixel(picture, x, y, RGB(x * 4, y * 5, (x * y) & 255));
    std::string low = FromWide((folder / "low.jpg").wstring());
    std::string high = FromWide((folder / "high.jpg").wstring());
    std::string png = FromWide((folder / Wide("ページ.png")).wstring());
    ClearImageError();
    SaveImageJpeg(low, picture, 10, 0);
    SaveImageJpeg(high, picture, 95, 0);
    SaveImagePng(png, picture, 0);
    EXPECT_EQ(GetImageError(), 0);
    EXPECT_LT(fs::file_size(folder / "low.jpg"), fs::file_size(folder / "high.jpg"));

    ImageHandle back = LoadImageGuarded(png);
    ASSERT_NE(back, 0u);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(GetImagePixel(back, x, y), GetImagePixel(picture, x, y));

    // Saving into a folder that does not exist sets the error status.
    ClearImageError();
    SaveImagePng(FromWide((folder / "no" / "such.png").wstring()), picture, 0);
    EXPECT_NE(GetImageError(), 0);
    FreeImage(back);
    FreeImage(picture);
}

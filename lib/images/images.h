// Our image library: in-memory bitmaps behind 32-bit handles (0 = none), stored as
// bottom-up rows padded to 4 bytes, like a Windows DIB: 24-bit pictures, and 8-bit grey
// and 1-bit black-and-white ones for transparency masks (a third and a twenty-fourth of
// the memory; GDI draws them with the same result). This header is pure; the operations
// that take a device context are in images_win.h.
#pragma once

#include <cstdint>
#include <string>

using ImageHandle = uint32_t;

// Same layout as the Windows BITMAPINFOHEADER (40 bytes), so the pixels can be handed
// to GDI as they are.
#pragma pack(push, 2)
struct ImageInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(ImageInfoHeader) == 40, "must match BITMAPINFOHEADER");

// Valid while the image lives. Words 0 and 1 are unused. A grey picture's header has
// biBitCount 8 and biClrUsed 256, a black-and-white one biBitCount 1 and biClrUsed 2
// (black, white); the colour table follows the header, as in a BITMAPINFO.
struct ImageLayout {
    void* reserved0;
    void* reserved1;
    ImageInfoHeader* header;
    uint8_t* pixels;  // bottom-up rows, blue-green-red (grey: a level; 1-bit: a bit, leftmost highest), rows padded to
                      // 4 bytes
};

// Largest side accepted from a file; larger pictures count as unreadable.
constexpr int32_t kMaxImageSide = 16384;
// Largest pixel count accepted (about 200 MB at 24 bits), against decompression bombs.
constexpr int64_t kMaxImagePixels = 64ll * 1024 * 1024;

// Path is Shift_JIS. Sets the error status and returns 0 when the file is not a
// readable PNG or BMP picture. Alpha is dropped.
ImageHandle LoadImageFile(const std::string& path);
// Same from bytes in memory (the decoding entry the fuzzer drives).
ImageHandle LoadImageMemory(const uint8_t* data, size_t size);
// A grey picture whose levels are the red components LoadImageFile would give; fails
// exactly when LoadImageFile does.
ImageHandle LoadGreyImageFile(const std::string& path);
ImageHandle LoadGreyImageMemory(const uint8_t* data, size_t size);
// The size LoadImageFile would give, from the start of the file only. False (and the
// error status set) when the header is unreadable or the size out of range, which means
// LoadImageFile fails too; true does not promise that the rest of the file decodes.
bool ReadImageFileSize(const std::string& path, int32_t& width, int32_t& height);
// A new white picture, 24-bit, grey or black and white; 0 when the size is out of range.
ImageHandle CreateImage(int32_t width, int32_t height);
ImageHandle CreateGreyImage(int32_t width, int32_t height);
ImageHandle CreateBlackWhiteImage(int32_t width, int32_t height);
void FreeImage(ImageHandle image);
// COLORREF (0x00BBGGRR) of the pixel, y = 0 the top row; 0 outside the picture. A grey
// level g reads as RGB(g, g, g).
uint32_t GetImagePixel(ImageHandle image, int32_t x, int32_t y);
// Writes one pixel (ignored outside the picture). A grey picture takes the red component
// as its level; a black-and-white one is white for a red component of 128 or more.
void PutImagePixel(ImageHandle image, int32_t x, int32_t y, uint32_t colour);
ImageHandle DuplicateImage(ImageHandle image);
// Turns a grey or black-and-white picture into a 24-bit one; 24-bit ones stay as they are.
void MakeImage24Bit(ImageHandle image);
void SaveImageJpeg(const std::string& path, ImageHandle image, int32_t quality, int32_t reserved = 0);
void SaveImagePng(const std::string& path, ImageHandle image, int32_t reserved = 0);
// 0 when the last operation since ClearImageError succeeded.
int32_t GetImageError();
void ClearImageError();
// nullptr for an unknown handle.
const ImageLayout* GetImageLayout(ImageHandle image);
// Resizes in place; width -1 keeps the proportions for the given height. The result is
// 24-bit.
void ResizeImage(ImageHandle image, int32_t width, int32_t height);
// Count of live images, for leak checks in tests.
size_t CountLiveImages();

// The guarded load used everywhere a file may be missing or broken: clear, load, check,
// clear, convert to 24 bits, check. Returns 0 (and frees what was loaded) on failure.
ImageHandle LoadImageGuarded(const std::string& path);

#include "images/images.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "images/codec.h"
#include "platform/files.h"

namespace {

// The header followed by the colour table, as a BITMAPINFO lays them out, so GDI can take
// either kind of picture straight from the layout.
struct ImageInfo {
    ImageInfoHeader header;
    uint32_t colours[256];  // grey pictures: level i is RGB(i, i, i); 1-bit ones: black, white
};
static_assert(offsetof(ImageInfo, colours) == sizeof(ImageInfoHeader), "the colour table follows the header");

struct Image {
    ImageInfo info{};
    std::vector<uint8_t> pixels;
    ImageLayout layout{};
};

// Handles are never reused during a run, so a stale handle finds nothing.
std::unordered_map<ImageHandle, std::unique_ptr<Image>> images;
ImageHandle lastHandle = 0;
int32_t lastError = 0;

enum ImageError : int32_t { kOk = 0, kBadHandle = 1, kUnreadable = 2, kBadSize = 3, kWriteFailed = 4 };

size_t RowStride(int32_t width, int32_t bitCount) {
    return (static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32 * 4;
}

int32_t BitCount(const Image& image) {
    return image.info.header.biBitCount;
}

Image* Find(ImageHandle handle) {
    auto it = images.find(handle);
    if (it == images.end()) {
        lastError = kBadHandle;
        return nullptr;
    }
    return it->second.get();
}

void Relayout(Image& image) {
    image.layout.header = &image.info.header;
    image.layout.pixels = image.pixels.data();
}

bool SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

ImageHandle Store(std::unique_ptr<Image> image) {
    Relayout(*image);
    ImageHandle handle = ++lastHandle;
    if (handle == 0)
        handle = ++lastHandle;
    images[handle] = std::move(image);
    return handle;
}

// `fill` is false when every pixel is written next anyway. Pictures are white at first.
// `bitCount` is 24, 8 (grey) or 1 (black and white).
std::unique_ptr<Image> NewImage(int32_t width, int32_t height, bool fill = true, int32_t bitCount = 24) {
    auto image = std::make_unique<Image>();
    ImageInfoHeader& h = image->info.header;
    h.biSize = sizeof(ImageInfoHeader);
    h.biWidth = width;
    h.biHeight = height;  // positive: bottom-up rows
    h.biPlanes = 1;
    h.biBitCount = static_cast<uint16_t>(bitCount);
    h.biCompression = 0;  // BI_RGB
    h.biSizeImage = static_cast<uint32_t>(RowStride(width, bitCount) * static_cast<size_t>(height));
    if (bitCount < 24) {
        h.biClrUsed = bitCount == 8 ? 256 : 2;
        for (uint32_t level = 0; level < h.biClrUsed; ++level)
            image->info.colours[level] = (bitCount == 8 ? level : level * 255) * 0x010101u;
    }
    if (fill)
        image->pixels.assign(h.biSizeImage, 0xFF);
    else
        image->pixels.resize(h.biSizeImage);
    return image;
}

// Start of row y (y = 0 the top row).
uint8_t* RowAt(Image& image, int32_t y) {
    const ImageInfoHeader& h = image.info.header;
    size_t row = static_cast<size_t>(h.biHeight - 1 - y);
    return image.pixels.data() + row * RowStride(h.biWidth, h.biBitCount);
}

// The byte holding pixel (x, y); for a 1-bit picture, the byte holding its bit.
uint8_t* PixelAt(Image& image, int32_t x, int32_t y) {
    return RowAt(image, y) + static_cast<size_t>(x) * static_cast<size_t>(BitCount(image)) / 8;
}

uint8_t BitMask(int32_t x) {
    return static_cast<uint8_t>(0x80u >> (x & 7));
}

// The level of a grey or 1-bit pixel.
uint8_t LevelAt(Image& image, int32_t x, int32_t y) {
    const uint8_t* p = PixelAt(image, x, y);
    if (BitCount(image) == 8)
        return *p;
    return (*p & BitMask(x)) ? 255 : 0;
}

bool Inside(const Image& image, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < image.info.header.biWidth && y < image.info.header.biHeight;
}

// Top-down RGB rows, as the encoders take them.
std::vector<uint8_t> ToTopDownRgb(Image& image) {
    int32_t w = image.info.header.biWidth, h = image.info.header.biHeight;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = RowAt(image, y);
        uint8_t* dst = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
        if (BitCount(image) != 24) {
            for (int32_t x = 0; x < w; ++x)
                dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = LevelAt(image, x, y);
            continue;
        }
        for (int32_t x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return rgb;
}

// A new image from top-down RGB rows (what the codecs produce).
std::unique_ptr<Image> FromTopDownRgb(const uint8_t* rgb, int32_t w, int32_t h) {
    auto image = NewImage(w, h, false);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = rgb + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
        uint8_t* dst = PixelAt(*image, 0, y);
        for (int32_t x = 0; x < w; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return image;
}

void WriteEncoded(const std::string& path, const std::string& bytes) {
    if (bytes.empty()) {
        lastError = kWriteFailed;
        return;
    }
    ScopedFile file(OpenFile(path, "wb"));
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        lastError = kWriteFailed;
        return;
    }
    if (std::fflush(file.get()) != 0)
        lastError = kWriteFailed;
}

}  // namespace

ImageHandle LoadImageMemory(const uint8_t* data, size_t size) {
    DecodedImage decoded;
    if (!DecodeImage(data, size, decoded) || !SizeAllowed(decoded.width, decoded.height)) {
        lastError = kUnreadable;
        return 0;
    }
    return Store(FromTopDownRgb(decoded.rgb.get(), decoded.width, decoded.height));
}

namespace {

ImageHandle LoadFileWith(const std::string& path, ImageHandle (*loadMemory)(const uint8_t*, size_t)) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        lastError = kUnreadable;
        return 0;
    }
    return loadMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

ImageHandle CreateOfDepth(int32_t width, int32_t height, int32_t bitCount) {
    if (!SizeAllowed(width, height)) {
        lastError = kBadSize;
        return 0;
    }
    return Store(NewImage(width, height, true, bitCount));
}

}  // namespace

ImageHandle LoadImageFile(const std::string& path) {
    return LoadFileWith(path, LoadImageMemory);
}

ImageHandle LoadGreyImageMemory(const uint8_t* data, size_t size) {
    // Decoded in the file's own channels: a grey file (what alpha files are) then costs
    // one byte a pixel, and the first channel is the red one in every other kind.
    DecodedImage decoded;
    if (!DecodeImage(data, size, decoded, 0) || !SizeAllowed(decoded.width, decoded.height)) {
        lastError = kUnreadable;
        return 0;
    }
    auto image = NewImage(decoded.width, decoded.height, false, 8);
    const size_t channels = static_cast<size_t>(decoded.channels);
    for (int32_t y = 0; y < decoded.height; ++y) {
        const uint8_t* src = decoded.rgb.get() + static_cast<size_t>(y) * static_cast<size_t>(decoded.width) * channels;
        uint8_t* dst = PixelAt(*image, 0, y);
        for (int32_t x = 0; x < decoded.width; ++x)
            dst[x] = src[static_cast<size_t>(x) * channels];
    }
    return Store(std::move(image));
}

ImageHandle LoadGreyImageFile(const std::string& path) {
    return LoadFileWith(path, LoadGreyImageMemory);
}

bool ReadImageFileSize(const std::string& path, int32_t& width, int32_t& height) {
    // Enough for the header and the chunks before the pixel data of nearly every PNG; a
    // file whose header runs further is read whole.
    constexpr size_t kStart = 4096;
    std::string bytes(kStart, '\0');
    size_t got = 0;
    {
        ScopedFile file(OpenFile(path, "rb"));
        if (!file) {
            lastError = kUnreadable;
            return false;
        }
        got = std::fread(&bytes[0], 1, kStart, file.get());
        if (std::ferror(file.get())) {
            lastError = kUnreadable;
            return false;
        }
    }
    bytes.resize(got);
    HeaderRead read =
        ReadImageHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), got < kStart, width, height);
    if (read == HeaderRead::kNeedMore) {
        if (!ReadWholeFile(path, bytes)) {
            lastError = kUnreadable;
            return false;
        }
        read = ReadImageHeader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), true, width, height);
    }
    if (read != HeaderRead::kSize || !SizeAllowed(width, height)) {
        lastError = kUnreadable;
        return false;
    }
    return true;
}

ImageHandle CreateImage(int32_t width, int32_t height) {
    return CreateOfDepth(width, height, 24);
}

ImageHandle CreateGreyImage(int32_t width, int32_t height) {
    return CreateOfDepth(width, height, 8);
}

ImageHandle CreateBlackWhiteImage(int32_t width, int32_t height) {
    return CreateOfDepth(width, height, 1);
}

void FreeImage(ImageHandle image) {
    if (images.erase(image) == 0 && image != 0)
        lastError = kBadHandle;
}

uint32_t GetImagePixel(ImageHandle handle, int32_t x, int32_t y) {
    Image* image = Find(handle);
    if (!image || !Inside(*image, x, y))
        return 0;
    if (BitCount(*image) != 24)
        return LevelAt(*image, x, y) * 0x010101u;
    const uint8_t* p = PixelAt(*image, x, y);
    return static_cast<uint32_t>(p[2]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]) << 16;
}

void PutImagePixel(ImageHandle handle, int32_t x, int32_t y, uint32_t colour) {
    Image* image = Find(handle);
    if (!image || !Inside(*image, x, y))
        return;
    uint8_t* p = PixelAt(*image, x, y);
    if (BitCount(*image) == 8) {
        p[0] = static_cast<uint8_t>(colour);
        return;
    }
    if (BitCount(*image) == 1) {
        if ((colour & 0xFF) >= 128)
            *p |= BitMask(x);
        else
            *p &= static_cast<uint8_t>(~BitMask(x));
        return;
    }
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
}

ImageHandle DuplicateImage(ImageHandle handle) {
    Image* image = Find(handle);
    if (!image)
        return 0;
    auto copy = std::make_unique<Image>();
    copy->info = image->info;
    copy->pixels = image->pixels;
    return Store(std::move(copy));
}

void MakeImage24Bit(ImageHandle handle) {
    Image* image = Find(handle);
    if (!image || BitCount(*image) == 24)
        return;
    std::vector<uint8_t> rgb = ToTopDownRgb(*image);
    auto converted = FromTopDownRgb(rgb.data(), image->info.header.biWidth, image->info.header.biHeight);
    image->info = converted->info;
    image->pixels = std::move(converted->pixels);
    Relayout(*image);
}

void SaveImageJpeg(const std::string& path, ImageHandle handle, int32_t quality, int32_t) {
    Image* image = Find(handle);
    if (!image)
        return;
    if (quality < 1)
        quality = 1;
    if (quality > 100)
        quality = 100;
    std::vector<uint8_t> rgb = ToTopDownRgb(*image);
    WriteEncoded(path, EncodeJpeg(rgb.data(), image->info.header.biWidth, image->info.header.biHeight, quality));
}

void SaveImagePng(const std::string& path, ImageHandle handle, int32_t) {
    Image* image = Find(handle);
    if (!image)
        return;
    std::vector<uint8_t> rgb = ToTopDownRgb(*image);
    WriteEncoded(path, EncodePng(rgb.data(), image->info.header.biWidth, image->info.header.biHeight));
}

int32_t GetImageError() {
    return lastError;
}

void ClearImageError() {
    lastError = kOk;
}

const ImageLayout* GetImageLayout(ImageHandle handle) {
    Image* image = Find(handle);
    return image ? &image->layout : nullptr;
}

void ResizeImage(ImageHandle handle, int32_t width, int32_t height) {
    Image* image = Find(handle);
    if (!image)
        return;
    int32_t oldWidth = image->info.header.biWidth, oldHeight = image->info.header.biHeight;
    if (width == -1 && height > 0)
        width = static_cast<int32_t>(static_cast<int64_t>(oldWidth) * height / oldHeight);
    if (width < 1 && height > 0)
        width = 1;
    if (!SizeAllowed(width, height)) {
        lastError = kBadSize;
        return;
    }
    std::vector<uint8_t> rgb = ToTopDownRgb(*image);
    std::vector<uint8_t> scaled = ResampleRgb(rgb.data(), oldWidth, oldHeight, width, height);
    auto resized = FromTopDownRgb(scaled.data(), width, height);
    image->info = resized->info;
    image->pixels = std::move(resized->pixels);
    Relayout(*image);
}

size_t CountLiveImages() {
    return images.size();
}

ImageHandle LoadImageGuarded(const std::string& path) {
    ClearImageError();
    ImageHandle image = LoadImageFile(path);
    if (GetImageError() != 0 || image == 0) {
        if (image)
            FreeImage(image);
        return 0;
    }
    ClearImageError();
    MakeImage24Bit(image);
    if (GetImageError() != 0) {
        FreeImage(image);
        return 0;
    }
    return image;
}

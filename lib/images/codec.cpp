#include "images/codec.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "images/codec_memory.h"
#include "images/images.h"

// Files are read and written by the library itself (Shift_JIS paths), so the codecs only
// ever see memory.
// Only the formats ghosts ship (PNG, and BMP for old shells) are decoded: every other
// decoder is attack surface for pictures that come from archives off the internet (the
// fuzzer found an out-of-bounds read in the JPEG decoder of the stb release we build with).
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_LINEAR
#define STBI_MALLOC(size) CodecAlloc(size)
#define STBI_REALLOC(block, size) CodecRealloc(block, size)
#define STBI_FREE(block) CodecRelease(block)
#define STB_IMAGE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

uint32_t BigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

bool IsEmptyDataChunk(const uint8_t* chunk) {
    return BigEndian32(chunk) == 0 && std::memcmp(chunk + 4, "IDAT", 4) == 0;
}

bool IsPng(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

// Copies a PNG with some of its complete chunks replaced: `replace(pos, next, with)` says
// whether the chunk from `pos` to `next` is replaced by `with`. A truncated chunk at the
// end is copied as it is, for the decoder to reject. False (and no copy made) when no
// chunk is replaced.
template <typename Replace>
bool ReplacePngChunks(const uint8_t* data, size_t size, std::string& copy, Replace replace) {
    if (!IsPng(data, size))
        return false;
    // Calls `visit(pos, next)` for each complete chunk; returns where the walk ended.
    auto walk = [&](auto visit) {
        size_t pos = 8;
        while (pos + 12 <= size) {
            uint32_t length = BigEndian32(data + pos);
            if (length > size - pos - 12)
                break;
            size_t next = pos + 12 + length;
            visit(pos, next);
            pos = next;
        }
        return pos;
    };
    std::string with;
    bool any = false;
    walk([&](size_t pos, size_t next) { any = any || replace(pos, next, with); });
    if (!any)
        return false;
    copy.assign(reinterpret_cast<const char*>(data), 8);
    size_t end = walk([&](size_t pos, size_t next) {
        with.clear();
        if (replace(pos, next, with))
            copy += with;
        else
            copy.append(reinterpret_cast<const char*>(data + pos), next - pos);
    });
    copy.append(reinterpret_cast<const char*>(data + end), size - end);
    return true;
}

// A PNG may hold empty IDAT chunks; stb copies such a chunk's zero bytes to a buffer it
// has not allocated yet (undefined behaviour, found by the fuzzer). They carry no data,
// so the picture is decoded from a copy without them. False (and no copy made) when
// there are none.
bool WithoutEmptyDataChunks(const uint8_t* data, size_t size, std::string& copy) {
    return ReplacePngChunks(data, size, copy,
                            [&](size_t pos, size_t, std::string&) { return IsEmptyDataChunk(data + pos); });
}

// stb reads a palette index past a PNG's PLTE entries from uninitialised memory, so such a
// picture came out different on each load (found by the fuzzer). A palette picture whose
// PLTE is shorter than its bit depth can index is decoded from a copy whose PLTE is
// whole: the file's entries, then black. (stb does not check chunk CRCs.)
bool WithWholePngPalette(const uint8_t* data, size_t size, std::string& copy) {
    if (!IsPng(data, size) || size < 26 || std::memcmp(data + 12, "IHDR", 4) != 0 || data[25] != 3)
        return false;
    const uint8_t depth = data[24];
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
        return false;
    const uint32_t wholeLength = 3u << depth;
    return ReplacePngChunks(data, size, copy, [&](size_t pos, size_t next, std::string& with) {
        uint32_t length = BigEndian32(data + pos);
        // A PLTE stb refuses anyway is left as it is.
        if (std::memcmp(data + pos + 4, "PLTE", 4) != 0 || length % 3 != 0 || length >= wholeLength)
            return false;
        for (int shift = 24; shift >= 0; shift -= 8)
            with += static_cast<char>(wholeLength >> shift & 0xFF);
        with.append(reinterpret_cast<const char*>(data + pos + 4), 4 + length);
        with.append(wholeLength - length, '\0');
        with.append(reinterpret_cast<const char*>(data + next - 4), 4);  // the old CRC
        return true;
    });
}

uint32_t LittleEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

enum class Palette { kAsIs, kMadeWhole, kMissing };

// stb's BMP reader fills only the palette entries it counts between the header and the
// pixel data (for an OS/2 header, four fewer than there are) and reads any index past
// them from uninitialised memory: a short palette gave different pictures on each load
// (found by the fuzzer). Such a picture is decoded from `copy`, whose palette is whole:
// the entries the file has, then black. A palettized picture with no entry at all (its
// pixel data starting inside its header, say) is corrupt.
Palette CheckPalette(const uint8_t* data, size_t size, std::string& copy) {
    if (size < 30 || data[0] != 'B' || data[1] != 'M')
        return Palette::kAsIs;
    uint32_t offset = LittleEndian(data + 10, 4), headerSize = LittleEndian(data + 14, 4);
    bool os2 = headerSize == 12;
    if (!os2 && headerSize != 40 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return Palette::kAsIs;
    uint32_t bits = LittleEndian(data + (os2 ? 24 : 28), 2);
    if ((bits != 1 && bits != 4 && bits != 8) || offset > INT_MAX)
        return Palette::kAsIs;
    const int64_t entries = int64_t{1} << bits, entrySize = os2 ? 3 : 4;
    const int64_t paletteStart = 14 + headerSize;
    int64_t present = std::clamp<int64_t>((int64_t{offset} - paletteStart) / entrySize, 0, entries);
    if (present == 0)
        return Palette::kMissing;
    // How many entries stb reads, by its own arithmetic.
    int64_t counted = os2 ? (int64_t{offset} - 38) / 3 : (int64_t{offset} - paletteStart) >> 2;
    if (counted >= entries)
        return Palette::kAsIs;
    // stb skips 12 bytes after an OS/2 palette of the length it counts.
    const int64_t skipped = os2 ? 12 : 0;
    int64_t newOffset = paletteStart + entries * entrySize + skipped;
    copy.assign(reinterpret_cast<const char*>(data), std::min<size_t>(size, static_cast<size_t>(paletteStart)));
    copy.resize(static_cast<size_t>(paletteStart), '\0');
    for (int i = 0; i < 4; ++i)
        copy[10 + i] = static_cast<char>(newOffset >> (8 * i) & 0xFF);
    size_t have = size > static_cast<size_t>(paletteStart) ? size - static_cast<size_t>(paletteStart) : 0;
    copy.append(reinterpret_cast<const char*>(data) + paletteStart,
                std::min<size_t>(have, static_cast<size_t>(present * entrySize)));
    copy.resize(static_cast<size_t>(newOffset), '\0');
    if (offset < size)
        copy.append(reinterpret_cast<const char*>(data) + offset, size - offset);
    return Palette::kMadeWhole;
}

bool SizeAccepted(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<int64_t>(width) * height <= kMaxImagePixels;
}

// Whether stb's header read of these bytes (already cleaned of empty data chunks) stays
// inside the first `limit` of them. It reads a PNG chunk by chunk (length, type, data,
// CRC) and stops at the first IDAT or IEND header at the latest; a length of 2^31 or more
// makes it jump to the end of all the bytes. Any other picture's header is read within
// its first 256 bytes.
bool HeaderInside(const uint8_t* data, size_t size, size_t limit) {
    if (!IsPng(data, size))
        return limit >= 256;
    for (size_t pos = 8; pos + 8 <= limit;) {
        uint32_t length = BigEndian32(data + pos);
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0 || std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return true;
        if (length >= 0x80000000u || pos + 12 > limit || length > limit - pos - 12)
            return false;
        pos += 12 + length;
    }
    return false;
}

}  // namespace

HeaderRead ReadImageHeader(const uint8_t* data, size_t size, bool whole, int32_t& width, int32_t& height) {
    if (!data || size == 0 || size > INT_MAX)
        return whole ? HeaderRead::kUnreadable : HeaderRead::kNeedMore;
    std::string cleaned;
    if (WithoutEmptyDataChunks(data, size, cleaned)) {
        data = reinterpret_cast<const uint8_t*>(cleaned.data());
        size = cleaned.size();
    }
    // The cleaned start of a file matches the start of the cleaned whole file except, at
    // most, the first 11 bytes of an empty data chunk cut off at its end: a header that
    // reaches into those cannot be trusted.
    const size_t kUntrusted = 12;
    if (!whole && (size <= kUntrusted || !HeaderInside(data, size, size - kUntrusted)))
        return HeaderRead::kNeedMore;
    int w = 0, h = 0, channels = 0;
    int ok = stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels);
    if (!ok || !SizeAccepted(w, h))
        return HeaderRead::kUnreadable;
    width = w;
    height = h;
    return HeaderRead::kSize;
}

bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, int32_t channels) {
    if (!data || size == 0 || size > INT_MAX)
        return false;
    std::string cleaned;
    if (WithoutEmptyDataChunks(data, size, cleaned)) {
        data = reinterpret_cast<const uint8_t*>(cleaned.data());
        size = cleaned.size();
    }
    std::string whole;
    Palette palette = CheckPalette(data, size, whole);
    if (palette == Palette::kMissing)
        return false;
    if (palette == Palette::kMadeWhole || WithWholePngPalette(data, size, whole)) {
        data = reinterpret_cast<const uint8_t*>(whole.data());
        size = whole.size();
    }
    int width = 0, height = 0, stored = 0;
    // Check the declared size before anything is allocated for the pixels.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &stored) || !SizeAccepted(width, height))
        return false;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &stored, channels);
    if (!pixels)
        return false;
    out.width = width;
    out.height = height;
    out.channels = channels ? channels : stored;
    out.rgb.reset(pixels);  // released through CodecRelease, like everything stb allocates
    return true;
}

namespace {
void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}
}  // namespace

std::string EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, int32_t quality) {
    std::string bytes;
    if (!stbi_write_jpg_to_func(AppendBytes, &bytes, width, height, 3, rgb, quality))
        bytes.clear();
    return bytes;
}

std::string EncodePng(const uint8_t* rgb, int32_t width, int32_t height) {
    std::string bytes;
    if (!stbi_write_png_to_func(AppendBytes, &bytes, width, height, 3, rgb, width * 3))
        bytes.clear();
    return bytes;
}

std::vector<uint8_t> ResampleRgb(const uint8_t* rgb,
                                 int32_t width,
                                 int32_t height,
                                 int32_t newWidth,
                                 int32_t newHeight) {
    std::vector<uint8_t> out(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight) * 3);
    // Each destination pixel averages the source area it covers, weighted by overlap.
    // Coordinates are in units of 1/newWidth (resp. 1/newHeight) of a source pixel, so
    // the arithmetic stays exact in 64-bit integers.
    for (int32_t dy = 0; dy < newHeight; ++dy) {
        int64_t y0 = static_cast<int64_t>(dy) * height, y1 = y0 + height;  // in 1/newHeight units
        for (int32_t dx = 0; dx < newWidth; ++dx) {
            int64_t x0 = static_cast<int64_t>(dx) * width, x1 = x0 + width;
            uint64_t sum[3] = {0, 0, 0};
            uint64_t total = 0;
            for (int64_t sy = y0 / newHeight; sy * newHeight < y1 && sy < height; ++sy) {
                int64_t top = std::max(y0, sy * newHeight), bottom = std::min(y1, (sy + 1) * newHeight);
                for (int64_t sx = x0 / newWidth; sx * newWidth < x1 && sx < width; ++sx) {
                    int64_t left = std::max(x0, sx * newWidth), right = std::min(x1, (sx + 1) * newWidth);
                    uint64_t weight = static_cast<uint64_t>((bottom - top) * (right - left));
                    const uint8_t* p =
                        rgb + (static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)) * 3;
                    sum[0] += p[0] * weight;
                    sum[1] += p[1] * weight;
                    sum[2] += p[2] * weight;
                    total += weight;
                }
            }
            uint8_t* d =
                out.data() + (static_cast<size_t>(dy) * static_cast<size_t>(newWidth) + static_cast<size_t>(dx)) * 3;
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>(total ? (sum[c] + total / 2) / total : 0);
        }
    }
    return out;
}

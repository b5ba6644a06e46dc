// Picture codecs behind the image library (stb underneath). Pure code.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "images/codec_memory.h"

struct CodecFree {
    void operator()(uint8_t* p) const { CodecRelease(p); }
};

struct DecodedImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 3;  // bytes a pixel in `rgb`
    // Top-down rows of `channels` bytes a pixel: red, green, blue with alpha dropped when
    // 3 were asked for; otherwise as the file stores them, the first always red (or grey).
    // The decoder's own buffer, kept as it is so a large picture is not copied once more.
    std::unique_ptr<uint8_t, CodecFree> rgb;
};

// False for anything that is not a complete picture or whose declared size is out of range.
// `channels` 3 gives red, green, blue; 0 gives the file's own channels (1 to 4).
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage& out, int32_t channels = 3);

enum class HeaderRead { kSize, kUnreadable, kNeedMore };
// The size a picture declares, checked exactly as DecodeImage checks it before decoding,
// so kUnreadable here means DecodeImage fails. `data` may be only the start of the file
// (`whole` false): kNeedMore then says the header does not end inside it.
HeaderRead ReadImageHeader(const uint8_t* data, size_t size, bool whole, int32_t& width, int32_t& height);
// Encoded file bytes, empty on failure. `rgb` is top-down, unpadded.
std::string EncodeJpeg(const uint8_t* rgb, int32_t width, int32_t height, int32_t quality);
std::string EncodePng(const uint8_t* rgb, int32_t width, int32_t height);
// Area-averaging resample of top-down RGB rows: each new pixel averages the source area
// it covers, which keeps shrunk page images smooth.
std::vector<uint8_t> ResampleRgb(const uint8_t* rgb,
                                 int32_t width,
                                 int32_t height,
                                 int32_t newWidth,
                                 int32_t newHeight);

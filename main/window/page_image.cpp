#include "window/page_image.h"

#include <algorithm>

#include "frame/text.h"
#include "images/codec.h"
#include "images/images.h"

int32_t logImageCount = 0;

std::string PageImageName(const std::string& prefix, int32_t number, bool png) {
    return prefix + IntToText(number) + (png ? ").png" : ").jpg");
}

std::string EncodePageImage(const PageImageJob& job) {
    if (job.width <= 0 || job.height <= 0)
        return std::string();
    if (job.pixels.size() < static_cast<size_t>(job.width) * static_cast<size_t>(job.height))
        return std::string();
    std::vector<uint8_t> rgb(static_cast<size_t>(job.width) * static_cast<size_t>(job.height) * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        const uint32_t p = job.pixels[i];
        rgb[3 * i] = static_cast<uint8_t>(p >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(p >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(p);
    }
    const uint8_t* pixels = rgb.data();
    int32_t width = job.width, height = job.height;
    std::vector<uint8_t> scaled;
    if (job.logHeight > 0 && job.logHeight != job.height) {
        width =
            std::max<int32_t>(1, static_cast<int32_t>(static_cast<int64_t>(job.width) * job.logHeight / job.height));
        height = job.logHeight;
        if (width > kMaxImageSide || height > kMaxImageSide || static_cast<int64_t>(width) * height > kMaxImagePixels)
            return std::string();  // a log height past what any picture may be
        scaled = ResampleRgb(pixels, job.width, job.height, width, height);
        pixels = scaled.data();
    }
    return job.png ? EncodePng(pixels, width, height)
                   : EncodeJpeg(pixels, width, height, std::clamp(job.quality, 1, 100));
}

#include "png_file.h"

// Kept private to this file so the program's own image library may also carry stb.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> EncodeGreyPng(const std::vector<uint8_t>& grey, int width, int height) {
    std::vector<uint8_t> out;
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png_to_func(Append, &out, width, height, 1, grey.data(), width))
        out.clear();
    return out;
}

// PNG encoding of grey pictures through stb_image_write.
#pragma once

#include <cstdint>
#include <vector>

// A complete 8-bit greyscale PNG file of `width` x `height` pixels.
std::vector<uint8_t> EncodeGreyPng(const std::vector<uint8_t>& grey, int width, int height);

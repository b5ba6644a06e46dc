// Keeping every shown page as an image file in qblog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Images saved in this run; also the number in the next file's name.
extern int32_t logImageCount;

// The file name for image number `number`: the prefix, the number, ").jpg" or ").png".
std::string PageImageName(const std::string& prefix, int32_t number, bool png);

// One page to be written: its pixels as the screen holds them (top-down rows of 32-bit
// blue, green, red, unused) and how.
struct PageImageJob {
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    int32_t logHeight = 0;  // 0 keeps the page's own size
    bool png = false;
    int32_t quality = 50;
    std::string path;  // the final name
};

// The file's bytes: scaled to the log height (the width keeping the page's proportions),
// then encoded. Empty when encoding fails.
std::string EncodePageImage(const PageImageJob& job);

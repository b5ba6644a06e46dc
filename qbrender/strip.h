// The strip: every page of a talk side by side at one height, in the order a Japanese
// comic reads (page 1 at the right), so a whole conversation is one picture.
#pragma once

#include <cstdint>
#include <vector>

#include "images/images.h"

struct StripSize {
    int32_t width = 0;
    int32_t height = 0;
};

struct StripLayout {
    int32_t width = 0;   // 0 when the pages cannot be made into one picture
    int32_t height = 0;  // the common height
    // Per page in reading order: its left edge in the strip and its width at that height.
    std::vector<int32_t> left;
    std::vector<int32_t> pageWidth;
};

// Scales every page to the tallest page's height, unless the strip would then break the
// limits (widest side, pixel count): then to the largest height that keeps within them.
StripLayout PlanStrip(const std::vector<StripSize>& pages, int32_t maxSide, int64_t maxPixels);

// A new picture of the pages placed as `layout` says; 0 when it cannot be made.
ImageHandle ComposeStrip(const std::vector<ImageHandle>& pages, const StripLayout& layout);

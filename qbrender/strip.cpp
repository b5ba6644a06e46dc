#include "strip.h"

#include <algorithm>
#include <cstring>

namespace {

// Widths of the pages scaled to `height`, each at least one pixel, and their sum.
int64_t ScaledWidths(const std::vector<StripSize>& pages, int32_t height, std::vector<int32_t>& widths) {
    widths.clear();
    int64_t sum = 0;
    for (const StripSize& page : pages) {
        int64_t w = static_cast<int64_t>(page.width) * height / page.height;
        widths.push_back(static_cast<int32_t>(std::max<int64_t>(w, 1)));
        sum += widths.back();
    }
    return sum;
}

bool Fits(const std::vector<StripSize>& pages, int32_t height, int32_t maxSide, int64_t maxPixels) {
    std::vector<int32_t> widths;
    int64_t width = ScaledWidths(pages, height, widths);
    return width <= maxSide && width * height <= maxPixels;
}

size_t RowBytes(int32_t width) {
    return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

}  // namespace

StripLayout PlanStrip(const std::vector<StripSize>& pages, int32_t maxSide, int64_t maxPixels) {
    StripLayout layout;
    int32_t tallest = 0;
    for (const StripSize& page : pages) {
        if (page.width <= 0 || page.height <= 0)
            return layout;
        tallest = std::max(tallest, page.height);
    }
    if (pages.empty() || !Fits(pages, 1, maxSide, maxPixels))
        return layout;
    // The strip only grows with its height: the largest height that fits, found by halving.
    int32_t low = 1, high = std::min(tallest, maxSide);
    while (low < high) {
        int32_t middle = low + (high - low + 1) / 2;
        if (Fits(pages, middle, maxSide, maxPixels))
            low = middle;
        else
            high = middle - 1;
    }
    layout.height = low;
    layout.width = static_cast<int32_t>(ScaledWidths(pages, low, layout.pageWidth));
    int32_t right = layout.width;
    for (int32_t w : layout.pageWidth) {
        right -= w;
        layout.left.push_back(right);
    }
    return layout;
}

ImageHandle ComposeStrip(const std::vector<ImageHandle>& pages, const StripLayout& layout) {
    if (layout.width <= 0 || pages.size() != layout.left.size())
        return 0;
    ImageHandle strip = CreateImage(layout.width, layout.height);
    const ImageLayout* target = strip ? GetImageLayout(strip) : nullptr;
    if (!target)
        return 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        ImageHandle page = DuplicateImage(pages[i]);
        const ImageLayout* source = page ? GetImageLayout(page) : nullptr;
        if (source && (source->header->biWidth != layout.pageWidth[i] || source->header->biHeight != layout.height)) {
            ResizeImage(page, layout.pageWidth[i], layout.height);
            source = GetImageLayout(page);
        }
        if (!source || source->header->biWidth != layout.pageWidth[i] || source->header->biHeight != layout.height) {
            FreeImage(page);
            FreeImage(strip);
            return 0;
        }
        // Both pictures are bottom-up with the same number of rows, so row r goes to row r.
        const size_t bytes = static_cast<size_t>(layout.pageWidth[i]) * 3;
        for (int32_t r = 0; r < layout.height; ++r)
            std::memcpy(target->pixels + r * RowBytes(layout.width) + static_cast<size_t>(layout.left[i]) * 3,
                        source->pixels + r * RowBytes(layout.pageWidth[i]), bytes);
        FreeImage(page);
    }
    return strip;
}

#include "window/cover_card.h"

#include "frame/text.h"

namespace {

int32_t Strong() {
    return 128 + static_cast<int32_t>(64 * RandomUnit());
}

int32_t Weak() {
    return static_cast<int32_t>(64 * RandomUnit());
}

uint32_t Rgb(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

}  // namespace

uint32_t RandomCardColour() {
    const int32_t m = static_cast<int32_t>(2 * RandomUnit());
    // The draws happen in this order whatever the outcome, so a seeded card repeats.
    const int32_t first = Strong();
    const int32_t second = m == 1 ? Weak() : Strong();
    const int32_t third = Weak();
    const int32_t k = static_cast<int32_t>(3 * RandomUnit());
    if (m == 1) {  // one strong channel: first
        const int32_t lo1 = second, lo2 = third;
        return k == 0 ? Rgb(first, lo1, lo2) : k == 1 ? Rgb(lo1, first, lo2) : Rgb(lo1, lo2, first);
    }
    const int32_t hi1 = first, hi2 = second, lo1 = third;  // two strong channels
    return k == 0 ? Rgb(hi1, hi2, lo1) : k == 1 ? Rgb(hi1, lo1, hi2) : Rgb(lo1, hi1, hi2);
}

Rect FitInSquare(int32_t width, int32_t height, const Rect& square) {
    const int64_t side = static_cast<int64_t>(square.right) - square.left;
    if (width <= 0 || height <= 0)
        return {square.left, square.top, square.left, square.top};
    int64_t w, h;
    if (width > height) {
        w = side;
        h = static_cast<int64_t>(height) * side / width;
    } else {
        w = static_cast<int64_t>(width) * side / height;
        h = side;
    }
    const int64_t left = square.left + (side - w) / 2;
    const int64_t top = square.top + (side - h) / 2;
    return {SaturateToInt32(left), SaturateToInt32(top), SaturateToInt32(left + w), SaturateToInt32(top + h)};
}

int32_t CardUnit(int32_t windowHeight, int32_t k) {
    return SaturateToInt32(static_cast<int64_t>(k) * windowHeight / 176);
}

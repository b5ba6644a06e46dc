// The panel backgrounds of qbdata\bg: classic black-and-white comic effects that page
// composition stretches over panels of any shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Square pictures this many pixels high: a whole-page panel on a 1080-pixel-high
// window is never stretched beyond it.
constexpr int kBackgroundSize = 1080;

// The file names (without ".png") in slot order: none, happy, gather, fall, flash,
// horzline.
const std::vector<std::string>& BackgroundNames();

// One background as grey levels (255 paper, 0 ink), `size` x `size`, rows top to
// bottom. Every picture has its own fixed seed, so a size always gives the same pixels.
// An unknown name gives an empty result.
std::vector<uint8_t> RenderBackground(const std::string& name, int size);

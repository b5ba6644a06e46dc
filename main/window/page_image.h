// Keeping every shown page as an image file in qblog.
#pragma once

#include <cstdint>
#include <string>

// Images saved in this run; also the number in the next file's name.
extern int32_t logImageCount;

// The file name for image number `number`: the prefix, the number, ").jpg" or ").png".
std::string PageImageName(const std::string& prefix, int32_t number, bool png);

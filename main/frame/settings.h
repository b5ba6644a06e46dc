// The settings that carry over between runs (qbstatus.txt).
#pragma once

#include <cstdint>

enum class LogFormat : uint8_t { Jpg, Png };

struct Settings {
    int8_t se = 1;             // sound effects on
    int8_t viewcollision = 0;  // draw the collision areas
    int8_t log = 0;            // save every shown page as an image
    LogFormat logformat = LogFormat::Jpg;
    int32_t jpgquality = 50;
    int32_t logheight = 768;  // 0 keeps the page's own size
};

extern Settings settings;

#include "window/page_image.h"

#include "frame/text.h"

int32_t logImageCount = 0;

std::string PageImageName(const std::string& prefix, int32_t number, bool png) {
    return prefix + IntToText(number) + (png ? ").png" : ").jpg");
}

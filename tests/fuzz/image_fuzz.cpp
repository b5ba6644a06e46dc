// Any bytes given to the image decoder: it must reject or decode them, never crash, and
// a decoded picture must have a sane layout.
#include <cstdint>
#include <cstdlib>

#include "images/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImageHandle image = LoadImageMemory(data, size);
    if (image) {
        const ImageLayout* layout = GetImageLayout(image);
        if (!layout || layout->header->biWidth <= 0 || layout->header->biHeight <= 0 ||
            layout->header->biWidth > kMaxImageSide || layout->header->biHeight > kMaxImageSide)
            std::abort();
        GetImagePixel(image, layout->header->biWidth - 1, 0);
        FreeImage(image);
    }
    return 0;
}

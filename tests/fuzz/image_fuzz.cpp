// Any bytes given to the image decoder: it must reject or decode them, never crash, and
// a decoded picture must have a sane layout. The header read that shells load by must
// agree with decoding (an unreadable header means the picture does not load; a picture
// that loads has the size its header gave), every start of the bytes must give that
// answer or ask for more, and the grey load must fail and succeed with the colour one
// and keep its red components.
#include <cstdint>
#include <cstdlib>

#include "images/codec.h"
#include "images/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t width = 0, height = 0;
    HeaderRead header = ReadImageHeader(data, size, true, width, height);
    for (size_t part : {size / 2, size / 3 * 2, size > 16 ? size - 16 : 0}) {
        int32_t w = 0, h = 0;
        HeaderRead start = ReadImageHeader(data, part, false, w, h);
        if (start != HeaderRead::kNeedMore &&
            (start != header || (start == HeaderRead::kSize && (w != width || h != height))))
            std::abort();
    }

    ImageHandle image = LoadImageMemory(data, size);
    ImageHandle grey = LoadGreyImageMemory(data, size);
    if ((image != 0) != (grey != 0))
        std::abort();
    if (image) {
        const ImageLayout* layout = GetImageLayout(image);
        if (!layout || layout->header->biWidth <= 0 || layout->header->biHeight <= 0 ||
            layout->header->biWidth > kMaxImageSide || layout->header->biHeight > kMaxImageSide)
            std::abort();
        if (header != HeaderRead::kSize || layout->header->biWidth != width || layout->header->biHeight != height)
            std::abort();
        int32_t x = layout->header->biWidth - 1;
        if (GetImagePixel(grey, x, 0) != (GetImagePixel(image, x, 0) & 0xFF) * 0x010101u ||
            GetImagePixel(grey, 0, layout->header->biHeight - 1) !=
                (GetImagePixel(image, 0, layout->header->biHeight - 1) & 0xFF) * 0x010101u)
            std::abort();
        FreeImage(image);
        FreeImage(grey);
    }
    return 0;
}

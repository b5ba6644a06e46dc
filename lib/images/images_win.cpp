#include "images/images_win.h"

#include <vector>

#include "platform/scoped_win.h"

void DrawImage(HDC dc,
               int32_t x,
               int32_t y,
               int32_t width,
               int32_t height,
               ImageHandle image,
               int32_t sourceX,
               int32_t sourceY,
               int32_t sourceWidth,
               int32_t sourceHeight,
               DWORD rasterOperation,
               int32_t stretchMode) {
    const ImageLayout* layout = GetImageLayout(image);
    if (!layout)
        return;
    int oldMode = SetStretchBltMode(dc, stretchMode);
    // A bottom-up DIB counts its source rows from the bottom edge.
    int32_t bottomUpY = layout->header->biHeight - sourceY - sourceHeight;
    StretchDIBits(dc, x, y, width, height, sourceX, bottomUpY, sourceWidth, sourceHeight, layout->pixels,
                  reinterpret_cast<const BITMAPINFO*>(layout->header), DIB_RGB_COLORS, rasterOperation);
    if (oldMode)
        SetStretchBltMode(dc, oldMode);
}

ImageHandle CaptureImage(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
    ImageHandle image = CreateImage(width, height);
    if (!image)
        return 0;
    ScopedMemoryDc memory(CreateCompatibleDC(dc));
    ScopedBitmap bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!memory || !bitmap) {
        FreeImage(image);
        return 0;
    }
    {
        ScopedSelect select(memory.get(), bitmap.get());
        BitBlt(memory.get(), 0, 0, width, height, dc, x, y, SRCCOPY);
    }
    const ImageLayout* layout = GetImageLayout(image);
    BITMAPINFO info{};
    info.bmiHeader = *reinterpret_cast<const BITMAPINFOHEADER*>(layout->header);
    if (!GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(height), layout->pixels, &info, DIB_RGB_COLORS)) {
        FreeImage(image);
        return 0;
    }
    return image;
}

#include "window/surface_draw_win.h"

#include "ghosts/surface_store.h"
#include "images/images_win.h"

void DrawSurface(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, const std::string& surfaceId) {
    const SurfaceImage* surface = FindSurface(surfaceId);
    const ImageLayout* layout = surface ? GetImageLayout(surface->image) : nullptr;
    if (!layout)
        return;
    int32_t w = layout->header->biWidth, h = layout->header->biHeight;
    DrawImage(dc, x, y, width, height, surface->mask, 0, 0, w, h, SRCAND, COLORONCOLOR);
    DrawImage(dc, x, y, width, height, surface->image, 0, 0, w, h, SRCPAINT, COLORONCOLOR);
}

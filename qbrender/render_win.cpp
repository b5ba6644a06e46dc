#include "render_win.h"

#include "images/images_win.h"
#include "platform/wide_win.h"
#include "render_paths.h"
#include "window/page_draw_win.h"

PageCanvas::PageCanvas(int32_t width, int32_t height)
    : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    if (!dc_)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap_)
        old_ = SelectObject(dc_.get(), bitmap_.get());
}

PageCanvas::~PageCanvas() {
    if (old_)
        SelectObject(dc_.get(), old_);
}

ImageHandle PageCanvas::Draw(const PagePlan& plan) {
    DrawWholePage(dc_.get(), plan);
    GdiFlush();
    return CaptureImage(dc_.get(), 0, 0, width_, height_);
}

bool SaveImageFile(const std::string& path, ImageHandle image, PageFormat format, int32_t quality) {
    const std::string partial = PartialFileName(path);
    ClearImageError();
    if (format == PageFormat::Png)
        SaveImagePng(partial, image, 0);
    else
        SaveImageJpeg(partial, image, quality, 0);
    const std::wstring widePartial = ToWide(partial);
    if (GetImageError() != 0 ||
        !MoveFileExW(widePartial.c_str(), ToWide(path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(widePartial.c_str());
        return false;
    }
    return true;
}

bool PrepareFolder(const std::string& folder) {
    const std::wstring wide = ToWide(folder);
    CreateDirectoryW(wide.c_str(), nullptr);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

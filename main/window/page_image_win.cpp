#include "window/page_image_win.h"

#include "frame/frame.h"
#include "frame/settings.h"
#include "images/images_win.h"
#include "platform/wide_win.h"
#include "window/page_image.h"

void SavePageImage(HDC dc) {
    const bool png = settings.logformat == LogFormat::Png;
    const std::string name = PageImageName(logFilePrefix, logImageCount, png);
    ImageHandle image = CaptureImage(dc, 0, 0, windowWidth, windowHeight);
    if (settings.logheight != 0)
        ResizeImage(image, -1, settings.logheight);
    // Written under a temporary name and then moved into place, so a page image is
    // either complete or absent, and an image already there is never replaced.
    const std::string partial = name + ".part";
    if (png)
        SaveImagePng(partial, image, 0);
    else
        SaveImageJpeg(partial, image, settings.jpgquality, 0);
    if (!MoveFileExW(ToWide(partial).c_str(), ToWide(name).c_str(), MOVEFILE_WRITE_THROUGH))
        DeleteFileW(ToWide(partial).c_str());
    FreeImage(image);
    ++logImageCount;
}

// Drawing pages into a memory bitmap with the window's own page executor, and writing
// picture files so that a file of that name is always complete.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "comic/page_plan.h"
#include "images/images.h"
#include "platform/scoped_win.h"
#include "render_options.h"

// A page-sized 32-bit bitmap in a memory device context.
class PageCanvas {
  public:
    PageCanvas(int32_t width, int32_t height);
    ~PageCanvas();
    PageCanvas(const PageCanvas&) = delete;
    PageCanvas& operator=(const PageCanvas&) = delete;
    bool ready() const { return old_ != nullptr; }
    // Draws the page as the window draws its page bitmap and returns the picture (0 when it
    // cannot be captured).
    ImageHandle Draw(const PagePlan& plan);

  private:
    int32_t width_, height_;
    ScopedMemoryDc dc_;
    ScopedBitmap bitmap_;
    HGDIOBJ old_ = nullptr;
};

// Writes the picture to a temporary name beside `path` and renames it to `path`,
// replacing an older file. False, leaving no temporary file, when either step fails.
bool SaveImageFile(const std::string& path, ImageHandle image, PageFormat format, int32_t quality);

// Makes the folder when it is missing (its parent must exist). False when it is not a
// folder afterwards.
bool PrepareFolder(const std::string& folder);

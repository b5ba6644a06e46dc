#include "window/page_image_win.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "frame/frame.h"
#include "frame/settings.h"
#include "images/images_win.h"
#include "platform/files.h"
#include "platform/wide_win.h"
#include "window/page_image.h"

namespace {

// At most this many pages wait for the writer; past that the window waits for it, so a
// user turning pages faster than they can be encoded does not fill the memory.
constexpr size_t kMaxWaitingPages = 8;

std::mutex queueLock;
std::condition_variable queueChanged;
std::deque<PageImageJob> waiting;
std::thread writer;

// Written under a temporary name and then moved into place, so a page image is either
// complete or absent, and a file already there is never replaced.
void WritePageImage(const PageImageJob& job) {
    const std::string bytes = EncodePageImage(job);
    if (bytes.empty())
        return;
    const std::string partial = job.path + ".part";
    bool written = false;
    {
        ScopedFile file(OpenFile(partial, "wb"));
        written = file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                  std::fflush(file.get()) == 0;
    }
    if (!written || !MoveFileExW(ToWide(partial).c_str(), ToWide(job.path).c_str(), MOVEFILE_WRITE_THROUGH))
        DeleteFileW(ToWide(partial).c_str());
}

void WriterLoop() {
    for (;;) {
        PageImageJob job;
        {
            std::unique_lock<std::mutex> lock(queueLock);
            queueChanged.wait(lock, [] { return !waiting.empty(); });
            job = std::move(waiting.front());
            waiting.pop_front();
        }
        queueChanged.notify_all();           // room for the next page
        const bool last = job.path.empty();  // the end of the run
        if (last)
            return;
        WritePageImage(job);
    }
}

void Enqueue(PageImageJob job) {
    if (!writer.joinable())
        writer = std::thread(WriterLoop);
    std::unique_lock<std::mutex> lock(queueLock);
    queueChanged.wait(lock, [] { return waiting.size() < kMaxWaitingPages; });
    waiting.push_back(std::move(job));
    queueChanged.notify_all();
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Top-down red, green, blue rows of a 24-bit picture of the image library.
std::vector<uint8_t> TopDownRgb(const ImageLayout& layout) {
    const int32_t w = layout.header->biWidth, h = layout.header->biHeight;
    const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* source = layout.pixels + static_cast<size_t>(h - 1 - y) * stride;
        uint8_t* target = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
        for (int32_t x = 0; x < w; ++x) {
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    return rgb;
}

}  // namespace

void SavePageImage(HDC dc) {
    PageImageJob job;
    job.png = settings.logformat == LogFormat::Png;
    job.quality = settings.jpgquality;
    job.logHeight = settings.logheight;
    // A name another run (started in the same second) already used is skipped, not
    // overwritten.
    for (int tries = 0; tries < 100000 && Exists(PageImageName(logFilePrefix, logImageCount, job.png)); ++tries)
        ++logImageCount;
    job.path = PageImageName(logFilePrefix, logImageCount, job.png);
    ++logImageCount;
    ImageHandle image = CaptureImage(dc, 0, 0, windowWidth, windowHeight);
    const ImageLayout* layout = GetImageLayout(image);
    if (!layout) {
        FreeImage(image);
        return;
    }
    job.width = layout->header->biWidth;
    job.height = layout->header->biHeight;
    job.rgb = TopDownRgb(*layout);
    FreeImage(image);
    Enqueue(std::move(job));
}

void FinishPageImages() {
    if (!writer.joinable())
        return;
    Enqueue(PageImageJob{});  // an empty path ends the writer after the pages before it
    writer.join();
}

#include "window/page_image_win.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "frame/frame.h"
#include "frame/settings.h"
#include "platform/files.h"
#include "platform/dib_win.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "window/page_image.h"

namespace {

// At most this many pages wait for the writer; past that the window waits for it, so a
// user turning pages faster than they can be encoded does not fill the memory.
constexpr size_t kMaxWaitingPages = 8;

std::mutex queueLock;
std::condition_variable queueChanged;
std::deque<PageImageJob> waiting;
bool writerBusy = false;
// Pixel buffers the writer is done with. Fresh memory is slow to touch the first time
// (a page's worth of page faults costs more than the copy), so buffers go round.
std::vector<std::vector<uint32_t>> spareBuffers;
std::thread writer;

// The window's pages are copied through one DIB section kept for the run.
struct CaptureSurface {
    ScopedMemoryDc dc;
    ScopedBitmap bitmap;
    HGDIOBJ previous = nullptr;
    const uint32_t* bits = nullptr;
    int32_t width = 0, height = 0;
} capture;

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
            writerBusy = true;
        }
        queueChanged.notify_all();           // room for the next page
        const bool last = job.path.empty();  // the end of the run
        if (!last)
            WritePageImage(job);
        {
            std::lock_guard<std::mutex> lock(queueLock);
            writerBusy = false;
            if (spareBuffers.size() < kMaxWaitingPages + 1)
                spareBuffers.push_back(std::move(job.pixels));
        }
        queueChanged.notify_all();
        if (last)
            return;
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

std::vector<uint32_t> TakeBuffer() {
    std::lock_guard<std::mutex> lock(queueLock);
    if (spareBuffers.empty())
        return {};
    std::vector<uint32_t> buffer = std::move(spareBuffers.back());
    spareBuffers.pop_back();
    return buffer;
}

bool PrepareCapture(HDC dc, int32_t width, int32_t height) {
    if (capture.bits && capture.width == width && capture.height == height)
        return true;
    BITMAPINFO info = TopDownDibInfo(width, height);
    void* bits = nullptr;
    capture.dc.reset(CreateCompatibleDC(dc));
    capture.bitmap.reset(CreateDIBSection(capture.dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!capture.bitmap || !bits)
        return false;
    capture.previous = SelectObject(capture.dc.get(), capture.bitmap.get());
    capture.bits = static_cast<const uint32_t*>(bits);
    capture.width = width;
    capture.height = height;
    return true;
}

void ReleaseCaptureSurface() {
    if (capture.dc && capture.previous)
        SelectObject(capture.dc.get(), capture.previous);
    capture.dc.reset();
    capture.bitmap.reset();
    capture = CaptureSurface{};
}

bool Exists(const std::string& path) {
    return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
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
    job.width = windowWidth;
    job.height = windowHeight;
    if (!PrepareCapture(dc, job.width, job.height))
        return;
    // One copy into memory the program owns; the rest is the writer's work.
    BitBlt(capture.dc.get(), 0, 0, job.width, job.height, dc, 0, 0, SRCCOPY);
    GdiFlush();
    job.pixels = TakeBuffer();
    job.pixels.assign(capture.bits, capture.bits + static_cast<size_t>(job.width) * static_cast<size_t>(job.height));
    Enqueue(std::move(job));
}

void WaitForPageImages() {
    std::unique_lock<std::mutex> lock(queueLock);
    queueChanged.wait(lock, [] { return waiting.empty() && !writerBusy; });
}

void FinishPageImages() {
    if (writer.joinable()) {
        Enqueue(PageImageJob{});  // an empty path ends the writer after the pages before it
        writer.join();
    }
    ReleaseCaptureSurface();
    spareBuffers.clear();
}

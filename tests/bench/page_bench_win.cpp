// The comic page's costs in the Windows build, each against a floor measured in the same
// run:
//  - ComposePage of a page of 9 panels and 18 balloons at window heights 736 and 952,
//    against the same page drawn with raw GDI calls only (no pipeline, no plan);
//  - one paint in the middle of a page turn, against one full-window BitBlt;
//  - an SSTP SEND of a one-page script from another process until its reply, against a
//    bare copy-data round trip between two processes whose receiver replies at once.
// Not a test: run it by hand from the repository,
//   tools/wine_harness.sh build/win64 wine build/win64/page_bench_win.exe build/win64/quibbet
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "comic/compose.h"
#include "comic/layout.h"
#include "comic/page_plan.h"
#include "comic/segment.h"
#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "frame/timers.h"
#include "frame/trace.h"
#include "gdi_gauge.h"
#include "ghosts/surface_store.h"
#include "images/images_win.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "window/page_draw_win.h"
#include "window/page_image.h"
#include "window/page_image_win.h"
#include "window/page_state.h"
#include "window/paint_win.h"
#include "window/pointer_state.h"

namespace fs = std::filesystem;

namespace {

double NowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Median milliseconds of `runs` calls.
double Measure(int runs, const std::function<void()>& body) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double start = NowMs();
        body();
        GdiFlush();
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char* what, double measured, const char* floorWhat, double floor, double target) {
    std::printf("%-34s %8.3f ms   %-30s %8.3f ms   ratio %.2f (target <= %.1f)\n", what, measured, floorWhat, floor,
                measured / floor, target);
}

// Eighteen lines of 32 bytes: too long to share panels by chance, so the last grouping
// pass pairs them into nine panels, and short enough for two balloons a panel.
std::string EighteenLines() {
    std::string script;
    for (int i = 0; i < 18; ++i)
        script += std::string(i % 2 ? "\\1" : "\\0") + "今日はいい天気だね、散歩しよう" + (i < 10 ? "0" : "") +
                  std::to_string(i) + "\\n\\n";
    return script;
}

size_t BalloonCount() {
    size_t n = 0;
    for (const Panel& panel : pagePanels)
        n += panel.balloons.size();
    return n;
}

// A seed with which the script gives the page the benchmark wants.
uint32_t SeedForFullPage(const std::string& script) {
    for (uint32_t seed = 1; seed < 5000; ++seed) {
        SeedRandom(seed);
        scriptLines.clear();
        ComposePage(script, 0);
        if (pagePanels.size() == 9 && BalloonCount() == 18)
            return seed;
    }
    return 0;
}

// The plan drawn with plain GDI calls, the texts already wide: the floor of any page.
void DrawRaw(HDC dc, const PagePlan& plan, const std::vector<std::wstring>& texts) {
    RECT all{0, 0, plan.width, plan.height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (const PanelDrawing& panel : plan.panels) {
        HBRUSH brush = CreateSolidBrush(panel.fill);
        RECT r{panel.rect.left, panel.rect.top, panel.rect.right, panel.rect.bottom};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    for (const PanelDrawing& panel : plan.panels) {
        const ImageLayout* layout = panel.background > 0 ? GetImageLayout(backgroundImages[panel.background]) : nullptr;
        if (layout)
            StretchDIBits(dc, panel.rect.left, panel.rect.top, panel.rect.right - panel.rect.left,
                          panel.rect.bottom - panel.rect.top, 0, 0, layout->header->biWidth, layout->header->biHeight,
                          layout->pixels, reinterpret_cast<const BITMAPINFO*>(layout->header), DIB_RGB_COLORS, SRCCOPY);
    }
    for (const PanelDrawing& panel : plan.panels) {
        int saved = SaveDC(dc);
        IntersectClipRect(dc, panel.rect.left, panel.rect.top, panel.rect.right, panel.rect.bottom);
        for (const SurfaceDraw& s : panel.surfaces) {
            const SurfaceImage& surface = surfaceImages[s.surfaceId];
            const ImageLayout* picture = GetImageLayout(surface.image);
            const ImageLayout* mask = GetImageLayout(surface.mask);
            if (!picture || !mask)
                continue;
            const int w = picture->header->biWidth, h = picture->header->biHeight;
            StretchDIBits(dc, s.x, s.y, s.width, s.height, 0, 0, w, h, mask->pixels,
                          reinterpret_cast<const BITMAPINFO*>(mask->header), DIB_RGB_COLORS, SRCAND);
            StretchDIBits(dc, s.x, s.y, s.width, s.height, 0, 0, w, h, picture->pixels,
                          reinterpret_cast<const BITMAPINFO*>(picture->header), DIB_RGB_COLORS, SRCPAINT);
        }
        RestoreDC(dc, saved);
    }
    HBRUSH black = CreateSolidBrush(0), white = CreateSolidBrush(0xFFFFFF);
    for (const PanelDrawing& panel : plan.panels) {
        int saved = SaveDC(dc);
        IntersectClipRect(dc, panel.rect.left, panel.rect.top, panel.rect.right, panel.rect.bottom);
        for (const BalloonShape& shape : panel.balloons) {
            std::vector<POINT> points;
            for (const Point& p : shape.shout ? shape.spikes : shape.tail)
                points.push_back({p.x, p.y});
            HRGN region = shape.shout ? CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE)
                                      : CreateEllipticRgn(shape.ellipse.left, shape.ellipse.top, shape.ellipse.right,
                                                          shape.ellipse.bottom);
            if (!shape.shout && !points.empty()) {
                HRGN tail = CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
                CombineRgn(region, region, tail, RGN_OR);
                DeleteObject(tail);
            }
            FillRgn(dc, region, white);
            FrameRgn(dc, region, black, plan.lineWidth, plan.lineWidth);
            DeleteObject(region);
        }
        RestoreDC(dc, saved);
    }
    DeleteObject(black);
    DeleteObject(white);
    HFONT font = CreateBalloonFont(false);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < plan.glyphs.size(); ++i)
        TextOutW(dc, plan.glyphs[i].x, plan.glyphs[i].y, texts[i].c_str(), static_cast<int>(texts[i].size()));
    SelectObject(dc, oldFont);
    DeleteObject(font);
    HPEN pen = CreatePen(PS_SOLID, plan.lineWidth, 0);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (const PanelDrawing& panel : plan.panels) {
        if (!panel.framed)
            continue;
        const Rect& r = panel.rect;
        MoveToEx(dc, r.left, r.top, nullptr);
        LineTo(dc, r.right, r.top);
        LineTo(dc, r.right, r.bottom);
        LineTo(dc, r.left, r.bottom);
        LineTo(dc, r.left, r.top);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

HDC bareSource = nullptr;

LRESULT CALLBACK BarePaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        BitBlt(dc, 0, 0, windowWidth, windowHeight, bareSource, 0, 0, SRCCOPY);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A ghost whose module answers every talk request with the same one-page script as the
// SSTP SEND below, so a click and a SEND show the same page. Its settings are written so
// the program boots it.
const char kOnePage[] = "\\0\\s[0]こんにちは。\\1\\s[10]やあ。";

void InstallBenchGhost(const fs::path& folder) {
    const fs::path ghost = folder / "ghost" / "benchghost";
    fs::copy(fs::path(QB_FIXTURES).make_preferred() / "boot" / "testghost", ghost,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(QB_TEST_SHIORI_DIR).make_preferred() / "test_shiori.dll",
                  ghost / "ghost" / "master" / "test_shiori.dll", fs::copy_options::overwrite_existing);
    std::ofstream(ghost / "ghost" / "master" / "answers.txt", std::ios::binary)
        << "@@ version\nSHIORI/3.0 200 OK\nValue: 1.0\n\n@@ OnBoot\nSHIORI/3.0 200 OK\nValue: " << kOnePage
        << "\n\n@@ OnFirstBoot\nSHIORI/3.0 200 OK\nValue: " << kOnePage
        << "\n\n@@ OnMouseDoubleClick\nSHIORI/3.0 200 OK\nValue: " << kOnePage
        << "\n\n@@ OnTranslate\nSHIORI/3.0 204 No Content\n\n";
    std::ofstream(folder / "qbstatus.txt", std::ios::binary) << "name,テストゴースト\r\nse,1\r\n";
}

// Boots the program's first ghost inside this process at the given window height.
bool BootHere(const fs::path& folder, int height) {
    instanceHandle = GetModuleHandleW(nullptr);
    programFolder = FromWide(folder.wstring()) + "\\";
    traceLogPath = programFolder + "T_Log.txt";
    return Initialise(std::to_string(height)) && CreateMainWindow();
}

void EndHere() {
    DestroyWindow(mainWindow);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    Shutdown();
}

struct ComposeFigures {
    double rawPage = 0;  // at the larger height: the floor of the round trip below
    double compose = 0;  // ComposePage at the larger height
};

ComposeFigures ComposeBenchmarks(const fs::path& folder, int runs) {
    const std::string script = EighteenLines();
    ComposeFigures figures;
    for (int height : {736, 952}) {
        if (!BootHere(folder, height)) {
            std::printf("the program did not boot at height %d\n", height);
            return figures;
        }
        uint32_t seed = SeedForFullPage(script);
        if (!seed) {
            std::printf("no seed gives 9 panels and 18 balloons at height %d\n", height);
            EndHere();
            return figures;
        }
        const double compose = Measure(runs, [&] {
            SeedRandom(seed);
            scriptLines.clear();
            ComposePage(script, 0);
        });
        // The same page's plan, laid out the way ComposePage lays it out (which consumes
        // its lines, so its own plan is gone once it returns).
        SeedRandom(seed);
        ScriptLineList lines;
        SplitScript(PreprocessScript(script, CurrentPreprocessContext(), nullptr), lines);
        ScoreLines(lines);
        PanelList panels;
        LayOutNextPage(lines, panels, windowHeight);
        const PagePlan plan = PlanPage(lines, panels, windowWidth, windowHeight);
        std::vector<std::wstring> texts;
        for (const GlyphDraw& glyph : plan.glyphs)
            texts.push_back(ToWide(glyph.ch));
        ScopedWindowDc window(mainWindow);
        ScopedMemoryDc memory(CreateCompatibleDC(window.get()));
        ScopedBitmap page(CreateCompatibleBitmap(window.get(), windowWidth, windowHeight));
        ScopedSelect select(memory.get(), page.get());
        const double raw = Measure(runs, [&] { DrawRaw(memory.get(), plan, texts); });
        figures.rawPage = raw;
        figures.compose = compose;
        char what[64];
        std::snprintf(what, sizeof what, "ComposePage H %d (%zu glyphs)", height, plan.glyphs.size());
        Report(what, compose, "raw GDI page", raw, 2.0);

        // A paint in the middle of a turn, against copying the window once.
        StopPageTurn();
        StopClockTimer();
        turnProgress = 0.5;
        turnDirection = 0;
        const double turnPaint = Measure(runs, [&] {
            InvalidateRect(mainWindow, nullptr, FALSE);
            UpdateWindow(mainWindow);
        });
        const double turnDrawing = Measure(runs, [&] { DrawWindowContents(window.get()); });
        const double blit =
            Measure(runs, [&] { BitBlt(window.get(), 0, 0, windowWidth, windowHeight, memory.get(), 0, 0, SRCCOPY); });
        ScopedMemoryDc copy(CreateCompatibleDC(window.get()));
        ScopedBitmap copyBitmap(CreateCompatibleBitmap(window.get(), windowWidth, windowHeight));
        ScopedSelect selectCopy(copy.get(), copyBitmap.get());
        const double memoryBlit =
            Measure(runs, [&] { BitBlt(copy.get(), 0, 0, windowWidth, windowHeight, memory.get(), 0, 0, SRCCOPY); });
        // The least a paint message can cost: a window whose paint is one full-window copy.
        HWND bare = CreateWindowExW(0, L"QbBenchBarePaint", L"bare", WS_POPUP | WS_VISIBLE, 0, 0, windowWidth,
                                    windowHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        bareSource = memory.get();
        const double barePaint = Measure(runs, [&] {
            InvalidateRect(bare, nullptr, FALSE);
            UpdateWindow(bare);
        });
        DestroyWindow(bare);
        std::snprintf(what, sizeof what, "page-turn paint H %d", height);
        Report(what, turnPaint, "paint of one BitBlt", barePaint, 2.0);
        std::snprintf(what, sizeof what, "page-turn drawing H %d", height);
        Report(what, turnDrawing, "full-window BitBlt to window", blit, 2.0);
        Report(what, turnDrawing, "full-window BitBlt in memory", memoryBlit, 2.0);
        EndHere();
    }
    return figures;
}

// A click on the right edge bar until its page is painted, and saving a page as JPEG, at
// height 952 with the sample ghost.
double InteractionBenchmarks(const fs::path& folder, int runs, double compose) {
    if (!BootHere(folder, 952))
        return 0;
    const int32_t bar = windowWidth - 12;
    auto click = [&] {
        HandleLeftPress(bar, 300);
        HandleLeftRelease();
        UpdateWindow(mainWindow);
    };
    click();  // the boot talk
    const double clicked = Measure(runs, click);
    std::printf("click on the edge bar to painted  %8.3f ms\n", clicked);

    settings.logformat = LogFormat::Jpg;
    settings.jpgquality = 50;
    settings.logheight = 0;
    // Each save timed alone, the writer idle before it: what a page turn waits for.
    std::vector<double> saves;
    for (int i = 0; i < runs; ++i) {
        WaitForPageImages();
        double start = NowMs();
        SavePageImage(PageDc(1 - pageIndex));
        saves.push_back(NowMs() - start);
    }
    FinishPageImages();
    std::sort(saves.begin(), saves.end());
    Report("SavePageImage H 952 on the window", saves[saves.size() / 2], "ComposePage H 952", compose, 1.0);
    PageImageJob job;
    job.width = windowWidth;
    job.height = windowHeight;
    job.pixels.assign(static_cast<size_t>(job.width) * job.height, 0x808080);
    const double encode = Measure(std::min(runs, 21), [&] { EncodePageImage(job); });
    std::printf("  (its JPEG encoding on the writer thread: %.3f ms)\n", encode);
    EndHere();
    return clicked;
}

// Pages clicked through with the log on: the GDI gauge and the handle count at the start
// and the end, and every file complete.
int ClickThrough(const fs::path& folder, int clicks) {
    fs::remove_all(folder / "qblog");
    fs::create_directories(folder / "qblog");
    InstallBenchGhost(folder);  // a talk that opens no boxes, ten thousand times
    if (!BootHere(folder, 600))
        return 1;
    settings.log = 1;
    settings.logformat = LogFormat::Jpg;
    settings.logheight = 0;
    // The program names its images after its own file's folder; here that is the build's.
    logFilePrefix = programFolder + "qblog\\bench(";
    const int32_t bar = windowWidth - 12;
    DWORD handlesBefore = 0, handlesAfter = 0;
    long gaugeBefore = 0;
    for (int i = 0; i < clicks; ++i) {
        HandleLeftPress(bar, 300);
        HandleLeftRelease();
        UpdateWindow(mainWindow);
        if (i == 100) {
            GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
            gaugeBefore = GdiObjectGauge();
        }
    }
    FinishPageImages();
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    const long gaugeAfter = GdiObjectGauge();
    const int saved = logImageCount;
    EndHere();
    int files = 0, complete = 0;
    for (const auto& entry : fs::directory_iterator(folder / "qblog")) {
        ++files;
        std::string bytes = ReadFile(entry.path());
        complete += bytes.size() > 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 &&
                    bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
    }
    std::printf("%d clicks: %d pages saved, %d files, %d complete JPEG files\n", clicks, saved, files, complete);
    std::printf("handles after 100 clicks %lu, at the end %lu (0: not counted here); GDI gauge %ld, at the end %ld\n",
                handlesBefore, handlesAfter, gaugeBefore, gaugeAfter);
    return files == complete ? 0 : 1;
}

// --- the two-process round trips ---

const wchar_t kEchoClass[] = L"QbBenchEcho";
int repliesSeen = 0;

// The number written in an "HWnd: " header, or 0.
HWND HwndOf(const std::string& text) {
    size_t at = text.find("HWnd: ");
    return at == std::string::npos ? nullptr
                                   : reinterpret_cast<HWND>(static_cast<intptr_t>(std::atoll(text.c_str() + at + 6)));
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        std::string text(static_cast<const char*>(data->lpData), data->cbData);
        if (HWND target = HwndOf(text)) {  // the echo: reply at once, as the program's reply looks
            static const char kReply[] = "SSTP/1.1 200 OK\r\n\r\n";
            COPYDATASTRUCT reply{0, sizeof kReply - 1, const_cast<char*>(kReply)};
            DWORD_PTR result = 0;
            SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&reply), SMTO_ABORTIFHUNG, 1000,
                                &result);
        } else {
            ++repliesSeen;
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeReceiver(const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kEchoClass;
    RegisterClassW(&wc);
    return CreateWindowExW(0, kEchoClass, title, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

// Sends the request and pumps messages until the reply has arrived.
double RoundTrip(HWND target, const std::string& request) {
    const int before = repliesSeen;
    COPYDATASTRUCT data{0, static_cast<DWORD>(request.size()), const_cast<char*>(request.data())};
    double start = NowMs();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 20000, &result);
    MSG msg;
    while (repliesSeen == before && MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT) == WAIT_OBJECT_0)
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    return NowMs() - start;
}

HWND WaitForWindow(const wchar_t* className, const wchar_t* title) {
    HWND window = nullptr;
    for (int i = 0; i < 1000 && !(window = FindWindowW(className, title)); ++i)
        Sleep(20);
    return window;
}

PROCESS_INFORMATION Start(const std::wstring& commandLine, const fs::path& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::wstring line = commandLine;
    CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.wstring().c_str(), &startup, &info);
    return info;
}

void End(PROCESS_INFORMATION& info, HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// Returns the SEND round trip's median.
double RoundTripBenchmarks(const fs::path& folder, double rawPage, int runs) {
    HWND me = MakeReceiver(L"bench client");
    const std::string hwnd = "HWnd: " + std::to_string(static_cast<int32_t>(reinterpret_cast<intptr_t>(me))) + "\r\n";

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    PROCESS_INFORMATION echo = Start(L"\"" + std::wstring(self) + L"\" --echo", folder);
    HWND echoWindow = WaitForWindow(kEchoClass, L"bench echo");
    std::vector<double> bare;
    for (int i = 0; i < runs; ++i)
        bare.push_back(RoundTrip(echoWindow, "SEND SSTP/1.1\r\nScript: \\0x\r\n" + hwnd + "\r\n"));
    End(echo, echoWindow);

    fs::remove(folder / "T_Log.txt");  // the boots above wrote their lines there
    PROCESS_INFORMATION quibbet = Start(L"\"" + (folder / L"quibbet.exe").wstring() + L"\" 952", folder);
    HWND window = WaitForWindow(L"QuibbetClass", L"Quibbet");
    for (int i = 0; i < 1000 && ReadFile(folder / "T_Log.txt").find("> LoadGhost終了") == std::string::npos; ++i)
        Sleep(20);
    std::vector<double> send;
    for (int i = 0; i < runs; ++i)
        send.push_back(RoundTrip(
            window, "SEND SSTP/1.1\r\nSender: bench\r\nScript: " + std::string(kOnePage) + "\r\n" + hwnd + "\r\n"));
    End(quibbet, window);
    std::sort(bare.begin(), bare.end());
    std::sort(send.begin(), send.end());
    const double bareMedian = bare[bare.size() / 2], sendMedian = send[send.size() / 2];
    std::printf("bare copy-data round trip %8.3f ms\n", bareMedian);
    Report("SSTP SEND round trip H 952", sendMedian, "bare round trip + raw page", bareMedian + rawPage, 2.0);
    return sendMedian;
}

int Echo() {
    HWND window = MakeReceiver(L"bench echo");
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == window && msg.message == WM_CLOSE)
            break;
        DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace

// A crash prints where it happened (map the addresses with addr2line) instead of waiting
// in a debugger.
LONG WINAPI PrintCrash(EXCEPTION_POINTERS* info) {
    std::fprintf(stderr, "crash %08lx at %p\n", info->ExceptionRecord->ExceptionCode,
                 info->ExceptionRecord->ExceptionAddress);
    void* frames[32];
    USHORT n = CaptureStackBackTrace(0, 32, frames, nullptr);
    for (USHORT i = 0; i < n; ++i)
        std::fprintf(stderr, "  %p\n", frames[i]);
    std::fflush(stderr);
    ExitProcess(3);
}

int main(int argc, char** argv) {
    SetUnhandledExceptionFilter(PrintCrash);
    WNDCLASSW bareClass{};
    bareClass.lpfnWndProc = BarePaintProc;
    bareClass.hInstance = GetModuleHandleW(nullptr);
    bareClass.lpszClassName = L"QbBenchBarePaint";
    RegisterClassW(&bareClass);
    if (argc > 1 && std::string(argv[1]) == "--echo")
        return Echo();
    if (argc < 2) {
        std::fprintf(stderr, "usage: page_bench_win PROGRAM_FOLDER [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(3, std::atoi(argv[2])) : 101;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    fs::path folder = fs::path(temp) / (L"qb_page_bench_" + std::to_wstring(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::copy(fs::path(argv[1]), folder, fs::copy_options::recursive);
    if (argc > 3 && std::string(argv[2]) == "--clicks") {
        const int status = ClickThrough(folder, std::atoi(argv[3]));
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return status;
    }
    const ComposeFigures figures = ComposeBenchmarks(folder, runs);  // the sample ghost
    InstallBenchGhost(folder);
    const double click = InteractionBenchmarks(folder, runs, figures.compose);
    const double sstp = RoundTripBenchmarks(folder, figures.rawPage, runs);
    Report("click on the edge bar to painted", click, "SSTP SEND round trip", sstp, 1.5);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}

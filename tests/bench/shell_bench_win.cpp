// Booting a large shell in the Windows build (run under Wine): median wall and CPU time of
// LoadShell against reading the shell's picture files' bytes alone; of the first page
// composed right after the load (two first talks) against the same page once every
// surface is decoded; what fresh memory costs on this machine; and the memory the shell
// holds after the first page, measured in a child process of its own so that nothing this
// program did before raises its peak.
//   shell_bench_win.exe [RUNS]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "comic/layout.h"
#include "comic/page_plan.h"
#include "comic/preprocess.h"
#include "comic/segment.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/text.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "platform/files.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "shell_fixture.h"
#include "window/page_draw_win.h"

namespace {

constexpr int32_t kPageHeight = 880;
constexpr int32_t kPageWidth = kPageHeight * 3 / 4;
constexpr int32_t kBackgroundSide = 1080;

// First talks after a boot: the two characters in their usual surfaces, and a longer one
// of four panels over four surfaces (three of them with alpha files).
const char kTwoSurfaces[] = "\\h\\s[0]今日は大きなシェルの日だね。\\u\\s[10]百枚もあるんだって。\\e";
const char kFourSurfaces[] =
    "\\h\\s[0]今日は大きなシェルの日だね。\\u\\s[10]百枚もあるんだって。"
    "\\h\\s[3]全部読むのは大変だよ！\\u\\s[15]最初のページの分だけ読めばいい。\\e";

double CpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ticks = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

// Median wall milliseconds of `runs` calls of `body`, each after an untimed `setup`.
double Measure(const char* what, int runs, const std::function<void()>& setup, const std::function<void()>& body) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        setup();
        LARGE_INTEGER start, end;
        double cpuStart = CpuMilliseconds();
        QueryPerformanceCounter(&start);
        body();
        QueryPerformanceCounter(&end);
        cpu.push_back(CpuMilliseconds() - cpuStart);
        wall.push_back((end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-34s median %8.2f ms wall, %8.2f ms CPU (best %.2f ms wall, %d runs)\n", what, wall[runs / 2],
                cpu[runs / 2], wall[0], runs);
    return wall[runs / 2];
}

// Plain pictures in the six background slots, at the size of the program's own.
void FillBackgrounds() {
    for (ImageHandle& slot : backgroundImages)
        if (!slot)
            slot = CreateImage(kBackgroundSide, kBackgroundSide);
}

// The page bitmap, made once as the window makes its two at the first paint.
struct PageCanvas {
    ScopedWindowDc screen{nullptr};
    ScopedMemoryDc dc{CreateCompatibleDC(screen.get())};
    ScopedBitmap bitmap{CreateCompatibleBitmap(screen.get(), kPageWidth, kPageHeight)};
    ScopedSelect select{dc.get(), bitmap.get()};
};

// The first page of `script`, laid out, planned and drawn into the page bitmap, with the
// random generator seeded alike every time.
void ComposeBenchPage(const char* script) {
    static PageCanvas canvas;
    SeedRandom(7);
    PreprocessContext context;
    context.clock = "202401011120000";
    ScriptLineList lines;
    SplitScript(PreprocessScript(script, context, nullptr), lines);
    ScoreLines(lines);
    PanelList panels;
    LayOutNextPage(lines, panels, kPageHeight);
    PagePlan plan = PlanPage(lines, panels, kPageWidth, kPageHeight);
    PatBlt(canvas.dc.get(), 0, 0, kPageWidth, kPageHeight, WHITENESS);
    DrawPagePlan(canvas.dc.get(), plan);
}

// Pictures and masks the store holds, in bytes.
size_t StoreBytes() {
    size_t bytes = 0;
    for (const auto& [id, entry] : surfaceImages)
        for (ImageHandle image : {entry.image, entry.mask})
            if (const ImageLayout* layout = GetImageLayout(image))
                bytes += layout->header->biSizeImage;
    return bytes;
}

void DecodeEverySurface() {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : surfaceImages)
        ids.push_back(id);
    for (const std::string& id : ids)
        HasSurface(id);
}

PROCESS_MEMORY_COUNTERS_EX MemoryNow() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    return counters;
}

double Megabytes(int64_t bytes) {
    return bytes / (1024.0 * 1024.0);
}

// The child: boot the shell, draw the first page, report how far the memory grew.
int MeasureMemory(const std::string& folder) {
    programFolder = folder + "\\";
    currentGhost.dirName = "bench";
    currentShellDir = "master";
    FillBackgrounds();
    PROCESS_MEMORY_COUNTERS_EX before = MemoryNow();
    if (!LoadShell())
        return 1;
    ComposeBenchPage(kFourSurfaces);
    PROCESS_MEMORY_COUNTERS_EX after = MemoryNow();
    std::printf(
        "memory after boot and first page:  store %.1f MB; peak working set +%.1f MB, private +%.1f MB\n",
        Megabytes(static_cast<int64_t>(StoreBytes())),
        Megabytes(static_cast<int64_t>(after.PeakWorkingSetSize) - static_cast<int64_t>(before.PeakWorkingSetSize)),
        Megabytes(static_cast<int64_t>(after.PrivateUsage) - static_cast<int64_t>(before.PrivateUsage)));
    std::fflush(stdout);
    return 0;
}

void RunMemoryChild(const std::string& folder) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // Without the folder's last backslash, which would escape the closing quote.
    std::wstring command =
        L"\"" + std::wstring(self) + L"\" --memory \"" + ToWide(folder.substr(0, folder.size() - 1)) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        std::printf("could not start the memory child\n");
        return;
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--memory")
        return MeasureMemory(argv[2]);
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::filesystem::path root =
        std::filesystem::path(temp) / (L"qb_shell_bench_" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::path shell = root / L"ghost" / L"bench" / L"shell" / L"master";
    std::filesystem::create_directories(shell);
    std::string shellFolder = FromWide(shell.wstring()) + "\\";
    std::printf("writing %d surfaces of %d x %d to %s\n", bench::kSurfaces, bench::kWidth, bench::kHeight,
                shellFolder.c_str());
    if (!bench::WriteShell(shellFolder)) {
        std::printf("could not write the shell\n");
        return 1;
    }
    programFolder = FromWide(root.wstring()) + "\\";
    currentGhost.dirName = "bench";
    currentShellDir = "master";
    FillBackgrounds();

    auto none = [] {};
    double read = Measure("read the 100 pictures' bytes", runs, none, [&] {
        std::string bytes;
        for (int id = 0; id < bench::kSurfaces; ++id)
            ReadWholeFile(shellFolder + "surface" + std::to_string(id) + ".png", bytes);
    });
    double load = Measure("LoadShell", runs, none, [] { LoadShell(); });
    std::printf("  %zu surfaces listed; LoadShell / read = %.2f\n", surfaceImages.size(), load / read);

    // What fresh memory costs on this machine: every surface decoded keeps new pages, and
    // on some virtual machines their first touch costs more than the decoding.
    Measure("write 10 fresh 1.2 MB blocks", runs, none, [] {
        for (int i = 0; i < 10; ++i) {
            std::vector<uint8_t> fresh(static_cast<size_t>(bench::kWidth) * bench::kHeight * 3, 1);
            volatile uint8_t sink = fresh[static_cast<size_t>(i) * 997];
            (void)sink;
        }
    });
    for (const char* script : {kTwoSurfaces, kFourSurfaces}) {
        std::printf("page of %s surfaces:\n", script == kTwoSurfaces ? "two" : "four");
        auto page = [script] { ComposeBenchPage(script); };
        double first = Measure(
            "  first page right after LoadShell", runs, [] { LoadShell(); }, page);
        double decoded = Measure(
            "  same page, every surface decoded", runs,
            [] {
                LoadShell();
                DecodeEverySurface();
            },
            page);
        std::printf("  first page / decoded page = %.2f\n", first / decoded);
    }
    ReleaseSurfaces();

    RunMemoryChild(programFolder);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}

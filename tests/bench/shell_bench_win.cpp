// Loading a large shell in the Windows build: median wall and CPU time of LoadShell, of
// decoding its pictures alone and of building the key-colour masks alone.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "frame/frame.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_loader.h"
#include "platform/wide_win.h"
#include "shell_fixture.h"
#include "window/surface_mask.h"

namespace {

double CpuMilliseconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto ticks = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

// Median wall and CPU milliseconds of `runs` calls.
void Measure(const char* what, int runs, const std::function<void()>& body) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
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
    std::printf("%-28s median %8.1f ms wall, %8.1f ms CPU (best %.1f ms wall, %d runs)\n", what, wall[runs / 2],
                cpu[runs / 2], wall[0], runs);
}

}  // namespace

int main(int argc, char** argv) {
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

    // What the machine charges for memory: a shell keeps two fresh 1.2 MB blocks per surface,
    // and on some virtual machines the first write to fresh pages costs far more than the
    // decoding itself.
    const size_t block = static_cast<size_t>(bench::kWidth) * bench::kHeight * 3;
    volatile uint8_t sink = 0;
    Measure("200 fresh blocks written", runs, [&] {
        for (int i = 0; i < 2 * bench::kSurfaces; ++i) {
            std::vector<uint8_t> fresh(block, static_cast<uint8_t>(i));
            sink = sink + fresh[static_cast<size_t>(i) * 997];
        }
    });
    std::vector<uint8_t> reused(block);
    Measure("200 rewrites of one block", runs, [&] {
        for (int i = 0; i < 2 * bench::kSurfaces; ++i) {
            std::fill(reused.begin(), reused.end(), static_cast<uint8_t>(i));
            sink = sink + reused[static_cast<size_t>(i) * 997];
        }
    });

    Measure("LoadShell", runs, [] { LoadShell(); });
    std::printf("  %zu surfaces loaded\n", surfaceImages.size());
    ReleaseSurfaces();
    Measure("decode pictures (png+pna)", runs, [&] {
        for (int id = 0; id < bench::kSurfaces; ++id) {
            std::string base = shellFolder + "surface" + std::to_string(id);
            FreeImage(LoadImageGuarded(base + ".png"));
            if (bench::HasAlphaFile(id))
                FreeImage(LoadImageGuarded(base + ".pna"));
        }
    });
    std::vector<SurfaceImage> entries(bench::kSurfaces);
    for (int id = 0; id < bench::kSurfaces; ++id)
        entries[id].image = LoadImageGuarded(shellFolder + "surface" + std::to_string(id) + ".png");
    Measure("key-colour masks", runs, [&] {
        for (SurfaceImage& entry : entries) {
            BuildSurfaceMask(entry, shellFolder + "none.png");
            FreeImage(entry.mask);
        }
    });
    for (SurfaceImage& entry : entries)
        FreeImage(entry.image);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}

// Loading a large shell natively: LoadShell (headers, and the one picture that proves the
// shell usable), LoadShell followed by the first use of every surface, the PNG decoding
// alone, and the mask building alone, so the decoding share and the masking cost can be
// read off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "frame/frame.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_loader.h"
#include "shell_fixture.h"
#include "window/surface_mask.h"

namespace {

// programFolder/ghost/bench/shell/master/, written once per run.
const std::string& ShellFolder() {
    static const std::string folder = [] {
        std::string root =
            (std::filesystem::temp_directory_path() / ("qb_shell_bench_" + std::to_string(getpid()))).string() + "/";
        std::string shell = root + "ghost/bench/shell/master/";
        std::filesystem::create_directories(shell);
        if (!bench::WriteShell(shell))
            std::fprintf(stderr, "could not write the benchmark shell\n");
        programFolder = root;
        currentGhost.dirName = "bench";
        currentShellDir = "master";
        return shell;
    }();
    return folder;
}

void BM_LoadShell(benchmark::State& state) {
    ShellFolder();
    for (auto _ : state) {
        if (!LoadShell())
            state.SkipWithError("LoadShell failed");
    }
    ReleaseSurfaces();
}
BENCHMARK(BM_LoadShell)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_LoadShellAndUseEverySurface(benchmark::State& state) {
    ShellFolder();
    for (auto _ : state) {
        if (!LoadShell())
            state.SkipWithError("LoadShell failed");
        for (int id = 0; id < bench::kSurfaces; ++id)
            HasSurface(std::to_string(id));
    }
    ReleaseSurfaces();
}
BENCHMARK(BM_LoadShellAndUseEverySurface)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DecodeShellPictures(benchmark::State& state) {
    const std::string& shell = ShellFolder();
    for (auto _ : state) {
        for (int id = 0; id < bench::kSurfaces; ++id) {
            std::string base = shell + "surface" + std::to_string(id);
            FreeImage(LoadImageGuarded(base + ".png"));
            if (bench::HasAlphaFile(id))
                FreeImage(LoadImageGuarded(base + ".pna"));
        }
    }
}
BENCHMARK(BM_DecodeShellPictures)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_BuildMasks(benchmark::State& state) {
    const std::string& shell = ShellFolder();
    std::vector<SurfaceImage> entries(bench::kSurfaces);
    for (int id = 0; id < bench::kSurfaces; ++id)
        entries[id].image = LoadImageGuarded(shell + "surface" + std::to_string(id) + ".png");
    for (auto _ : state) {
        for (int id = 0; id < bench::kSurfaces; ++id) {
            // A path without an alpha file: the key-colour pass alone, which every surface pays.
            BuildSurfaceMask(entries[id], shell + "none.png");
            FreeImage(entries[id].mask);
        }
    }
    for (SurfaceImage& entry : entries)
        FreeImage(entry.image);
}
BENCHMARK(BM_BuildMasks)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

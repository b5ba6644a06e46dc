// Extracting a ghost-sized archive natively: our library against Info-ZIP's unzip on the
// same archive, in the same run, into the same file system. The archive (about 20 MB) holds
// two hundred surface-like PNG pictures and the text files of a shell; it is built once
// per run. Both are timed by the wall clock, since unzip runs as its own process.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../unit/zip_builder.h"
#include "archive/archive.h"
#include "images/images.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 200;
constexpr int kWidth = 280;
constexpr int kHeight = 420;

// A figure on a flat key colour, shaded with a little grain, like a drawn surface.
std::string SurfacePng(const fs::path& scratch, int id) {
    ImageHandle picture = CreateImage(kWidth, kHeight);
    uint32_t seed = 2463534242u + static_cast<uint32_t>(id);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double dx = (x - kWidth / 2.0) / (kWidth * 0.4), dy = (y - kHeight * 0.55) / (kHeight * 0.45);
            uint32_t colour = 0x00FF00;
            if (dx * dx + dy * dy < 1.0) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                uint32_t grain = seed & 0x03;
                uint32_t r = (static_cast<uint32_t>(120 + 100 * std::sin(x * 0.05 + id)) + grain) & 0xFF;
                uint32_t g = static_cast<uint32_t>((y / 8 + id * 7) % 200) + grain;
                uint32_t b = static_cast<uint32_t>(((x ^ y) & 0x1F) * 4 + 40) + grain;
                colour = r | g << 8 | b << 16;
            }
            PutImagePixel(picture, x, y, colour);
        }
    }
    fs::path path = scratch / "surface.png";
    SaveImagePng(path.string(), picture);
    FreeImage(picture);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Fixture {
    fs::path root;
    fs::path archive;
    fs::path out;
    ~Fixture() {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }
};

void BuildArchive(Fixture& f) {
    f.root = fs::temp_directory_path() / ("qb_archive_bench_" + std::to_string(getpid()));
    fs::create_directories(f.root);
    std::vector<zipbuild::Entry> entries;
    entries.push_back(zipbuild::File("install.txt", "type,shell\r\nname,Bench\r\ndirectory,bench\r\n"));
    entries.push_back(zipbuild::File("descript.txt", "name,Bench\r\ncraftman,bench\r\n"));
    std::string surfaces;
    for (int id = 0; id < kPictures; ++id) {
        surfaces += "surface" + std::to_string(id) + "\r\n{\r\nelement0,overlay,surface" + std::to_string(id) +
                    ".png,0,0\r\n}\r\n";
        entries.push_back(zipbuild::File("surface" + std::to_string(id) + ".png", SurfacePng(f.root, id)));
    }
    entries.push_back(zipbuild::File("surfaces.txt", surfaces));
    f.archive = f.root / "bench.nar";
    std::ofstream(f.archive, std::ios::binary) << zipbuild::Build(entries);
    f.out = f.root / "out";
    std::fprintf(stderr, "archive: %d files, %.1f MB\n", static_cast<int>(entries.size()),
                 fs::file_size(f.archive) / 1e6);
}

const Fixture& Archive() {
    static Fixture fixture;
    if (fixture.root.empty())
        BuildArchive(fixture);
    return fixture;
}

void FreshOutput(const Fixture& f) {
    fs::remove_all(f.out);
    fs::create_directories(f.out);
}

void BM_ExtractOurLibrary(benchmark::State& state) {
    const Fixture& f = Archive();
    for (auto _ : state) {
        state.PauseTiming();
        FreshOutput(f);
        state.ResumeTiming();
        if (ExtractArchiveFile(f.archive.string(), f.out.string()) != ArchiveError::None)
            state.SkipWithError("extraction failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f.archive)));
}
BENCHMARK(BM_ExtractOurLibrary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void BM_ExtractInfoZipUnzip(benchmark::State& state) {
    const Fixture& f = Archive();
    std::string command = "unzip -qq -o '" + f.archive.string() + "' -d '" + f.out.string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        FreshOutput(f);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("unzip failed (is the unzip package installed?)");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(f.archive)));
}
BENCHMARK(BM_ExtractInfoZipUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace

// Renders the program's panel backgrounds (bg\*.png) and synthesises its sound effects
// (se\*.wav) into the qbdata folder given.
#include "backgrounds.h"
#include "png_file.h"
#include "sounds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

static bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && static_cast<bool>(out);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_qbdata <qbdata folder>\n");
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(root / "bg", error);
    std::filesystem::create_directories(root / "se", error);
    for (const std::string& name : BackgroundNames()) {
        const auto grey = RenderBackground(name, kBackgroundSize);
        if (!WriteFile(root / "bg" / (name + ".png"), EncodeGreyPng(grey, kBackgroundSize, kBackgroundSize))) {
            std::fprintf(stderr, "gen_qbdata: cannot write bg/%s.png\n", name.c_str());
            return 1;
        }
    }
    for (const std::string& name : SoundNames()) {
        if (!WriteFile(root / "se" / (name + ".wav"), SynthesizeSound(name))) {
            std::fprintf(stderr, "gen_qbdata: cannot write se/%s.wav\n", name.c_str());
            return 1;
        }
    }
    return 0;
}

// Writes the main program's bitmaps and icon (btn.bmp, shadow.bmp, quibbet.ico) into the
// folder given, normally main/resources. Run it after changing the pixel art; a unit test
// checks that the committed files are what this produces.
#include "resource_art.h"

#include <cstdio>
#include <fstream>
#include <string>

static bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_resources <folder>\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const bool ok = WriteFile(folder + "btn.bmp", BuildButtonBmp()) &&
                    WriteFile(folder + "shadow.bmp", BuildShadowBmp()) &&
                    WriteFile(folder + "quibbet.ico", BuildProgramIco());
    if (!ok)
        std::fprintf(stderr, "gen_resources: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}

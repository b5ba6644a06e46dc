#include "render_options.h"

#include <cstdlib>

const char kRenderUsage[] =
    "usage: qbrender --ghost DIR [--shell NAME] [--height H] [--seed N] [--format png|jpg]\n"
    "                [--quality Q] [--strip] [--out DIR] [--data DIR] [--utf8] [SCRIPT_FILE | -]\n"
    "\n"
    "Draws a Sakura Script talk as the comic pages Quibbet shows, without the window, and\n"
    "writes page001.png, page002.png, ... into the output folder.\n"
    "\n"
    "  --ghost DIR     the ghost's folder, or the name of a folder in ghost\\ beside qbrender\n"
    "  --shell NAME    a shell of the ghost, by its folder or its name\n"
    "                  (default: the shell the ghost last used, else master)\n"
    "  --height H      page height in pixels, 100 to 8192 (default 952); the width is 3/4 of it\n"
    "  --seed N        seed of the random choices, 0 to 4294967295 (default: the clock, shown\n"
    "                  on standard error); the same seed gives the same pages\n"
    "  --format F      png (default) or jpg\n"
    "  --quality Q     JPEG quality, 1 to 100 (default 90)\n"
    "  --strip         also write strip.png (strip.jpg): all pages side by side at one height,\n"
    "                  page 1 at the right, as a Japanese comic reads; a strip that would be\n"
    "                  wider than 16384 pixels is scaled down to fit\n"
    "  --out DIR       output folder, made when missing (default: the current folder)\n"
    "  --data DIR      the qbdata folder with the panel backgrounds (default: qbdata beside\n"
    "                  qbrender)\n"
    "  --utf8          the script is UTF-8 (also assumed when it begins with a byte order mark);\n"
    "                  otherwise it is Shift_JIS\n"
    "  SCRIPT_FILE     the script; \"-\" or none reads standard input. Line ends in the file\n"
    "                  are not part of the talk (write \\n for a line break in a balloon)\n"
    "\n"
    "The script's own commands that change the shell are carried out; input boxes and web\n"
    "addresses are not opened. The files written are listed on standard output, messages go\n"
    "to standard error (UTF-8 when redirected).\n"
    "\n"
    "Exit codes:\n"
    "  0  the pages were written (none when the script shows nothing)\n"
    "  2  bad arguments\n"
    "  3  no such ghost\n"
    "  4  the shell does not exist or does not load\n"
    "  5  the script cannot be read\n"
    "  6  the output folder or a file in it cannot be written\n"
    "  7  a page cannot be drawn\n"
    "A page is written under a temporary name and then renamed: a file page001.png is always\n"
    "complete.\n";

namespace {

// A whole decimal number within [low, high]; nothing else (no sign, blanks or suffix).
bool ReadNumber(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
    if (text.empty() || text.size() > 10)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

}  // namespace

bool ParseRenderArguments(const std::vector<std::string>& args, RenderOptions& options, std::string& error) {
    options = RenderOptions{};
    // Asking for help anywhere gets it, whatever else is wrong with the line.
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return true;
        }
    }
    bool scriptGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--strip") {
            options.strip = true;
            continue;
        }
        if (arg == "--utf8") {
            options.utf8 = true;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            const bool takesValue = arg == "--ghost" || arg == "--shell" || arg == "--height" || arg == "--seed" ||
                                    arg == "--format" || arg == "--quality" || arg == "--out" || arg == "--data";
            if (!takesValue) {
                error = "unknown option " + arg;
                return false;
            }
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = arg + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            uint64_t number = 0;
            if (arg == "--ghost") {
                options.ghost = value;
            } else if (arg == "--shell") {
                options.shell = value;
            } else if (arg == "--out") {
                options.outDir = value;
            } else if (arg == "--data") {
                options.dataDir = value;
            } else if (arg == "--height") {
                if (!ReadNumber(value, kMinPageHeight, kMaxPageHeight, number)) {
                    error = "--height needs a number from 100 to 8192, not " + value;
                    return false;
                }
                options.height = static_cast<int32_t>(number);
            } else if (arg == "--seed") {
                if (!ReadNumber(value, 0, UINT32_MAX, number)) {
                    error = "--seed needs a number from 0 to 4294967295, not " + value;
                    return false;
                }
                options.seed = static_cast<uint32_t>(number);
                options.seedGiven = true;
            } else if (arg == "--quality") {
                if (!ReadNumber(value, 1, 100, number)) {
                    error = "--quality needs a number from 1 to 100, not " + value;
                    return false;
                }
                options.quality = static_cast<int32_t>(number);
            } else if (value == "png" || value == "jpg") {
                options.format = value == "png" ? PageFormat::Png : PageFormat::Jpg;
            } else {
                error = "--format is png or jpg, not " + value;
                return false;
            }
            continue;
        }
        if (scriptGiven) {
            error = "more than one script: " + options.script + " and " + arg;
            return false;
        }
        scriptGiven = true;
        options.script = arg;
    }
    if (options.ghost.empty()) {
        error = "--ghost is required";
        return false;
    }
    return true;
}

// The command line of qbrender, the renderer that turns a script into comic pages without
// the window: what it asks for, how it is read, and the exit codes the program ends with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Exit codes, one per kind of failure (documented in the usage text and the README).
enum RenderExit : int {
    kExitOk = 0,
    kExitBadArguments = 2,
    kExitNoGhost = 3,
    kExitNoShell = 4,
    kExitBadScript = 5,
    kExitCannotWrite = 6,
    kExitCannotDraw = 7,
};

enum class PageFormat { Png, Jpg };

// Page heights the renderer accepts: enough for a line of text, and small enough that a
// page stays within the image library's pixel limit.
constexpr int32_t kMinPageHeight = 100;
constexpr int32_t kMaxPageHeight = 8192;

struct RenderOptions {
    std::string ghost;  // the ghost's folder, or the name of a folder in ghost\ beside qbrender
    std::string shell;  // a shell's folder or name; empty: the ghost's last shell
    int32_t height = 952;
    bool seedGiven = false;
    uint32_t seed = 0;
    PageFormat format = PageFormat::Png;
    int32_t quality = 90;  // JPEG quality, 1-100
    bool strip = false;
    std::string outDir;   // empty: the current folder
    std::string dataDir;  // a qbdata folder; empty: qbdata beside qbrender
    bool utf8 = false;
    std::string script;  // a file, or "-" / empty for standard input
    bool help = false;
};

extern const char kRenderUsage[];

// Reads the arguments after the program name. False with a one-line `error` (no program
// name, no line end) when they are not a valid command line.
bool ParseRenderArguments(const std::vector<std::string>& args, RenderOptions& options, std::string& error);

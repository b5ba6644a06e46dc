// qbrender: draws a talk as the comic pages the window shows, without the window. The
// ghost's shell is loaded (not its module: the script is given), the script runs through
// the window's own page road (BeginTalk, PlanNextPage) page by page until no lines are
// pending, and each plan is drawn by the window's page executor into a memory bitmap.
#include <windows.h>

#include <ctime>
#include <string>
#include <vector>

#include "comic/comic_model.h"
#include "comic/compose.h"
#include "console_win.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/text.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "platform/files.h"
#include "render_options.h"
#include "render_paths.h"
#include "render_win.h"
#include "script_text.h"
#include "setup_win.h"
#include "strip.h"

namespace {

// An argument as program text; false when it holds characters Shift_JIS lacks (no
// file of such a name could be opened by the Shift_JIS file layer).
bool ArgumentText(const wchar_t* argument, std::string& text) {
    std::wstring wide = argument;
    text.clear();
    if (wide.empty())
        return true;
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, &lossy);
    text.resize(static_cast<size_t>(n));
    WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr,
                        &lossy);
    return !lossy;
}

bool ReadStandardInput(std::string& bytes) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(input, buffer, sizeof buffer, &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE;  // the writer closed its end: all read
        if (got == 0)
            return true;
        bytes.append(buffer, got);
    }
}

int ReadScript(const RenderOptions& options, std::string& script) {
    const bool fromInput = options.script.empty() || options.script == "-";
    const std::string name = fromInput ? std::string("from standard input") : options.script;
    std::string bytes;
    if (!(fromInput ? ReadStandardInput(bytes) : ReadWholeFile(options.script, bytes))) {
        PrintError("cannot read the script " + name);
        return kExitBadScript;
    }
    if (!DecodeScriptBytes(bytes, options.utf8, script)) {
        PrintError("the script " + name + " is not UTF-8");
        return kExitBadScript;
    }
    return kExitOk;
}

int LoadData(const RenderOptions& options, const std::string& exeFolder) {
    std::string folder = options.dataDir.empty() ? exeFolder + "qbdata" : options.dataDir;
    if (!options.dataDir.empty() && !IsFolder(folder)) {
        PrintError("no data folder " + folder);
        return kExitBadArguments;
    }
    if (LoadBackgroundsFrom(folder + "\\bg\\") == 0)
        PrintError("no panel backgrounds in " + folder + "\\bg, the panels are drawn without them");
    return kExitOk;
}

class KeptPages {
  public:
    ~KeptPages() {
        for (ImageHandle image : images)
            FreeImage(image);
    }
    std::vector<ImageHandle> images;
};

int WriteStrip(const KeptPages& pages, const RenderOptions& options, const std::string& outPrefix) {
    std::vector<StripSize> sizes;
    for (ImageHandle image : pages.images) {
        const ImageLayout* layout = GetImageLayout(image);
        sizes.push_back({layout->header->biWidth, layout->header->biHeight});
    }
    ImageHandle strip = ComposeStrip(pages.images, PlanStrip(sizes, kMaxImageSide, kMaxImagePixels));
    if (!strip) {
        PrintError("cannot draw a strip of " + IntToText(static_cast<int32_t>(sizes.size())) + " pages");
        return kExitCannotDraw;
    }
    const std::string path = outPrefix + StripFileName(options.format);
    const bool saved = SaveImageFile(path, strip, options.format, options.quality);
    FreeImage(strip);
    if (!saved) {
        PrintError("cannot write " + path);
        return kExitCannotWrite;
    }
    PrintLine(path);
    return kExitOk;
}

// The window's page loop: one talk begun, then a page planned and drawn until no lines
// are pending.
int RenderPages(const std::string& script, const RenderOptions& options, const std::string& outPrefix) {
    ScriptCommands commands;
    const bool pending = BeginTalk(script, commands);
    // Of the script's commands only the shell change shows on the pages; boxes and
    // addresses are left unopened.
    if (commands.changeShell) {
        currentShellDir = commands.shellDir;
        std::string error;
        if (!LoadShellQuietly(error)) {
            PrintError(error);
            return kExitNoShell;
        }
    }
    if (!pending) {
        PrintError("the script shows nothing: no page written");
        return kExitOk;
    }
    PageCanvas canvas(windowWidth, windowHeight);
    if (!canvas.ready()) {
        PrintError("cannot make a page of " + IntToText(windowWidth) + " x " + IntToText(windowHeight) + " pixels");
        return kExitCannotDraw;
    }
    KeptPages kept;
    for (int32_t number = 1; !scriptLines.empty(); ++number) {
        ImageHandle page = canvas.Draw(PlanNextPage());
        if (!page) {
            PrintError("cannot draw page " + IntToText(number));
            return kExitCannotDraw;
        }
        const std::string path = outPrefix + PageFileName(number, options.format);
        const bool saved = SaveImageFile(path, page, options.format, options.quality);
        if (options.strip)
            kept.images.push_back(page);
        else
            FreeImage(page);
        if (!saved) {
            PrintError("cannot write " + path);
            return kExitCannotWrite;
        }
        PrintLine(path);
    }
    return options.strip ? WriteStrip(kept, options, outPrefix) : kExitOk;
}

int Render(const RenderOptions& options) {
    const std::string exeFolder = ExecutableFolder();
    std::string script, error;
    if (int code = ReadScript(options, script))
        return code;
    if (int code = LoadData(options, exeFolder))
        return code;
    if (!SetUpGhost(options.ghost, exeFolder, error)) {
        PrintError(error);
        return kExitNoGhost;
    }
    if (!options.shell.empty() && !ChooseShell(options.shell, error)) {
        PrintError(error);
        return kExitNoShell;
    }
    const uint32_t seed = options.seedGiven ? options.seed : static_cast<uint32_t>(std::time(nullptr));
    if (!options.seedGiven)
        PrintError("seed " + std::to_string(seed));
    SeedRandom(seed);
    if (!LoadShellQuietly(error)) {
        PrintError(error);
        return kExitNoShell;
    }
    const std::string outDir = options.outDir.empty() ? std::string(".") : options.outDir;
    if (!PrepareFolder(outDir)) {
        PrintError("cannot write to the folder " + outDir);
        return kExitCannotWrite;
    }
    std::string outPrefix = options.outDir;
    if (!outPrefix.empty() && outPrefix.back() != '/' &&
        !(outPrefix.back() == '\\' && IsSingleByteAt(outPrefix, outPrefix.size() - 1)))
        outPrefix += '\\';
    SetWindowGeometry(IntToText(options.height), Rect{}, 0);
    int code = RenderPages(script, options, outPrefix);
    ReleaseSurfaces();
    ReleaseMedia();
    return code;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!ArgumentText(argv[i], text)) {
            PrintError("an argument holds characters that Shift_JIS lacks: " + text);
            return kExitBadArguments;
        }
        args.push_back(text);
    }
    RenderOptions options;
    std::string error;
    if (!ParseRenderArguments(args, options, error)) {
        PrintError(error + " (qbrender --help tells more)");
        return kExitBadArguments;
    }
    if (options.help) {
        PrintLine(kRenderUsage);
        return kExitOk;
    }
    return Render(options);
}

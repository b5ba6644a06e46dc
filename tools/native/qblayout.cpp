// qblayout: shows what a script becomes without Windows. Reads a script (Shift_JIS bytes)
// from a file or standard input, runs preprocessing, segmentation and layout page after
// page until no lines are pending, and prints every page's geometry as JSON.
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "comic/layout.h"
#include "comic/preprocess.h"
#include "comic/segment.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"

namespace {

const char kUsage[] =
    "usage: qblayout [--seed N] [--height H] [--surface ID,WIDTH,HEIGHT,TOPROW]...\n"
    "                [--shell DIR,NAME]... [--clock YYYYMMDDwHHMMSS] [FILE]\n"
    "Reads the script from FILE, or from standard input without one or with \"-\".\n"
    "Without --surface the shell has surfaces 0 (200x300, top row 20) and 10 (150x250, top row 30).\n";

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Shift_JIS to UTF-8 for reading; bytes that do not convert are shown as \xNN.
std::string ToUtf8(const std::string& text) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t length = IsSingleByteChar(static_cast<unsigned char>(text[i])) || i + 1 >= text.size() ? 1 : 2;
        char in[2] = {text[i], length == 2 ? text[i + 1] : '\0'};
        char buffer[8];
        char* inPtr = in;
        char* outPtr = buffer;
        size_t inLeft = length, outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            for (size_t k = 0; k < length; ++k) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[i + k]));
                out += escape;
            }
        } else {
            out.append(buffer, outPtr);
        }
        i += length;
    }
    iconv_close(cd);
    return out;
}

std::string Json(const std::string& utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Text(const std::string& sjis) {
    return Json(ToUtf8(sjis));
}

std::string RectJson(const Rect& r) {
    std::ostringstream out;
    out << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
    return out.str();
}

bool ParseSurface(const std::string& spec) {
    std::vector<std::string> f = SplitText(spec, ",");
    if (f.size() != 4 || f[0].empty())
        return false;
    PutSurfaceSize(f[0], TextToInt(f[1]), TextToInt(f[2]), TextToInt(f[3]));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t seed = 1;
    int32_t height = 880;
    std::string file;
    PreprocessContext context;
    bool customSurfaces = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--height" && hasValue) {
            height = TextToInt(argv[++i]);
        } else if (arg == "--surface" && hasValue) {
            if (!customSurfaces)
                surfaceImages.clear();
            customSurfaces = true;
            if (!ParseSurface(argv[++i])) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (arg == "--shell" && hasValue) {
            std::vector<std::string> f = SplitText(argv[++i], ",");
            if (f.size() != 2) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            context.shells.push_back({f[0], f[1]});
        } else if (arg == "--clock" && hasValue) {
            context.clock = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (file.empty() && (arg == "-" || arg[0] != '-')) {
            file = arg;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!customSurfaces) {
        ParseSurface("0,200,300,20");
        ParseSurface("10,150,250,30");
    }
    if (context.clock.empty()) {
        std::time_t now = std::time(nullptr);
        context.clock = FormatScriptClock(*std::localtime(&now));
    }

    std::string script;
    if (file.empty() || file == "-") {
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "qblayout: cannot read %s\n", file.c_str());
            return 1;
        }
        script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    SeedRandom(seed);
    ScriptCommands commands;
    ScriptLineList lines;
    SplitScript(PreprocessScript(script, context, &commands), lines);
    ScoreLines(lines);

    std::ostringstream out;
    out << "{\n  \"commands\": {\"inputBox\": " << (commands.openInputBox ? Text(commands.inputBoxParameter) : "null")
        << ", \"communicateBox\": " << (commands.openCommunicateBox ? "true" : "false")
        << ", \"browser\": " << (commands.openBrowser ? Text(commands.browserAddress) : "null")
        << ", \"shell\": " << (commands.changeShell ? Text(commands.shellDir) : "null") << "},\n";
    out << "  \"pages\": [";
    for (int page = 0; !lines.empty(); ++page) {
        PanelList panels;
        LayoutTrace trace;
        LayOutNextPage(lines, panels, height, &trace);
        out << (page ? "," : "") << "\n    {\"pattern\": " << Json(trace.drawnPattern)
            << ", \"shuffled\": " << Json(trace.pattern) << ", \"panels\": [";
        for (size_t p = 0; p < panels.size(); ++p) {
            const Panel& panel = panels[p];
            out << (p ? "," : "") << "\n      {\"rect\": " << RectJson(panel.rect)
                << ", \"framed\": " << (panel.framed ? "true" : "false") << ", \"effect\": " << panel.effect
                << ", \"score\": " << panel.score << ",\n       \"lines\": [";
            for (size_t l = 0; l < panel.lineIndices.size(); ++l) {
                const ScriptLine& line = lines[panel.lineIndices[l]];
                out << (l ? ", " : "") << "{\"speaker\": " << line.speaker << ", \"surface\": " << Text(line.surfaceId)
                    << ", \"text\": " << Text(line.text) << ", \"score\": " << line.score
                    << ", \"mergeChance\": " << line.mergeChance
                    << ", \"pageBreak\": " << (line.pageBreak ? "true" : "false") << "}";
            }
            out << "],\n       \"balloons\": [";
            for (size_t b = 0; b < panel.balloons.size(); ++b) {
                out << (b ? "," : "") << "\n         {\"rect\": "
                    << (b < panel.balloonRects.size() ? RectJson(panel.balloonRects[b]) : "null") << ", \"glyphs\": [";
                const std::vector<Glyph>& glyphs = panel.balloons[b].glyphs;
                for (size_t g = 0; g < glyphs.size(); ++g) {
                    out << (g ? ", " : "") << "{\"bytes\": \"" << Hex(glyphs[g].ch) << "\", \"x\": " << glyphs[g].x
                        << ", \"y\": " << glyphs[g].y << ", \"width\": " << glyphs[g].width
                        << ", \"link\": " << Text(glyphs[g].linkId) << "}";
                }
                out << "]}";
            }
            out << "],\n       \"characters\": [";
            for (size_t c = 0; c < panel.characterRects.size(); ++c)
                out << (c ? ", " : "") << RectJson(panel.characterRects[c]);
            out << "]}";
        }
        out << "]}";
        RemoveShownLines(lines);
    }
    out << "\n  ]\n}\n";
    std::fputs(out.str().c_str(), stdout);
    return 0;
}

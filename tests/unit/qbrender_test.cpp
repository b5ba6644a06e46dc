// The command-line renderer's pure parts: its arguments, the names it writes, the script
// text it reads, where a ghost folder sits, and the strip of pages.
#include <gtest/gtest.h>

#include "images/images.h"
#include "render_options.h"
#include "render_paths.h"
#include "script_text.h"
#include "strip.h"

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

}  // namespace

TEST(RenderOptions, DefaultsAndEveryOption) {
    RenderOptions o;
    std::string error;
    ASSERT_TRUE(ParseRenderArguments(Words("--ghost g"), o, error)) << error;
    EXPECT_EQ(o.ghost, "g");
    EXPECT_EQ(o.height, 952);
    EXPECT_FALSE(o.seedGiven);
    EXPECT_EQ(o.format, PageFormat::Png);
    EXPECT_EQ(o.quality, 90);
    EXPECT_FALSE(o.strip);
    EXPECT_FALSE(o.utf8);
    EXPECT_EQ(o.script, "");
    EXPECT_EQ(o.outDir, "");

    ASSERT_TRUE(ParseRenderArguments(Words("talk.txt --ghost g --shell winter --height 100 --seed 4294967295 "
                                           "--format jpg --quality 1 --strip --out o --data d --utf8"),
                                     o, error))
        << error;
    EXPECT_EQ(o.script, "talk.txt");
    EXPECT_EQ(o.shell, "winter");
    EXPECT_EQ(o.height, 100);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_EQ(o.format, PageFormat::Jpg);
    EXPECT_EQ(o.quality, 1);
    EXPECT_TRUE(o.strip);
    EXPECT_EQ(o.outDir, "o");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_TRUE(o.utf8);

    ASSERT_TRUE(ParseRenderArguments(Words("--ghost g -"), o, error));
    EXPECT_EQ(o.script, "-");
    ASSERT_TRUE(ParseRenderArguments(Words("--height x --help"), o, error));
    EXPECT_TRUE(o.help);
}

TEST(RenderOptions, BadArgumentsSayWhat) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"a.txt", "--ghost is required"},
        {"--ghost g --frobnicate", "unknown option --frobnicate"},
        {"--ghost", "--ghost needs a value"},
        {"--ghost g --height 99", "--height needs a number from 100 to 8192, not 99"},
        {"--ghost g --height 8193", "--height needs a number from 100 to 8192, not 8193"},
        {"--ghost g --height 600px", "--height needs a number from 100 to 8192, not 600px"},
        {"--ghost g --height -600", "--height needs a number from 100 to 8192, not -600"},
        {"--ghost g --seed 4294967296", "--seed needs a number from 0 to 4294967295, not 4294967296"},
        {"--ghost g --seed 99999999999", "--seed needs a number from 0 to 4294967295, not 99999999999"},
        {"--ghost g --quality 0", "--quality needs a number from 1 to 100, not 0"},
        {"--ghost g --format gif", "--format is png or jpg, not gif"},
        {"--ghost g a.txt b.txt", "more than one script: a.txt and b.txt"},
    };
    for (const auto& c : cases) {
        RenderOptions o;
        std::string error;
        EXPECT_FALSE(ParseRenderArguments(Words(c.line), o, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
    RenderOptions o;
    std::string error;
    EXPECT_FALSE(ParseRenderArguments({"--ghost", "g", "--out", ""}, o, error));
    EXPECT_EQ(error, "--out needs a value");
}

TEST(RenderPaths, PageAndStripNames) {
    EXPECT_EQ(PageFileName(1, PageFormat::Png), "page001.png");
    EXPECT_EQ(PageFileName(42, PageFormat::Jpg), "page042.jpg");
    EXPECT_EQ(PageFileName(999, PageFormat::Png), "page999.png");
    EXPECT_EQ(PageFileName(1000, PageFormat::Png), "page1000.png");
    EXPECT_EQ(StripFileName(PageFormat::Png), "strip.png");
    EXPECT_EQ(StripFileName(PageFormat::Jpg), "strip.jpg");
    EXPECT_EQ(PartialFileName("out\\page001.png"), "out\\page001.png.part");
}

TEST(RenderPaths, GhostFolderIsPlacedForTheShellLoader) {
    const struct {
        const char* path;
        const char* programFolder;
        const char* dirName;
    } cases[] = {
        {"C:\\q\\ghost\\kotoha", "C:\\q\\", "kotoha"},
        {"C:\\q\\GHOST\\kotoha\\", "C:\\q\\", "kotoha"},
        {"C:\\ghost\\kotoha", "C:\\", "kotoha"},
        {"C:\\work\\mine", "C:\\work\\", "..\\mine"},
        {"C:\\mine", "C:\\", "..\\mine"},
        {"C:\\work\\ghosts\\mine", "C:\\work\\ghosts\\", "..\\mine"},
        // "表" ends in the byte 0x5C: not a separator.
        {"C:\\work\\\x95\\", "C:\\work\\", "..\\\x95\\"},
        {"C:\\", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        GhostLocation location = LocateGhostFolder(c.path);
        EXPECT_EQ(location.programFolder, c.programFolder) << c.path;
        EXPECT_EQ(location.dirName, c.dirName) << c.path;
    }
}

TEST(ScriptText, ShiftJisPassesUtf8IsConvertedLineEndsGo) {
    std::string script;
    // Shift_JIS "表" (0x95 0x5C) and a final CR LF.
    ASSERT_TRUE(DecodeScriptBytes("\\0\x95\\\\n\r\nA\r\n", false, script));
    EXPECT_EQ(script, "\\0\x95\\\\nA");
    // UTF-8 "表" by option, and with a byte order mark without it.
    ASSERT_TRUE(DecodeScriptBytes("\\0\xE8\xA1\xA8\n", true, script));
    EXPECT_EQ(script, "\\0\x95\\");
    ASSERT_TRUE(DecodeScriptBytes("\xEF\xBB\xBF\\0\xE8\xA1\xA8", false, script));
    EXPECT_EQ(script, "\\0\x95\\");
    // Shift_JIS bytes said to be UTF-8.
    EXPECT_FALSE(DecodeScriptBytes("\\0\x95\\", true, script));
    EXPECT_EQ(script, "");
    EXPECT_FALSE(DecodeScriptBytes("\xEF\xBB\xBF\x95\\", false, script));
}

TEST(Strip, PagesRightToLeftAtOneHeight) {
    StripLayout layout = PlanStrip({{300, 400}, {300, 400}, {150, 200}}, 16384, 1 << 26);
    EXPECT_EQ(layout.height, 400);
    EXPECT_EQ(layout.width, 900);
    EXPECT_EQ(layout.pageWidth, (std::vector<int32_t>{300, 300, 300}));
    EXPECT_EQ(layout.left, (std::vector<int32_t>{600, 300, 0}));
}

TEST(Strip, TooWideIsScaledDownToFit) {
    // Ten pages of 714 x 952 are 7140 wide. At most 3000 wide: each page 300 wide, which
    // they stay up to 401 high (714 * 401 / 952 = 300.75).
    std::vector<StripSize> pages(10, StripSize{714, 952});
    StripLayout layout = PlanStrip(pages, 3000, 1 << 26);
    EXPECT_EQ(layout.height, 401);
    EXPECT_EQ(layout.width, 3000);
    EXPECT_EQ(layout.left.front(), 2700);
    EXPECT_EQ(layout.left.back(), 0);
}

TEST(Strip, LimitsThatCannotBeMet) {
    EXPECT_EQ(PlanStrip({}, 100, 10000).width, 0);
    EXPECT_EQ(PlanStrip({{0, 10}}, 100, 10000).width, 0);
    // Three pages at least one pixel wide each cannot fit two pixels.
    EXPECT_EQ(PlanStrip(std::vector<StripSize>(3, StripSize{10, 10}), 2, 10000).width, 0);
    // The pixel limit bounds the height as well as the width.
    StripLayout layout = PlanStrip({{100, 100}, {100, 100}}, 16384, 5000);
    EXPECT_LE(int64_t{layout.width} * layout.height, 5000);
    EXPECT_EQ(layout.height, 50);
}

TEST(Strip, ComposedPixelsComeFromTheirPages) {
    ImageHandle first = CreateImage(4, 3), second = CreateImage(2, 3), tall = CreateImage(4, 6);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            PutImagePixel(first, x, y, 0x000001 * (10 * y + x + 1));
    PutImagePixel(second, 0, 0, 0x0000FF);
    PutImagePixel(second, 1, 2, 0x00FF00);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            PutImagePixel(tall, x, y, 0xFF0000);
    std::vector<ImageHandle> pages{first, second, tall};
    StripLayout layout = PlanStrip({{4, 3}, {2, 3}, {4, 6}}, 16384, 1 << 26);
    // Scaled to the tallest page: 8, 4 and 4 wide.
    ASSERT_EQ(layout.height, 6);
    ASSERT_EQ(layout.width, 16);
    ImageHandle strip = ComposeStrip(pages, layout);
    ASSERT_NE(strip, 0u);
    // Page 1 at the right, doubled; page 2 in the middle; page 3 at the left.
    EXPECT_EQ(GetImagePixel(strip, 8, 0), 1u);
    EXPECT_EQ(GetImagePixel(strip, 15, 5), 24u);
    EXPECT_EQ(GetImagePixel(strip, 4, 0), 0x0000FFu);
    EXPECT_EQ(GetImagePixel(strip, 7, 5), 0x00FF00u);
    EXPECT_EQ(GetImagePixel(strip, 0, 0), 0xFF0000u);
    EXPECT_EQ(GetImagePixel(strip, 3, 5), 0xFF0000u);
    // The pages themselves are left as they were.
    EXPECT_EQ(GetImageLayout(first)->header->biWidth, 4);
    const size_t live = CountLiveImages();
    FreeImage(strip);
    EXPECT_EQ(CountLiveImages(), live - 1);
    EXPECT_EQ(ComposeStrip({first}, layout), 0u);  // a layout for other pages
    for (ImageHandle page : pages)
        FreeImage(page);
}

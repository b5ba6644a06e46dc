#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "comic/balloons.h"
#include "comic/layout.h"
#include "comic/preprocess.h"
#include "comic/segment.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"

namespace {

void ResetStore() {
    surfaceImages.clear();
    surfaceElements.clear();
    surfaceCollisions.clear();
    PutSurfaceSize("0", 200, 300, 20);
    PutSurfaceSize("10", 150, 250, 40);
}

TEST(BuildBalloon, GlyphsAndLinks) {
    const struct {
        std::string text;
        std::vector<std::pair<std::string, std::string>> glyphs;  // character, link
    } cases[] = {
        {"\\q[OnYes]Yes\\q!", {{"Y", "1OnYes"}, {"e", "1OnYes"}, {"s", "1OnYes"}, {"!", ""}}},
        {"\\_a[Map]Go\\_a", {{"G", "2Map"}, {"o", "2Map"}}},
        {"\\q[]あ\\q", {{"あ", "1"}}},
        {"\\q[x", {{"\\", ""}, {"q", ""}, {"[", ""}, {"x", ""}}},  // unclosed: drawn as text
        {"\\_a[x", {{"\\", ""}, {"_", ""}, {"a", ""}, {"[", ""}, {"x", ""}}},
        {"\\qA\\_aB", {{"A", ""}, {"B", ""}}},
        {"a\\nb", {{"a", ""}, {"\\", ""}, {"n", ""}, {"b", ""}}},
        {"\\q[\x83\x5D]z", {{"z", "1\x83\x5D"}}},    // the trail byte closes nothing
        {"\xB1\x82", {{"\xB1", ""}, {"\x82", ""}}},  // half-width kana, then a lead byte cut off
    };
    for (const auto& c : cases) {
        Balloon b = BuildBalloon(c.text);
        ASSERT_EQ(b.glyphs.size(), c.glyphs.size()) << c.text;
        std::string text;
        for (size_t i = 0; i < b.glyphs.size(); ++i) {
            EXPECT_EQ(b.glyphs[i].ch, c.glyphs[i].first) << c.text;
            EXPECT_EQ(b.glyphs[i].linkId, c.glyphs[i].second) << c.text;
            EXPECT_EQ(b.glyphs[i].width, b.glyphs[i].ch.size() == 2 ? 12 : 6) << c.text;
            text += b.glyphs[i].ch;
        }
        EXPECT_EQ(b.text, text);
    }
}

TEST(MeasureTextBlock, RowsAndWrapping) {
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "あ";
    const struct {
        std::string text;
        int32_t wrap;
        int32_t width, height;
    } cases[] = {
        {"Hi\\nThere", 200, 30, 24}, {twenty, 100, 100, 36}, {twenty, 0, 240, 12},   {twenty, 239, 239, 24},
        {twenty, 240, 240, 12},      {"", 50, 0, 12},        {"abc\\n", 50, 18, 24},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasureTextBlock(c.text, c.wrap), (Rect{0, 0, c.width, c.height})) << c.text << " " << c.wrap;
}

TEST(PlaceGlyphs, RowsBreaksAndWraps) {
    Balloon b = BuildBalloon("Hi\\nThere");
    PlaceGlyphs(b.glyphs, {100, 50, 130, 74});
    const int32_t expected[][2] = {{100, 50}, {106, 50}, {-6, -12}, {-6, -12}, {100, 62},
                                   {106, 62}, {112, 62}, {118, 62}, {124, 62}};
    ASSERT_EQ(b.glyphs.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(b.glyphs[i].x, expected[i][0]) << i;
        EXPECT_EQ(b.glyphs[i].y, expected[i][1]) << i;
    }
    // A glyph that would pass the right edge starts the next row, unless it is the first
    // of its row: nothing sticks out of the rectangle it was measured for.
    b = BuildBalloon("aあb");
    PlaceGlyphs(b.glyphs, {0, 0, 10, 36});
    EXPECT_EQ(b.glyphs[1].x, 0);
    EXPECT_EQ(b.glyphs[1].y, 12);
    EXPECT_EQ(b.glyphs[2].x, 0);
    EXPECT_EQ(b.glyphs[2].y, 24);
}

// Measuring and placing follow one rule, so every glyph lands inside the measured block:
// rows that end exactly at the edge before a line break, two-byte characters whose
// second byte is a backslash (表 is 0x95 0x5C) followed by "n", mixed widths.
TEST(PlaceGlyphs, EveryGlyphInsideTheMeasuredBlock) {
    const struct {
        std::string text;
        int32_t wrap;
        int32_t width, height;
    } cases[] = {
        {"abcdef\\nxy", 36, 36, 24},  // the first row ends exactly at the edge
        {"表n表n", 100, 36, 12},      // no line break in there
        {"ソ\\nソ", 100, 12, 24},    {"aあaあaあaあ", 30, 30, 36}, {"あいうえおかきくけこ", 100, 100, 24},
    };
    for (const auto& c : cases) {
        Balloon b = BuildBalloon(c.text);
        Rect size = MeasureGlyphs(b.glyphs, c.wrap);
        EXPECT_EQ(size, (Rect{0, 0, c.width, c.height})) << c.text;
        EXPECT_EQ(MeasureTextBlock(b.text, c.wrap), size) << c.text;
        Rect rect{100, 200, 100 + size.right, 200 + size.bottom};
        PlaceGlyphs(b.glyphs, rect);
        for (const Glyph& g : b.glyphs) {
            if (IsHiddenGlyph(g))
                continue;
            EXPECT_GE(g.x, rect.left) << c.text;
            EXPECT_LE(g.x + g.width, rect.right) << c.text;
            EXPECT_GE(g.y, rect.top) << c.text;
            EXPECT_LE(g.y + 12, rect.bottom) << c.text;
        }
    }
}

TEST(ResolveSurface, FallsBackToTheSpeakersDefault) {
    ResetStore();
    PutSurfaceSize("5", 100, 100, 0);
    PutSurfaceSize("50", 100, 100, 0);
    surfaceElements["5"] = {{"50", 0, 0}, {"51", 10, 10}};
    surfaceElements["7"] = {{"70", 0, 0}};  // names a surface without an image
    surfaceCollisions["5"] = {{"Head", 0, 0, 10, 10}};
    surfaceCollisions["6"] = {};
    const struct {
        int32_t speaker;
        std::string surface;
        std::string image, elements, collision;
    } cases[] = {
        {0, "5", "50", "5", "5"}, {0, "25", "0", "", ""}, {1, "25", "10", "", ""}, {3, "", "10", "", ""},
        {0, "6", "0", "", ""},    {0, "7", "0", "", ""},  {1, "7", "10", "", ""},  {1, "0", "0", "", ""},
    };
    for (const auto& c : cases) {
        ScriptLine line;
        line.speaker = c.speaker;
        line.surfaceId = c.surface;
        ResolvedSurface r = ResolveSurface(line);
        EXPECT_EQ(r.imageId, c.image) << c.surface;
        EXPECT_EQ(r.elementsKey, c.elements) << c.surface;
        EXPECT_EQ(r.collisionKey, c.collision) << c.surface;
    }
}

// One panel with the given lines and rect, laid out by the balloon and character steps.
Panel PlaceOne(ScriptLineList& lines, const Rect& rect) {
    PanelList panels(1);
    panels[0].rect = rect;
    for (size_t i = 0; i < lines.size(); ++i)
        panels[0].lineIndices.push_back(static_cast<int32_t>(i));
    PlaceBalloonsAndCharacters(lines, panels);
    return panels[0];
}

ScriptLine Line(int32_t speaker, const std::string& surface, const std::string& text) {
    ScriptLine line;
    line.speaker = speaker;
    line.surfaceId = surface;
    line.text = text;
    return line;
}

TEST(PlaceBalloonsAndCharacters, PortraitSingleBalloonTopOrLow) {
    ResetStore();
    PutSurfaceSize("0", 200, 300, 20);
    const Rect panel{100, 100, 300, 300 + 100};  // 200 x 300
    std::set<int32_t> tops;
    for (uint32_t seed = 0; seed < 40; ++seed) {
        SeedRandom(seed);
        ScriptLineList lines = {Line(0, "0", "Hello")};
        Panel p = PlaceOne(lines, panel);
        ASSERT_EQ(p.balloonRects.size(), 1u);
        const Rect& b = p.balloonRects[0];
        EXPECT_EQ(b.left, 100 + 100 - 15);
        EXPECT_EQ(b.right - b.left, 30);
        tops.insert(b.top);
        ASSERT_EQ(p.characterRects.size(), 1u);
        const Rect& c = p.characterRects[0];
        EXPECT_GE(c.bottom, panel.bottom);  // dropped to the floor
        EXPECT_EQ(c.left, 100 + 100 - (c.right - c.left) / 2);
    }
    EXPECT_EQ(tops, (std::set<int32_t>{112, 100 + 240 - 6}));
}

TEST(PlaceBalloonsAndCharacters, TallSurfaceInPortraitPanelReachesTheBottom) {
    ResetStore();
    PutSurfaceSize("0", 200, 300, 20);
    const Rect panel{0, 0, 150, 200};
    for (uint32_t seed = 0; seed < 60; ++seed) {
        SeedRandom(seed);
        ScriptLineList lines = {Line(0, "0", "Hi")};
        Panel p = PlaceOne(lines, panel);
        const Rect& c = p.characterRects[0];
        EXPECT_GE(c.bottom - c.top, 200);
        EXPECT_LE(c.bottom - c.top, 299);
        EXPECT_GE(c.bottom, 200);
        EXPECT_EQ(c.right - c.left, 200 * (c.bottom - c.top) / 300);
    }
}

TEST(PlaceBalloonsAndCharacters, LandscapeDialogueAndSecondCharacter) {
    ResetStore();
    SeedRandom(3);
    const Rect panel{0, 0, 400, 200};
    ScriptLineList lines = {Line(0, "0", "Hello"), Line(1, "10", "Yo")};
    Panel p = PlaceOne(lines, panel);
    ASSERT_EQ(p.balloonRects.size(), 2u);
    // Sakura low on the left, kero high on the right.
    EXPECT_EQ(p.balloonRects[0], (Rect{80 - 15, 160 - 6, 80 + 15, 160 + 6}));
    EXPECT_EQ(p.balloonRects[1], (Rect{320 - 6, 40 - 6, 320 + 6, 40 + 6}));
    ASSERT_EQ(p.characterRects.size(), 2u);
    const Rect& r0 = p.characterRects[0];
    const Rect& r1 = p.characterRects[1];
    int32_t hh = r0.bottom - r0.top;
    EXPECT_EQ(r1.right - r1.left, 150 * hh / 300);
    EXPECT_EQ(r1.bottom - r1.top, hh * 250 / 300);
    EXPECT_GE(r1.left, (r0.left + r0.right) / 2);
    EXPECT_GE(r0.bottom, 200);
    EXPECT_GE(r1.bottom, 200);

    // The same speaker twice: one character, centred.
    lines = {Line(0, "0", "A"), Line(0, "0", "B")};
    p = PlaceOne(lines, panel);
    ASSERT_EQ(p.characterRects.size(), 1u);
    EXPECT_EQ(p.characterRects[0].left, 200 - (p.characterRects[0].right - p.characterRects[0].left) / 2);
}

TEST(PlaceBalloonsAndCharacters, BalloonsStayInsideThePanel) {
    ResetStore();
    ScriptLineList lines = {Line(0, "0", std::string(120, 'w'))};
    Panel p = PlaceOne(lines, {10, 10, 60, 30});  // far too small for the text
    const Rect& b = p.balloonRects[0];
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 10);
}

TEST(PlaceBalloonsAndCharacters, MissingPicturesFallBackOrLeaveNoCharacter) {
    ResetStore();
    surfaceElements["7"] = {{"70", 0, 0}};  // base overlay without a picture
    SeedRandom(1);
    ScriptLineList lines = {Line(0, "7", "Hi")};
    Panel p = PlaceOne(lines, {0, 0, 200, 300});
    ASSERT_EQ(p.characterRects.size(), 1u);  // drawn as the default surface "0"
    const Rect& c = p.characterRects[0];
    EXPECT_EQ(c.right - c.left, 200 * (c.bottom - c.top) / 300);

    // A shell without even the default surfaces: nothing to size a character by, no crash.
    surfaceImages.clear();
    lines = {Line(0, "0", "Hi"), Line(1, "10", "Yo")};
    p = PlaceOne(lines, {0, 0, 400, 200});
    EXPECT_EQ(p.balloonRects.size(), 2u);
    EXPECT_TRUE(p.characterRects.empty());

    // Only the second speaker's picture is missing: the first is still placed.
    PutSurfaceSize("0", 200, 300, 20);
    p = PlaceOne(lines, {0, 0, 400, 200});
    EXPECT_EQ(p.characterRects.size(), 1u);
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    return out.str();
}

// Everything a page drawing would read from one composed page, in one text.
std::string ComposeForGolden(const std::string& script, uint32_t seed) {
    SeedRandom(seed);
    PreprocessContext context;
    ScriptLineList lines;
    SplitScript(PreprocessScript(script, context, nullptr), lines);
    ScoreLines(lines);
    PanelList panels;
    GroupPanels(lines, panels);
    LayoutTrace trace;
    LayoutPage(lines, panels, 880, &trace);
    std::ostringstream out;
    out << trace.drawnPattern << ">" << trace.pattern;
    for (const Panel& p : panels) {
        out << " |" << Describe(p.rect) << (p.framed ? "" : "!") << " e" << p.effect << " s" << p.score;
        for (const Rect& r : p.balloonRects)
            out << " b" << Describe(r);
        for (const Rect& r : p.characterRects)
            out << " c" << Describe(r);
        for (const Balloon& b : p.balloons) {
            if (!b.glyphs.empty())
                out << " g" << b.glyphs.front().x << "," << b.glyphs.front().y << ":" << b.glyphs.back().x << ","
                    << b.glyphs.back().y;
        }
    }
    return out.str();
}

TEST(LayoutPage, GoldenPages) {
    ResetStore();
    PutSurfaceSize("1", 200, 300, 25);
    PutSurfaceSize("11", 150, 250, 35);
    const struct {
        std::string script;
        uint32_t seed;
        std::string golden;
    } cases[] = {
        {"\\h\\s0こんにちは。\\u\\s[10]よう。\\h\\s1今日はいい天気だね！\\u\\s[11]そうかい？", 42,
         "01>01 |8,9,637,398! e0 s16402 b97,314,169,326 b493,80,529,92 c-38,-16,369,595 c327,24,632,533 "
         "g97,314:157,314 g493,80:517,80 |60,398,343,810 e2 s1044 b141,721,261,733 c61,390,341,810 g141,721:249,721 "
         "|354,398,585,810 e4 s1034 b439,410,499,422 c339,375,600,810 g439,410:487,410"},
        {"\\h\\s[0]どれにする？\\n\\n\\q[りんご,OnApple]\\n\\q[みかん,OnOrange]\\n\\_a[About]説明\\_a\\u\\s[10]"
         "はやく。",
         7,
         "00>00 |8,9,637,479! e0 s16456 b97,97,169,109 b493,367,529,403 c207,133,437,479 g97,97:157,97 "
         "g493,367:505,391 |60,479,585,810 e0 s8 b456,555,504,567 c65,427,318,849 g456,555:492,555"},
        {"\\0一。\\n\\n二。\\n\\n三。\\n\\n四。\\n\\n五。\\n\\n六。\\n\\n七。\\1八。\\0九。\\1十。\\0十一。", 2024,
         "012>210 |60,75,301,288 e0 s16392 b96,111,120,123 b240,239,264,251 c82,61,279,357 g96,111:108,111 "
         "g240,239:252,239 |312,75,585,288 e0 s16392 b354,111,378,123 b518,239,542,251 c349,61,548,360 "
         "g354,111:366,111 g518,239:530,239 |60,302,233,574 e0 s16392 b134,314,158,326 b134,513,158,525 "
         "c50,320,243,610 g134,314:146,314 g134,513:146,513 |243,302,411,574 e0 s16392 b315,314,339,326 "
         "b315,513,339,525 c191,300,379,583 c299,339,440,574 g315,314:327,314 g315,513:327,513 |411,288,637,589! e0 "
         "s16392 b512,300,536,312 b512,522,536,534 c306,286,628,769 c467,288,708,690 g512,300:524,300 g512,522:524,522 "
         "|60,589,585,810 e0 s6 b462,638,498,650 c111,575,271,815 g462,638:486,638"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeForGolden(c.script, c.seed), c.golden) << c.script;
}

}  // namespace

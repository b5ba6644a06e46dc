// Page composition and its plan: what a script becomes on the page, without a screen.
#include <gtest/gtest.h>

#include <cmath>

#include "comic/balloons.h"
#include "comic/compose.h"
#include "comic/layout.h"
#include "comic/page_plan.h"
#include "comic/preprocess.h"
#include "comic/segment.h"
#include "frame/frame.h"
#include "frame/test_hooks.h"
#include "frame/text.h"
#include "frame/timers.h"
#include "ghosts/surface_store.h"

namespace {

class Compose : public testing::Test {
  protected:
    void SetUp() override {
        SetWindowGeometry("880", {0, 0, 1024, 1024}, 0);
        surfaceImages.clear();
        surfaceElements.clear();
        surfaceCollisions.clear();
        PutSurfaceSize("0", 200, 300, 20);
        PutSurfaceSize("10", 150, 250, 40);
        scriptLines.clear();
        pagePanels.clear();
        pageHitAreas.clear();
        shownPages.clear();
        clockTimerId = 0;
        pageTurnTimer = 0;
        SeedRandom(7);
    }
};

// "\0" + n numbered lines, each its own paragraph.
std::string Lines(int n) {
    std::string script = "\\0";
    for (int i = 1; i <= n; ++i)
        script += (i > 1 ? "\\n\\n" : "") + std::string("line") + std::to_string(i);
    return script;
}

std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const Panel& panel : pagePanels)
        for (const Balloon& balloon : panel.balloons)
            texts.push_back(balloon.text);
    return texts;
}

TEST_F(Compose, EmptyScriptWithNothingPendingDoesNothing) {
    ComposePage("", 0);
    ComposePage("\\w9\\_w[100]", 0);  // only removable tags: no lines either
    EXPECT_TRUE(shownPages.empty());
    EXPECT_EQ(pageTurnTimer, 0u);
}

TEST_F(Compose, ALongTalkShowsEighteenLinesThenTheRest) {
    ComposePage(Lines(30), 1);
    ASSERT_EQ(shownPages.size(), 1u);
    EXPECT_EQ(shownPages[0].turnDirection, 1);
    EXPECT_EQ(pageTurnTimer, kPageTurnTimer);
    EXPECT_EQ(turnProgress, 1.0);
    std::vector<std::string> first = ShownTexts();
    ASSERT_EQ(first.size(), 18u);
    EXPECT_EQ(first.front(), "line1");
    EXPECT_EQ(first.back(), "line18");
    EXPECT_EQ(scriptLines.size(), 12u);
    // Any script is ignored while pages are pending: the talk goes on.
    ComposePage("\\0something else", 0);
    std::vector<std::string> second = ShownTexts();
    ASSERT_EQ(second.size(), 12u);
    EXPECT_EQ(second.front(), "line19");
    EXPECT_TRUE(scriptLines.empty());
}

TEST_F(Compose, AChoiceStopsTheClockAndOtherPagesLeaveIt) {
    clockTimerId = kClockTimer;
    ComposePage("\\0普通の話。", 0);
    EXPECT_EQ(clockTimerId, kClockTimer);
    ComposePage("\\0どっち？\\n\\q[はい,OnYes]\\q[いいえ,OnNo]", 0);
    EXPECT_EQ(clockTimerId, 0u);
    // An anchor is no choice.
    clockTimerId = kClockTimer;
    ComposePage("\\0\\_a[About]説明\\_a", 0);
    EXPECT_EQ(clockTimerId, kClockTimer);
}

TEST_F(Compose, PageBreakBeforeASpeakerTagIsKept) {
    ComposePage("\\0一ページ目\\x\\1二ページ目", 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"一ページ目"});
    ComposePage("", 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"二ページ目"});
}

TEST_F(Compose, ScriptCommandsAreCarriedOutOnce) {
    programFolder = "C:\\q\\";
    launchedPrograms.clear();
    openedAddresses.clear();
    ComposePage("\\0\\![open,inputbox,OnAsk,0]\\__c\\__c\\![open,browser,https://example.com/]話す", 0);
    EXPECT_EQ(launchedPrograms,
              (std::vector<std::string>{"C:\\q\\qbsys\\input.exe OnAsk", "C:\\q\\qbsys\\communicate.exe"}));
    EXPECT_EQ(openedAddresses, std::vector<std::string>{"https://example.com/"});
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"話す"});
}

// Everything the plan draws for one page, with the page's hit areas.
TEST_F(Compose, ShoutsAreSpikyQuestionsHaveATail) {
    for (const char* text : {"\\0なんだって！", "\\0なに？"}) {
        ComposePage(text, 0);
        const PagePlan& plan = shownPages.back().plan;
        ASSERT_EQ(plan.panels.size(), 1u);
        ASSERT_EQ(plan.panels[0].balloons.size(), 1u);
        const BalloonShape& shape = plan.panels[0].balloons[0];
        const Rect& t = pagePanels[0].balloonRects[0];
        if (std::string(text).find("！") != std::string::npos) {
            EXPECT_TRUE(shape.shout);
            ASSERT_EQ(shape.spikes.size(), 72u);
            EXPECT_TRUE(shape.tail.empty());
            // Point 0 lies on the x axis to the right of the centre, 16-79 beyond R.
            const int32_t cx = (t.left + t.right) / 2, r = (t.right - t.left) / 2 + 32;
            EXPECT_GE(shape.spikes[0].x - cx, r + 16);
            EXPECT_LE(shape.spikes[0].x - cx, r + 79);
        } else {
            EXPECT_FALSE(shape.shout);
            EXPECT_EQ(shape.ellipse, (Rect{t.left - 32, t.top - 32, t.right + 32, t.bottom + 32}));
            EXPECT_EQ(shape.tail.size(), 3u);
        }
    }
}

TEST_F(Compose, PlanDrawsInTheCompositionsColoursAndWidths) {
    ComposePage("\\0こんにちは\\n\\n\\1やあ\\n\\n\\0元気？\\n\\n\\1うん！", 0);
    const PagePlan& plan = shownPages.back().plan;
    EXPECT_EQ(plan.lineWidth, 2);  // 880 / 384
    EXPECT_EQ(plan.width, 660);
    EXPECT_EQ(plan.height, 880);
    for (size_t i = 0; i < plan.panels.size(); ++i) {
        const PanelDrawing& drawing = plan.panels[i];
        EXPECT_EQ(drawing.rect, pagePanels[i].rect);
        EXPECT_EQ(drawing.framed, pagePanels[i].framed);
        if (!drawing.framed) {
            EXPECT_EQ(drawing.fill, 0xFFFFFFu);  // the enlarged panel is white
        } else {
            for (int shift : {0, 8, 16})
                EXPECT_GE((drawing.fill >> shift) & 0xFF, 192u);
        }
        EXPECT_GE(drawing.background, 0);
        EXPECT_LE(drawing.background, 5);
    }
    // The glyphs are the page's visible glyphs, links marked.
    size_t glyphs = 0;
    for (const Panel& panel : pagePanels)
        for (const Balloon& balloon : panel.balloons)
            for (const Glyph& glyph : balloon.glyphs)
                glyphs += !IsHiddenGlyph(glyph);
    EXPECT_EQ(plan.glyphs.size(), glyphs);
}

TEST_F(Compose, BackgroundsByEffectOrOneChanceInEight) {
    int happy = 0, pages = 0;
    for (int i = 0; i < 400; ++i) {
        ComposePage("\\0普通", 0);
        happy += shownPages.back().plan.panels[0].background == 1;
        ++pages;
    }
    EXPECT_NEAR(happy / static_cast<double>(pages), 1.0 / 8, 0.05);
    ComposePage("\\0\\s[3]しょんぼり", 0);  // surface 3 gives the falling-lines effect
    EXPECT_EQ(shownPages.back().plan.panels[0].background, 3);
}

TEST(PagePlan, HitAreasAreScaledClippedAndRemovedUnderText) {
    surfaceImages.clear();
    surfaceElements.clear();
    surfaceCollisions.clear();
    PutSurfaceSize("0", 100, 200, 10);
    PutSurfaceSize("20", 10, 20, 0);
    surfaceElements["0"] = {{"0", 0, 0}, {"20", 50, 100}, {"missing", 0, 0}};
    surfaceCollisions["0"] = {{"Face", 25, 20, 75, 60}, {"Far", 500, 500, 600, 600}, {"Edge", 0, 180, 100, 220}};
    ScriptLineList lines(1);
    lines[0].surfaceId = "0";
    PanelList panels(1);
    panels[0].rect = {0, 0, 400, 400};
    panels[0].lineIndices = {0};
    panels[0].characterRects = {{100, 0, 300, 400}};  // twice the picture's size
    panels[0].balloons = {BuildBalloon("x")};
    panels[0].balloonRects = {{0, 0, 10, 10}};  // far from the face

    PagePlan plan = PlanPage(lines, panels, 300, 400);
    ASSERT_EQ(plan.panels[0].surfaces.size(), 2u);  // the base and the overlay with a picture
    EXPECT_EQ(plan.panels[0].surfaces[1].x, 200);
    EXPECT_EQ(plan.panels[0].surfaces[1].y, 200);
    EXPECT_EQ(plan.panels[0].surfaces[1].width, 20);
    ASSERT_EQ(plan.hitAreas.size(), 2u);
    EXPECT_EQ(plan.hitAreas[0].areaName, "Face");
    EXPECT_EQ(plan.hitAreas[0].rect, (Rect{150, 40, 250, 120}));
    EXPECT_EQ(plan.hitAreas[1].rect, (Rect{100, 360, 300, 400}));  // clipped at the panel's floor

    // A text rectangle covering the face removes it; one only touching its edge keeps it.
    std::vector<HitArea> areas = plan.hitAreas;
    RemoveCoveredHitAreas(areas, {150, 120, 250, 200});
    EXPECT_EQ(areas.size(), 2u);
    RemoveCoveredHitAreas(areas, {140, 30, 260, 130});
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].areaName, "Edge");
}

TEST(PagePlan, MouthAndTailGeometry) {
    Point mouth;
    EXPECT_FALSE(MouthPoint({}, 0, 10, mouth));                  // no character to point at
    EXPECT_FALSE(MouthPoint({{50, 0, 50, 300}}, 0, 10, mouth));  // one squeezed to no width
    // factor = max(2.5, 2.5 x 300 / 100) = 7.5; the last rectangle serves later balloons.
    ASSERT_TRUE(MouthPoint({{0, 0, 100, 300}}, 1, 10, mouth));
    EXPECT_EQ(mouth, (Point{50, 50}));

    // A tail pointing down is based on a horizontal edge and stops at the mouth.
    std::vector<Point> tail = TailPolygon({0, 0, 100, 20}, {50, 400});
    ASSERT_EQ(tail.size(), 3u);
    EXPECT_EQ(tail[0], (Point{38, 10}));
    EXPECT_EQ(tail[2], (Point{62, 10}));
    EXPECT_EQ(tail[1], (Point{50, 78}));  // s = trunc(80 x 0 / 390) + 20 + 48 = 68
    // Pointing sideways it is based on a vertical edge.
    tail = TailPolygon({0, 0, 100, 20}, {500, 10});
    EXPECT_EQ(tail[0], (Point{50, -2}));
    EXPECT_TRUE(TailPolygon({0, 0, 100, 20}, {50, 10}).empty());  // mouth at the centre
}

// Balloons too big for their panel: the page ends before them, and a line too long for
// a page of its own goes on on the next one, with its link.
TEST(LayOutNextPage, EveryBalloonStaysReadableInItsPanel) {
    surfaceImages.clear();
    surfaceElements.clear();
    surfaceCollisions.clear();
    PutSurfaceSize("0", 200, 300, 20);
    PutSurfaceSize("10", 150, 250, 40);
    std::string longText;
    for (int i = 0; i < 1500; ++i)
        longText += "長い";
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        ScriptLineList lines;
        SplitScript(PreprocessScript("\\0短い。\\n\\n\\1\\q[" + longText + ",OnLong]\\n\\n\\0終わり。",
                                     PreprocessContext{}, nullptr),
                    lines);
        ScoreLines(lines);
        std::string shown;
        for (int page = 0; !lines.empty() && page < 50; ++page) {
            PanelList panels;
            LayOutNextPage(lines, panels, 600);
            ASSERT_EQ(FirstMisfittingLine(panels), -1) << seed;
            for (const Panel& panel : panels) {
                for (const Balloon& balloon : panel.balloons) {
                    for (const Glyph& glyph : balloon.glyphs) {
                        if (!IsHiddenGlyph(glyph))
                            shown += glyph.ch;
                        if (glyph.ch == "長") {
                            EXPECT_EQ(glyph.linkId, "1OnLong");
                        }
                    }
                }
            }
            RemoveShownLines(lines);
        }
        EXPECT_EQ(shown, "短い。" + longText + "終わり。") << seed;  // nothing lost, in order
    }
}

TEST(SplitLineText, CutsAtAGlyphAndReopensTheLink) {
    std::string head, tail;
    ASSERT_TRUE(SplitLineText("ab\\q[id]cd\\qef", 3, head, tail));
    EXPECT_EQ(head, "ab\\q[id]c");
    EXPECT_EQ(tail, "\\q[id]d\\qef");
    ASSERT_TRUE(SplitLineText("ab\\ncd", 2, head, tail));  // the break at the cut goes
    EXPECT_EQ(head, "ab");
    EXPECT_EQ(tail, "cd");
    EXPECT_FALSE(SplitLineText("ab", 0, head, tail));
    EXPECT_FALSE(SplitLineText("ab", 2, head, tail));
}

}  // namespace

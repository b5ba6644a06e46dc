#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "comic/layout.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"

namespace {

// Every pattern the shuffle can make from the table's patterns for n panels.
std::set<std::string> ShuffledPatterns(size_t n) {
    std::set<std::string> all;
    for (std::string pattern : LayoutPatterns(n)) {
        std::sort(pattern.begin(), pattern.end());
        do
            all.insert(pattern);
        while (std::next_permutation(pattern.begin(), pattern.end()));
    }
    return all;
}

double Overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

TEST(SplitContentArea, EveryPatternTilesTheContentAreaWithGutters) {
    SeedRandom(7);
    for (size_t n = 1; n <= 9; ++n) {
        for (const std::string& pattern : ShuffledPatterns(n)) {
            ASSERT_TRUE(HasGeometry(pattern, n)) << pattern;
            for (int round = 0; round < 60; ++round) {
                std::vector<int32_t> scores;
                for (size_t i = 0; i < n; ++i)
                    scores.push_back(static_cast<int32_t>(RandomUnit() * 3) * 500);
                std::vector<FractionRect> rects = SplitContentArea(pattern, scores);
                ASSERT_EQ(rects.size(), n) << pattern;
                // Widened by half a gutter on every inner side, the panels tile the square.
                std::vector<FractionRect> cells;
                double area = 0;
                for (const FractionRect& r : rects) {
                    FractionRect c{r.top > 0 ? r.top - 0.01 : r.top, r.bottom < 1 ? r.bottom + 0.01 : r.bottom,
                                   r.left > 0 ? r.left - 0.01 : r.left, r.right < 1 ? r.right + 0.01 : r.right};
                    ASSERT_GE(c.top, 0.0) << pattern;
                    ASSERT_LE(c.bottom, 1.0) << pattern;
                    ASSERT_GE(c.left, 0.0) << pattern;
                    ASSERT_LE(c.right, 1.0) << pattern;
                    ASSERT_GE(r.bottom - r.top, 0.02 - 1e-9) << pattern;
                    ASSERT_GE(r.right - r.left, 0.02 - 1e-9) << pattern;
                    area += (c.bottom - c.top) * (c.right - c.left);
                    cells.push_back(c);
                }
                EXPECT_NEAR(area, 1.0, 1e-9) << pattern;
                for (size_t i = 0; i < n; ++i) {
                    for (size_t j = i + 1; j < n; ++j) {
                        double shared = Overlap(cells[i].top, cells[i].bottom, cells[j].top, cells[j].bottom) *
                                        Overlap(cells[i].left, cells[i].right, cells[j].left, cells[j].right);
                        EXPECT_LT(shared, 1e-9) << pattern << " panels " << i << " and " << j;
                    }
                }
            }
        }
    }
    EXPECT_FALSE(HasGeometry("5", 1));
    EXPECT_FALSE(HasGeometry("01", 2));
    EXPECT_TRUE(SplitContentArea("01", {1, 2}).empty());
}

TEST(SplitContentArea, CrossingSplitsNeverTurnAPanelInsideOut) {
    // Scores that pull y2 of "014" down as far as it goes and y3 up, and likewise y1 and
    // y2 of "140": at the ends of their random parts the splits would cross.
    const struct {
        std::string pattern;
        std::vector<int32_t> scores;
        size_t panel;
    } cases[] = {
        {"014", {0, 0, 10, 0, 0, 10}, 3},
        {"041", {0, 0, 10, 0, 5, 0}, 2},
        {"140", {0, 10, 0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        double smallest = 1;
        for (uint32_t seed = 0; seed < 2000; ++seed) {
            SeedRandom(seed);
            std::vector<FractionRect> r = SplitContentArea(c.pattern, c.scores);
            smallest = std::min(smallest, r[c.panel].bottom - r[c.panel].top);
        }
        EXPECT_NEAR(smallest, 0.02, 1e-9) << c.pattern;
    }
}

TEST(SplitContentArea, SplitsLeanTowardsTheHigherScore) {
    const struct {
        std::string pattern;
        std::vector<int32_t> scores;
        double low, high;
    } cases[] = {
        {"1", {10, 10}, 0.47, 0.52},
        {"00", {10, 10}, 0.47, 0.52},
        {"1", {20, 10}, 0.53, 0.58},
        {"00", {10, 20}, 0.44, 0.49},
    };
    for (const auto& c : cases) {
        std::set<int> seen;
        for (uint32_t seed = 0; seed < 200; ++seed) {
            SeedRandom(seed);
            std::vector<FractionRect> r = SplitContentArea(c.pattern, c.scores);
            double split = c.pattern == "1" ? r[0].right + 0.01 : r[0].bottom + 0.01;
            EXPECT_GE(split, c.low - 1e-9) << c.pattern;
            EXPECT_LE(split, c.high + 1e-9) << c.pattern;
            seen.insert(static_cast<int>(split * 100 + 0.5));
        }
        EXPECT_EQ(seen.size(), 6u) << c.pattern;  // all six random parts occur
    }
}

PanelList PanelsWithScores(ScriptLineList& lines, const std::vector<int32_t>& scores) {
    PanelList panels(scores.size());
    lines.clear();
    for (size_t i = 0; i < scores.size(); ++i) {
        ScriptLine line;
        line.text = "a";
        line.surfaceId = "0";
        lines.push_back(line);
        panels[i].lineIndices = {static_cast<int32_t>(i)};
        panels[i].score = scores[i];
    }
    return panels;
}

TEST(LayoutPage, OnePanelFillsTheContentArea) {
    surfaceImages.clear();
    ScriptLineList lines;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SeedRandom(seed);
        PanelList panels = PanelsWithScores(lines, {1});
        LayoutTrace trace;
        LayoutPage(lines, panels, 880, &trace);
        EXPECT_EQ(trace.pattern, "0");
        EXPECT_TRUE(panels[0].framed);
        EXPECT_EQ(panels[0].rect, (Rect{60, 75, 585, 810}));
    }
}

TEST(LayoutPage, EnlargedCornerPanelReachesNearTheEdge) {
    ScriptLineList lines;
    int enlarged = 0, framedOnly = 0;
    std::set<std::string> shuffled;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        SeedRandom(seed);
        PanelList panels = PanelsWithScores(lines, {50, 10});
        LayoutTrace trace;
        LayoutPage(lines, panels, 880, &trace);
        shuffled.insert(trace.pattern);
        EXPECT_TRUE(panels[1].framed);
        if (panels[0].framed) {
            ++framedOnly;
            EXPECT_EQ(panels[0].rect.left, 60);
            EXPECT_EQ(panels[0].rect.top, 75);
            continue;
        }
        ++enlarged;
        EXPECT_EQ(panels[0].rect.left, 8);  // trunc(525 * -0.1) + 60
        EXPECT_EQ(panels[0].rect.top, 9);   // trunc(735 * -0.09) + 75
    }
    EXPECT_GT(enlarged, 20);
    EXPECT_GT(framedOnly, 20);
    EXPECT_EQ(shuffled, (std::set<std::string>{"1", "00"}));

    // Among equal scores the later panel is the one enlarged.
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SeedRandom(seed);
        PanelList panels = PanelsWithScores(lines, {10, 10, 10});
        LayoutPage(lines, panels, 880);
        EXPECT_TRUE(panels[0].framed);
        EXPECT_TRUE(panels[1].framed);
    }
}

TEST(LayoutPage, ShuffleReachesEveryArrangementOfSixPanels) {
    ScriptLineList lines;
    std::set<std::string> seen;
    for (uint32_t seed = 0; seed < 400; ++seed) {
        SeedRandom(seed);
        PanelList panels = PanelsWithScores(lines, {1, 2, 3, 4, 5, 6});
        LayoutTrace trace;
        LayoutPage(lines, panels, 880, &trace);
        EXPECT_TRUE(HasGeometry(trace.pattern, 6)) << trace.pattern;
        seen.insert(trace.pattern);
    }
    for (const char* p : {"012", "021", "102", "120", "201", "210", "24", "42"})
        EXPECT_EQ(seen.count(p), 1u) << p;
}

TEST(LayoutPage, EffectsFollowSurfacesAndShouts) {
    surfaceImages.clear();
    const struct {
        std::vector<std::pair<int32_t, std::string>> speakers;
        std::string text;
        std::set<int32_t> effects;
    } cases[] = {
        {{{0, "0"}, {1, "10"}}, "plain", {0}},
        {{{0, "1"}}, "a", {1}},
        {{{0, "6"}}, "a", {1}},
        {{{0, "2"}}, "a", {2, 4}},
        {{{0, "8"}}, "a", {3}},
        {{{0, "9"}}, "a", {1, 2}},
        {{{1, "11"}}, "a", {2, 4}},
        {{{1, "2"}}, "a", {0}},
        {{{2, "11"}}, "a", {0}},
        {{{0, "0"}}, "いくぞー！", {5}},
        {{{0, "0"}}, "はい！", {2, 4}},
        {{{0, "3"}}, "はい！", {2, 3, 4}},
    };
    for (const auto& c : cases) {
        std::set<int32_t> seen;
        for (uint32_t seed = 0; seed < 60; ++seed) {
            SeedRandom(seed);
            ScriptLineList lines;
            PanelList panels(1);
            for (const auto& speaker : c.speakers) {
                ScriptLine line;
                line.speaker = speaker.first;
                line.surfaceId = speaker.second;
                line.text = c.text;
                panels[0].lineIndices.push_back(static_cast<int32_t>(lines.size()));
                lines.push_back(line);
            }
            LayoutPage(lines, panels, 880);
            seen.insert(panels[0].effect);
        }
        EXPECT_EQ(seen, c.effects) << c.text << " " << c.speakers[0].second;
    }
}

}  // namespace

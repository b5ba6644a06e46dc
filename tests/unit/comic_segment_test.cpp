#include <gtest/gtest.h>

#include "comic/segment.h"
#include "frame/text.h"

namespace {

struct Expected {
    int32_t speaker;
    std::string surfaceId;
    std::string text;
    bool pageBreak;
};

ScriptLineList Split(const std::string& text) {
    ScriptLineList lines;
    SplitScript(text, lines);
    return lines;
}

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Lines joined by blank lines, the way a talk of many short lines arrives.
std::string BlankSeparated(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "\\n\\n" : "") + line;
    return out;
}

TEST(SplitScript, Lines) {
    const struct {
        std::string in;
        std::vector<Expected> lines;
    } cases[] = {
        {"Hello", {{0, "0", "Hello", false}}},
        {"\\p[0]\\s[5]A\\p[1]B\\p[0]C", {{0, "5", "A", false}, {1, "10", "B", false}, {0, "5", "C", false}}},
        {"\\p[2]X", {{2, "", "X", false}}},
        {"\\p[ +1x]X\\p[]Y", {{1, "10", "X", false}, {0, "0", "Y", false}}},
        {"A\\n\\nB", {{0, "0", "A", false}, {0, "0", "B", false}}},
        {"A\\n\\n\\nB", {{0, "0", "A", false}, {0, "0", "\\nB", false}}},
        {"A\\xB\\x\\xC", {{0, "0", "A", false}, {0, "0", "B", true}, {0, "0", "C", true}}},
        {"\\xA", {{0, "0", "A", false}}},  // the first line never breaks a page
        {"\\n\\nA\\n", {{0, "0", "A", false}}},
        {"\\s[3]A\\s[4]B", {{0, "3", "A", false}, {0, "4", "B", false}}},
        {"\\p[1]\\s[11]A\\p[0]B\\p[1]C", {{1, "11", "A", false}, {0, "0", "B", false}, {1, "11", "C", false}}},
        {"\\p[1\\s[12]A", {{1, "10", "A", false}}},  // the speaker tag closes first
        {"A\\p[1", {{0, "0", "A\\p[1", false}}},     // unclosed tags are text
        {"\\s[\x83\x5D"
         "A",
         {{0, "0",
           "\\s[\x83\x5D"
           "A",
           false}}},  // trail byte closes nothing
        {"\\p[1]\\s[20]", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        ScriptLineList lines = Split(c.in);
        ASSERT_EQ(lines.size(), c.lines.size()) << c.in;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].speaker, c.lines[i].speaker) << c.in << " line " << i;
            EXPECT_EQ(lines[i].surfaceId, c.lines[i].surfaceId) << c.in << " line " << i;
            EXPECT_EQ(lines[i].text, c.lines[i].text) << c.in << " line " << i;
            EXPECT_EQ(lines[i].pageBreak, c.lines[i].pageBreak) << c.in << " line " << i;
        }
    }
}

TEST(SplitScript, AppendsToExistingLines) {
    ScriptLineList lines = Split("A");
    SplitScript("\\p[1]B", lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].speaker, 1);
}

TEST(LineWeight, BracketGroupsCountNothing) {
    EXPECT_EQ(lineWeight("abc"), 3);
    EXPECT_EQ(lineWeight("\\q[OnYes]Yes\\q"), 14 - (6 + 6));
    EXPECT_EQ(lineWeight("[a[b]c]"), 7 - (4 + 6));  // a group runs to the first "]"
    EXPECT_EQ(lineWeight("x[\x83\x5Dy"), 5);        // unclosed: the walk ends
    EXPECT_EQ(lineWeight(""), 0);
}

// Shows pages one after another as composition would and returns each page's line count.
std::vector<size_t> PageSizes(ScriptLineList lines) {
    std::vector<size_t> sizes;
    PanelList panels;
    while (!lines.empty()) {
        GroupPanels(lines, panels);
        size_t shown = 0;
        for (const Panel& p : panels)
            shown += p.lineIndices.size();
        sizes.push_back(shown);
        RemoveShownLines(lines);
    }
    return sizes;
}

TEST(GroupPanels, FortyLinesArePagedByWeightAndLimit) {
    SeedRandom(1);
    ScriptLineList lines = Split(BlankSeparated(Repeat("a", 20), 40));
    ASSERT_EQ(lines.size(), 40u);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].pageBreak, i == 31) << i;
    ScoreLines(lines);
    EXPECT_EQ(PageSizes(lines), (std::vector<size_t>{18, 13, 9}));
}

TEST(GroupPanels, LongLinesNeverShareAndWeightBreaksAtTheFifth) {
    ScriptLineList lines = Split(BlankSeparated(Repeat("b", 130), 5));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[4].pageBreak);
    ScoreLines(lines);
    PanelList panels;
    for (uint32_t seed = 0; seed < 20; ++seed) {
        SeedRandom(seed);
        GroupPanels(lines, panels);
        ASSERT_EQ(panels.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(panels[i].lineIndices, std::vector<int32_t>{i});
            EXPECT_EQ(panels[i].score, 130 + 0);
        }
    }
}

TEST(GroupPanels, EighteenChoiceLinesKeepNinePanels) {
    std::string choice = "\\q[" + Repeat("i", 130) + "]Go\\q";
    ScriptLineList lines = Split(BlankSeparated(choice, 18));
    ASSERT_EQ(lines.size(), 18u);
    ScoreLines(lines);
    for (const ScriptLine& line : lines) {
        EXPECT_FALSE(line.pageBreak);
        EXPECT_EQ(line.mergeChance, 0);
    }
    PanelList panels;
    GroupPanels(lines, panels);
    ASSERT_EQ(panels.size(), 9u);
    EXPECT_EQ(panels[8].lineIndices, std::vector<int32_t>{8});
    RemoveShownLines(lines);
    EXPECT_TRUE(lines.empty());  // the nine dropped lines are gone unshown
}

TEST(GroupPanels, MergesOnlyByChanceAndAtMostTwo) {
    // Thirty short lines: every page stops at 18 lines and flags line 18.
    ScriptLineList lines = Split(BlankSeparated("hi", 30));
    ScoreLines(lines);
    PanelList panels;
    int merged = 0, drawn = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        SeedRandom(seed);
        GroupPanels(lines, panels);
        EXPECT_TRUE(lines[18].pageBreak);
        ASSERT_LE(panels.size(), 9u);
        int32_t next = 0;
        for (const Panel& p : panels) {
            ASSERT_GE(p.lineIndices.size(), 1u);
            ASSERT_LE(p.lineIndices.size(), 2u);
            for (int32_t index : p.lineIndices)
                EXPECT_EQ(index, next++);
            EXPECT_EQ(p.score, (p.lineIndices.size() == 2 ? 16384 + 4 : 2));
        }
        // Short lines merge at 75 %: a first pass rarely fits 18 lines in 9 panels.
        if (panels.size() == 9 && next == 18)
            ++merged;
        ++drawn;
    }
    EXPECT_GT(merged, drawn / 2);

    ScriptLineList one = Split("only");
    ScoreLines(one);
    GroupPanels(one, panels);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].score, 4);
}

TEST(GroupPanels, NoPanelsForEmptyListOrLeadingBreak) {
    ScriptLineList lines;
    PanelList panels(3);
    GroupPanels(lines, panels);
    EXPECT_TRUE(panels.empty());
    lines = Split("A\\xB");
    lines.front().pageBreak = true;
    GroupPanels(lines, panels);
    EXPECT_TRUE(panels.empty());
}

TEST(ScoreLines, ScoresAndMergeChances) {
    const struct {
        int32_t speaker;
        std::string surface;
        std::string text;
        int32_t score;
        int32_t mergeChance;
    } cases[] = {
        {0, "0", "abc", 3, 75},
        {0, "7", "abc", 131, 75},
        {0, "7", "!", 1025, 75},
        {0, "10", "a", 1025, 75},
        {0, "", "", 1024, 25},
        {1, "10", "a", 1, 75},
        {1, "11", "", 1024, 25},
        {1, "10", "あ！", 1028, 75},
        {0, "0", "？", 2, 75},
        {0, "0", Repeat("x", 31), 31, 75},
        {0, "0", Repeat("x", 32), 32, 25},
        {0, "0", Repeat("x", 100), 100, 25},
        {0, "0", Repeat("x", 127), 127, 25},
        {0, "0", Repeat("x", 128), 128, 0},
        {0, "0", Repeat("x", 200), 200, 0},
        {0, "0", Repeat("x", 200) + "？", 202, 75},
    };
    for (const auto& c : cases) {
        ScriptLineList lines(1);
        lines[0].speaker = c.speaker;
        lines[0].surfaceId = c.surface;
        lines[0].text = c.text;
        ScoreLines(lines);
        EXPECT_EQ(lines[0].score, c.score) << c.surface << " " << c.text;
        EXPECT_EQ(lines[0].mergeChance, c.mergeChance) << c.surface << " " << c.text;
    }
}

}  // namespace

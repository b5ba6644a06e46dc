#include "comic/layout.h"

#include <cmath>
#include <limits>
#include <map>

#include "comic/balloons.h"
#include "comic/segment.h"
#include "frame/text.h"

namespace {

constexpr double kMinPanelExtent = 0.02;  // as wide as a gutter

const std::vector<std::vector<std::string>> kPatterns = {
    {},
    {"0"},
    {"1", "00"},
    {"01", "3", "4"},
    {"02", "11", "03", "04", "001"},
    {"12", "13", "14", "011"},
    {"012", "014", "24"},
    {"112", "113", "023"},
    {"123", "124"},
    {"232", "242"},
};

// Every geometry a shuffled pattern can produce; patterns that come out alike share one
// entry. Splits are "name=A/B/c" for F(A, B, c), computed in the order written, each with
// its own random part. Panels are "top-bottom|left-right" in panel order, each bound 0,
// 1 or a split name.
struct GeometryText {
    const char* patterns;
    const char* splits;
    const char* panels;
};

const GeometryText kGeometryTable[] = {
    {"0", "", "0-1|0-1"},
    {"1", "x1=0/1/50", "0-1|0-x1 0-1|x1-1"},
    {"00", "y1=0/1/50", "0-y1|0-1 y1-1|0-1"},
    {"01", "y1=0/1+2/40 x1=1/2/50", "0-y1|0-1 y1-1|0-x1 y1-1|x1-1"},
    {"10", "y1=0/1+2/60 x1=0/1/50", "0-y1|0-x1 0-y1|x1-1 y1-1|0-1"},
    {"3", "x1=0/1+2/50 y1=1/2/50", "0-1|0-x1 0-y1|x1-1 y1-1|x1-1"},
    {"4", "y1=0/1/50 x1=0+1/2/50", "0-y1|0-x1 y1-1|0-x1 0-1|x1-1"},
    {"02", "y1=0/1+2+3/40 x1=1/2/33 x2=2/3/66", "0-y1|0-1 y1-1|0-x1 y1-1|x1-x2 y1-1|x2-1"},
    {"20", "y1=0+1+2/3/60 x1=0/1/33 x2=1/2/66", "0-y1|0-x1 0-y1|x1-x2 0-y1|x2-1 y1-1|0-1"},
    {"11", "y1=0+1/2+3/50 x1=0/1/45 x2=2/3/55", "0-y1|0-x1 0-y1|x1-1 y1-1|0-x2 y1-1|x2-1"},
    {"03", "y1=0/1+2+3/40 x1=1/2+3/50 y2=2/3/70", "0-y1|0-1 y1-1|0-x1 y1-y2|x1-1 y2-1|x1-1"},
    {"30", "y1=0+1+2/3/60 x1=0/1+2/50 y2=1/2/30", "0-y1|0-x1 0-y2|x1-1 y2-y1|x1-1 y1-1|0-1"},
    {"04", "y1=0/1+2+3/40 y2=1/2/70 x1=1+2/3/50", "0-y1|0-1 y1-y2|0-x1 y2-1|0-x1 y1-1|x1-1"},
    {"40", "y1=0/1/30 x1=0+1/2/50 y2=0+1+2/3/60", "0-y1|0-x1 y1-y2|0-x1 0-y2|x1-1 y2-1|0-1"},
    {"001", "y1=0/1/33 y2=1/2+3/66 x1=2/3/50", "0-y1|0-1 y1-y2|0-1 y2-1|0-x1 y2-1|x1-1"},
    {"010", "y1=0/1/33 y2=2/3/66 x1=1/2/50", "0-y1|0-1 y1-y2|0-x1 y1-y2|x1-1 y2-1|0-1"},
    {"100", "y1=1/2/33 x1=0/1/50 y2=2/3/66", "0-y1|0-x1 0-y1|x1-1 y1-y2|0-1 y2-1|0-1"},
    {"12", "y1=1/2/50 x1=0/1/50 x2=2/3/33 x3=3/4/66", "0-y1|0-x1 0-y1|x1-1 y1-1|0-x2 y1-1|x2-x3 y1-1|x3-1"},
    {"21", "y1=2/3/50 x1=0/1/33 x2=1/2/66 x3=3/4/50", "0-y1|0-x1 0-y1|x1-x2 0-y1|x2-1 y1-1|0-x3 y1-1|x3-1"},
    {"13", "y1=1/2/40 x1=0/1/50 x2=2/3/50 y2=3/4/70", "0-y1|0-x1 0-y1|x1-1 y1-1|0-x2 y1-y2|x2-1 y2-1|x2-1"},
    {"31", "y1=2/3/70 x1=0/1/50 y2=1/2/40 x2=3/4/50", "0-y1|0-x1 0-y2|x1-1 y2-y1|x1-1 y1-1|0-x2 y1-1|x2-1"},
    {"14", "y1=1/2/40 x1=0/1/55 y2=2/3/70 x2=3/4/45", "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y2-1|0-x2 y1-1|x2-1"},
    {"41", "y1=0/1/30 x1=1/2/50 y2=2/3/60 x2=3/4/50", "0-y1|0-x1 y1-y2|0-x1 0-y2|x1-1 y2-1|0-x2 y2-1|x2-1"},
    {"011", "y1=0/1/33 y2=2/3/66 x1=1/2/55 x2=3/4/45", "0-y1|0-1 y1-y2|0-x1 y1-y2|x1-1 y2-1|0-x2 y2-1|x2-1"},
    {"101", "y1=1/2/33 x1=0/1/50 y2=2/3/66 x2=3/4/50", "0-y1|0-x1 0-y1|x1-1 y1-y2|0-1 y2-1|0-x2 y2-1|x2-1"},
    {"110", "y1=1/2/33 x1=0/1/50 y2=3/4/66 x2=2/3/50", "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y1-y2|x2-1 y2-1|0-1"},
    {"012 021", "y1=0/1/33 y2=2/3/66 x1=1/2/50 x2=3/4/33 x3=4/5/66",
     "0-y1|0-1 y1-y2|0-x1 y1-y2|x1-1 y2-1|0-x2 y2-1|x2-x3 y2-1|x3-1"},
    {"102 201", "y1=1/2/33 x1=0/1/50 y2=2/3/66 x2=3/4/33 x3=4/5/66",
     "0-y1|0-x1 0-y1|x1-1 y1-y2|0-1 y2-1|0-x2 y2-1|x2-x3 y2-1|x3-1"},
    {"120 210", "y1=1/2/33 x1=0/1/50 y2=4/5/66 x2=2/3/33 x3=3/4/66",
     "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y1-y2|x2-x3 y1-y2|x3-1 y2-1|0-1"},
    {"014 104", "y1=0/1/33 y2=2/3/66 x1=1/2/55 y3=4/5/80 x2=3/4/45",
     "0-y1|0-1 y1-y2|0-x1 y1-y2|x1-1 y2-y3|0-x2 y3-1|0-x2 y2-1|x2-1"},
    {"041 401", "y1=0/1/33 y2=2/3/50 x1=1/2/50 y3=3/4/66 x2=4/5/50",
     "0-y1|0-1 y1-y2|0-x1 y2-y3|0-x1 y1-y3|x1-1 y3-1|0-x2 y3-1|x2-1"},
    {"140 410", "y1=1/2/20 x1=0/1/50 y2=2/3/33 y3=4/5/66 x2=3/4/50",
     "0-y1|0-x1 y1-y2|0-x1 0-y2|x1-1 y2-y3|0-x2 y2-y3|x2-1 y3-1|0-1"},
    {"24", "y1=2/3/50 x1=0/1/33 x2=1/2/66 y2=4/5/75 x3=3/4/50",
     "0-y1|0-x1 0-y1|x1-x2 0-y1|x2-1 y1-y2|0-x3 y2-1|0-x3 y1-1|x3-1"},
    {"42", "y1=1/2/25 x1=0/1/50 y2=2/3/50 x2=3/4/33 x3=4/5/66",
     "0-y1|0-x1 y1-y2|0-x1 0-y2|x1-1 y2-1|0-x2 y2-1|x2-x3 y2-1|x3-1"},
    {"112", "y1=1/2/33 x1=0/1/55 y2=3/4/66 x2=2/3/45 x3=4/5/33 x4=5/6/66",
     "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y1-y2|x2-1 y2-1|0-x3 y2-1|x3-x4 y2-1|x4-1"},
    {"121 211", "y1=1/2/33 x1=0/1/50 y2=4/5/66 x2=2/3/33 x3=3/4/66 x4=5/6/50",
     "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y1-y2|x2-x3 y1-y2|x3-1 y2-1|0-x4 y2-1|x4-1"},
    {"113", "y1=1/2/30 x1=0/1/55 y2=3/4/60 x2=2/3/45 x3=4/5/50 y3=5/6/80",
     "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y1-y2|x2-1 y2-1|0-x3 y2-y3|x3-1 y3-1|x3-1"},
    {"131 311", "y1=2/3/40 x1=0/1/50 y2=1/2/20 y3=4/5/70 x2=3/4/55 x3=5/6/45",
     "0-y1|0-x1 0-y2|x1-1 y2-y1|x1-1 y1-y3|0-x2 y1-y3|x2-1 y3-1|0-x3 y3-1|x3-1"},
    {"023 032 203", "y1=0/1/30 y2=3/4/60 x1=1/2/33 x2=2/3/66 x3=4/5/50 y3=5/6/80",
     "0-y1|0-1 y1-y2|0-x1 y1-y2|x1-x2 y1-y2|x2-1 y2-1|0-x3 y2-y3|x3-1 y3-1|x3-1"},
    {"230 302 320", "y1=2/3/40 x1=0/1/50 y2=1/2/20 y3=5/6/70 x2=3/4/33 x3=4/5/66",
     "0-y1|0-x1 0-y2|x1-1 y2-y1|x1-1 y1-y3|0-x2 y1-y3|x2-x3 y1-y3|x3-1 y3-1|0-1"},
    {"123 132 231", "y1=1/2/30 x1=0/1/50 y2=4/5/60 x2=2/3/33 x3=3/4/66 x4=5/6/50 y3=6/7/80",
     "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y1-y2|x2-x3 y1-y2|x3-1 y2-1|0-x4 y2-y3|x4-1 y3-1|x4-1"},
    {"213 312 321", "y1=2/3/40 x1=0/1/50 y2=1/2/20 y3=5/6/70 x2=3/4/33 x3=4/5/66 x4=6/7/50",
     "0-y1|0-x1 0-y2|x1-1 y2-y1|x1-1 y1-y3|0-x2 y1-y3|x2-x3 y1-y3|x3-1 y3-1|0-x4 y3-1|x4-1"},
    {"124 142 412", "y1=1/2/30 x1=0/1/50 y2=4/5/60 x2=2/3/33 x3=3/4/66 y3=6/7/80 x4=5/6/50",
     "0-y1|0-x1 0-y1|x1-1 y1-y2|0-x2 y1-y2|x2-x3 y1-y2|x3-1 y2-y3|0-x4 y3-1|0-x4 y2-1|x4-1"},
    {"214 241 421", "y1=2/3/30 x1=0/1/33 x2=1/2/66 y2=4/5/50 x3=3/4/45 y3=5/6/70 x4=6/7/55",
     "0-y1|0-x1 0-y1|x1-x2 0-y1|x2-1 y1-y2|0-x3 y2-y3|0-x3 y1-y3|x3-1 y3-1|0-x4 y3-1|x4-1"},
    {"223 232", "y1=2/3/30 x1=0/1/33 x2=1/2/66 y2=5/6/70 x3=3/4/50 y3=4/5/50 x4=6/7/33 x5=7/8/66",
     "0-y1|0-x1 0-y1|x1-x2 0-y1|x2-1 y1-y2|0-x3 y1-y3|x3-1 y3-y2|x3-1 y2-1|0-x4 y2-1|x4-x5 y2-1|x5-1"},
    {"322 422", "y1=2/3/40 x1=0/1/50 y2=1/2/20 y3=5/6/70 x2=3/4/30 x3=4/5/60 x4=6/7/40 x5=7/8/70",
     "0-y1|0-x1 0-y2|x1-1 y2-y1|x1-1 y1-y3|0-x2 y1-y3|x2-x3 y1-y3|x3-1 y3-1|0-x4 y3-1|x4-x5 y3-1|x5-1"},
    {"224 242", "y1=2/3/30 x1=0/1/33 x2=1/2/66 y2=4/5/50 x3=3/4/50 y3=5/6/70 x4=6/7/33 x5=7/8/66",
     "0-y1|0-x1 0-y1|x1-x2 0-y1|x2-1 y1-y2|0-x3 y2-y3|0-x3 y1-y3|x3-1 y3-1|0-x4 y3-1|x4-x5 y3-1|x5-1"},
};

struct SplitRule {
    std::string name;
    std::vector<int32_t> setA;
    std::vector<int32_t> setB;
    int32_t centre = 0;
};

struct Bound {
    int32_t split = -1;  // index into the splits, or -1 for a fixed edge
    double fixed = 0;
};

struct PanelRule {
    Bound top, bottom, left, right;
};

struct Geometry {
    std::vector<SplitRule> splits;
    std::vector<PanelRule> panels;
};

std::vector<std::string> Words(const std::string& text, const std::string& separator) {
    std::vector<std::string> words;
    for (std::string& word : SplitText(text, separator)) {
        if (!word.empty())
            words.push_back(std::move(word));
    }
    return words;
}

std::vector<int32_t> PanelSet(const std::string& text) {
    std::vector<int32_t> set;
    for (const std::string& number : SplitText(text, "+"))
        set.push_back(TextToInt(number));
    return set;
}

Geometry ParseGeometry(const GeometryText& text) {
    Geometry geometry;
    std::map<std::string, int32_t> names;
    for (const std::string& split : Words(text.splits, " ")) {
        std::vector<std::string> nameAndRule = SplitText(split, "=");
        std::vector<std::string> parts = SplitText(nameAndRule[1], "/");
        SplitRule rule;
        rule.name = nameAndRule[0];
        rule.setA = PanelSet(parts[0]);
        rule.setB = PanelSet(parts[1]);
        rule.centre = TextToInt(parts[2]);
        names[rule.name] = static_cast<int32_t>(geometry.splits.size());
        geometry.splits.push_back(rule);
    }
    auto bound = [&](const std::string& word) {
        Bound b;
        if (word == "0" || word == "1")
            b.fixed = word == "1" ? 1.0 : 0.0;
        else
            b.split = names.at(word);
        return b;
    };
    for (const std::string& panel : Words(text.panels, " ")) {
        std::vector<std::string> axes = SplitText(panel, "|");
        std::vector<std::string> vertical = SplitText(axes[0], "-");
        std::vector<std::string> horizontal = SplitText(axes[1], "-");
        geometry.panels.push_back({bound(vertical[0]), bound(vertical[1]), bound(horizontal[0]), bound(horizontal[1])});
    }
    return geometry;
}

const std::map<std::string, Geometry>& Geometries() {
    static const std::map<std::string, Geometry> geometries = [] {
        std::map<std::string, Geometry> parsed;
        for (const GeometryText& text : kGeometryTable) {
            Geometry geometry = ParseGeometry(text);
            for (const std::string& pattern : Words(text.patterns, " "))
                parsed[pattern] = geometry;
        }
        return parsed;
    }();
    return geometries;
}

int64_t MeanScore(const std::vector<int32_t>& set, const std::vector<int32_t>& scores) {
    int64_t sum = 0;
    for (int32_t panel : set)
        sum += scores[panel];
    return sum / static_cast<int64_t>(set.size());
}

// F(A, B, c): the split leans towards the side with the higher mean score.
double SplitValue(const SplitRule& rule, const std::vector<int32_t>& scores) {
    int64_t a = MeanScore(rule.setA, scores);
    int64_t b = MeanScore(rule.setB, scores);
    int32_t d = a > b ? 3 : a == b ? -3 : -6;
    int32_t k = -static_cast<int32_t>(RandomUnit() * -6);
    return (rule.centre + d + k) / 100.0;
}

// A panel's bound at a split sits 0.01 inside it; page edges are used as they are.
double Resolve(const Bound& bound, const std::vector<double>& values, bool beforeSplit) {
    if (bound.split < 0)
        return bound.fixed;
    return beforeSplit ? values[bound.split] - 0.01 : values[bound.split] + 0.01;
}

int32_t ToPixel(double value) {
    // Saturate rather than overflow for absurd window heights from the command line.
    if (!(value > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (!(value < std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t ChooseEffect(const ScriptLineList& lines, const Panel& panel) {
    std::vector<int32_t> candidates;
    for (int32_t index : panel.lineIndices) {
        const ScriptLine& line = lines[index];
        const std::string& s = line.surfaceId;
        if (line.speaker == 0) {
            if (s == "1" || s == "5" || s == "6")
                candidates.insert(candidates.end(), {1});
            else if (s == "2" || s == "7")
                candidates.insert(candidates.end(), {2, 4});
            else if (s == "3" || s == "4" || s == "8")
                candidates.insert(candidates.end(), {3});
            else if (s == "9")
                candidates.insert(candidates.end(), {1, 2});
        } else if (line.speaker == 1 && s == "11") {
            candidates.insert(candidates.end(), {2, 4});
        }
        if (line.text.find("ー！") != std::string::npos)
            candidates.push_back(5);
        else if (line.text.find("！") != std::string::npos)
            candidates.insert(candidates.end(), {2, 4});
    }
    if (candidates.empty())
        return 0;
    return candidates[static_cast<size_t>(RandomUnit() * candidates.size())];
}

}  // namespace

const std::vector<std::string>& LayoutPatterns(size_t panelCount) {
    return panelCount < kPatterns.size() ? kPatterns[panelCount] : kPatterns[0];
}

bool HasGeometry(const std::string& pattern, size_t panelCount) {
    auto it = Geometries().find(pattern);
    return it != Geometries().end() && it->second.panels.size() == panelCount;
}

std::vector<FractionRect> SplitContentArea(const std::string& pattern, const std::vector<int32_t>& scores) {
    std::vector<FractionRect> rects;
    if (!HasGeometry(pattern, scores.size()))
        return rects;
    const Geometry& geometry = Geometries().at(pattern);
    std::vector<double> values;
    for (const SplitRule& rule : geometry.splits)
        values.push_back(SplitValue(rule, scores));
    // A few entries let neighbouring splits cross when both random parts run to their
    // ends ("014": y2 up to 0.74, y3 down to 0.74; "140": y1 up to 0.28, y2 down to 0.27),
    // which would turn a panel inside out over its neighbours. Push the far split on so
    // every panel keeps at least kMinPanelExtent; values that never cross are unchanged.
    for (size_t round = 0; round < geometry.splits.size(); ++round) {
        bool moved = false;
        for (const PanelRule& panel : geometry.panels) {
            for (const auto& axis :
                 {std::make_pair(panel.top, panel.bottom), std::make_pair(panel.left, panel.right)}) {
                if (axis.first.split < 0 || axis.second.split < 0)
                    continue;
                double least = values[axis.first.split] + 0.02 + kMinPanelExtent;
                if (values[axis.second.split] < least - 1e-9) {
                    values[axis.second.split] = least;
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
    }
    for (const PanelRule& panel : geometry.panels) {
        FractionRect r;
        r.top = Resolve(panel.top, values, false);
        r.bottom = Resolve(panel.bottom, values, true);
        r.left = Resolve(panel.left, values, false);
        r.right = Resolve(panel.right, values, true);
        rects.push_back(r);
    }
    return rects;
}

void LayoutPage(const ScriptLineList& lines, PanelList& panels, int32_t windowHeight, LayoutTrace* trace) {
    const size_t n = panels.size();
    if (n == 0 || n > kMaxPagePanels)
        return;

    const std::vector<std::string>& patterns = LayoutPatterns(n);
    std::string drawn = patterns[static_cast<size_t>(RandomUnit() * patterns.size())];
    std::string pattern = drawn;
    if (pattern.size() > 1) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            size_t p = static_cast<size_t>(RandomUnit() * pattern.size());
            size_t q = static_cast<size_t>(RandomUnit() * pattern.size());
            if (p != q)
                std::swap(pattern[p], pattern[q]);
        }
    }
    if (trace) {
        trace->drawnPattern = drawn;
        trace->pattern = pattern;
    }

    std::vector<int32_t> scores;
    for (const Panel& panel : panels)
        scores.push_back(panel.score);
    std::vector<FractionRect> fractions = SplitContentArea(pattern, scores);
    fractions.resize(n, FractionRect{0, 1, 0, 1});  // every table pattern has a geometry

    // The most important panel, the later one among equals, may reach past the margins.
    int32_t winner = -1;
    int64_t best = 0;
    for (size_t i = 0; i < n; ++i) {
        if (panels[i].score >= best) {
            best = panels[i].score;
            winner = static_cast<int32_t>(i);
        }
    }
    for (Panel& panel : panels)
        panel.framed = true;
    if (n >= 2 && static_cast<int32_t>(RandomUnit() * 2) != 0 && winner >= 0) {
        FractionRect& f = fractions[winner];
        f.left += f.left > 0 ? -0.02 : -0.1;
        f.top += f.top > 0 ? -0.02 : -0.09;
        f.right += f.right < 1 ? 0.02 : 0.1;
        f.bottom += f.bottom < 1 ? 0.02 : 0.09;
        panels[winner].framed = false;
    }

    // The page is 132 x 176 units with a content area of 105 x 147 units at (12, 15).
    const double xs = windowHeight * 105.0 / 176.0;
    const double ys = windowHeight * 147.0 / 176.0;
    const int64_t xo = static_cast<int64_t>(windowHeight) * 12 / 176;
    const int64_t yo = static_cast<int64_t>(windowHeight) * 15 / 176;
    for (size_t i = 0; i < n; ++i) {
        const FractionRect& f = fractions[i];
        Rect& r = panels[i].rect;
        r.left = ToPixel(std::trunc(xs * f.left) + xo);
        r.right = ToPixel(std::trunc(xs * f.right) + xo);
        r.top = ToPixel(std::trunc(ys * f.top) + yo);
        r.bottom = ToPixel(std::trunc(ys * f.bottom) + yo);
    }

    for (Panel& panel : panels)
        panel.effect = ChooseEffect(lines, panel);

    PlaceBalloonsAndCharacters(lines, panels);
}

void LayOutNextPage(ScriptLineList& lines, PanelList& panels, int32_t windowHeight, LayoutTrace* trace) {
    // Each round either shortens the page or shortens its only line, so this ends.
    for (;;) {
        GroupPanels(lines, panels);
        if (panels.empty())
            return;
        LayoutPage(lines, panels, windowHeight, trace);
        const int32_t misfit = FirstMisfittingLine(panels);
        if (misfit < 0)
            return;
        if (misfit > 0) {
            lines[misfit].pageBreak = true;
        } else if (panels.size() > 1 || panels[0].lineIndices.size() > 1) {
            lines[1].pageBreak = true;  // the first line gets the whole page to itself
        } else if (!CarryOverflowToNextLine(lines, panels[0])) {
            return;  // not even one row fits: the window is too small to do better
        }
    }
}

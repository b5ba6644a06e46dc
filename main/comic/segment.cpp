#include "comic/segment.h"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

#include "frame/text.h"

namespace {

// Positions of every one-byte `ch`, so "the next one-byte ] after x" is a binary search
// and the cutting loop never walks the text from its start again.
std::vector<size_t> SingleBytePositions(const std::string& text, char ch) {
    std::vector<size_t> positions;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!IsSingleByteChar(c)) {
            i += 2;
            continue;
        }
        if (text[i] == ch)
            positions.push_back(i);
        ++i;
    }
    return positions;
}

size_t NextAtOrAfter(const std::vector<size_t>& positions, size_t from) {
    auto it = std::lower_bound(positions.begin(), positions.end(), from);
    return it == positions.end() ? std::string::npos : *it;
}

// The first tag of one kind at or after the cursor and its closing "]". Kept between
// rounds and looked up again only once the cursor has passed it.
struct TagSearch {
    const char* opener;
    size_t hit = 0;
    size_t close = std::string::npos;
    bool valid = false;

    void Update(const std::string& text, const std::vector<size_t>& closes, size_t cursor) {
        if (valid && hit >= cursor)
            return;
        valid = true;
        hit = text.find(opener, cursor);
        close = hit == std::string::npos ? std::string::npos : NextAtOrAfter(closes, hit + 3);
    }
    bool Complete() const { return close != std::string::npos; }
};

// Splits every line at each `separator`; the pieces after the first keep the line's
// speaker and surface, and get `pageBreak` when `breaksPage`.
std::vector<ScriptLine> SplitLinesAt(std::vector<ScriptLine>& lines, const char* separator, bool breaksPage) {
    std::vector<ScriptLine> out;
    out.reserve(lines.size());
    for (ScriptLine& line : lines) {
        std::vector<std::string> pieces = SplitText(line.text, separator);
        if (pieces.size() <= 1) {
            out.push_back(std::move(line));
            continue;
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            ScriptLine piece = line;
            piece.text = std::move(pieces[i]);
            if (i > 0 && breaksPage)
                piece.pageBreak = true;
            out.push_back(std::move(piece));
        }
    }
    return out;
}

bool ContainsSingleByte(const std::string& text, char ch) {
    return FindSingleByte(text, std::string(1, ch)) != std::string::npos;
}

// Pass 1 of the grouping. `chanceScale` is 100 or 50; 0 merges without chance.
void FormPanels(const ScriptLineList& lines, int32_t end, int32_t chanceScale, PanelList& panels) {
    panels.clear();
    panels.emplace_back();
    panels.back().lineIndices.push_back(0);
    for (int32_t i = 1; i < end; ++i) {
        const ScriptLine& line = lines[i];
        bool newPanel = line.mergeChance == 0;
        if (!newPanel && chanceScale > 0) {
            int32_t draw = static_cast<int32_t>(RandomUnit() * chanceScale);
            newPanel = draw >= (lines[i - 1].mergeChance + line.mergeChance) / 2;
        }
        if (!newPanel)
            newPanel = static_cast<int32_t>(panels.back().lineIndices.size()) >= kMaxPanelLines;
        if (newPanel)
            panels.emplace_back();
        panels.back().lineIndices.push_back(i);
    }
}

}  // namespace

void SplitScript(const std::string& text, ScriptLineList& lines) {
    const std::vector<size_t> closes = SingleBytePositions(text, ']');
    std::map<int32_t, std::string> surfaces = {{0, "0"}, {1, "10"}};
    int32_t speaker = 0;
    std::vector<ScriptLine> cut;
    auto appendLine = [&](size_t from, size_t to) {
        ScriptLine line;
        line.speaker = speaker;
        line.surfaceId = surfaces[speaker];
        line.text = text.substr(from, to - from);
        cut.push_back(std::move(line));
    };

    // The cursor always stands just behind a one-byte "]", on a character boundary, so
    // one-byte positions in the rest are those of the whole text.
    size_t cursor = 0;
    TagSearch speakerTag{"\\p["};
    TagSearch surfaceTag{"\\s["};
    for (;;) {
        speakerTag.Update(text, closes, cursor);
        surfaceTag.Update(text, closes, cursor);
        if (speakerTag.Complete() && (!surfaceTag.Complete() || speakerTag.hit < surfaceTag.hit)) {
            if (speakerTag.hit > cursor)
                appendLine(cursor, speakerTag.hit);
            speaker = TextToInt(text.substr(speakerTag.hit + 3, speakerTag.close - speakerTag.hit - 3));
            cursor = speakerTag.close + 1;
        } else if (surfaceTag.Complete()) {
            if (surfaceTag.hit > cursor)
                appendLine(cursor, surfaceTag.hit);
            surfaces[speaker] = text.substr(surfaceTag.hit + 3, surfaceTag.close - surfaceTag.hit - 3);
            cursor = surfaceTag.close + 1;
        } else {
            break;
        }
    }
    if (cursor < text.size())
        appendLine(cursor, text.size());

    for (ScriptLine& line : cut) {
        size_t from = 0;
        while (line.text.compare(from, 2, "\\n") == 0)
            from += 2;
        size_t to = line.text.size();
        while (to >= from + 2 && line.text.compare(to - 2, 2, "\\n") == 0)
            to -= 2;
        line.text = line.text.substr(from, to - from);
    }

    cut = SplitLinesAt(cut, "\\n\\n", false);
    cut = SplitLinesAt(cut, "\\x", true);
    // An empty piece can carry a page break ("A\x\p[1]B" leaves one between the break and the
    // speaker tag): the break moves on to the next line that stays, so the talk still turns
    // the page there.
    bool pendingBreak = false;
    std::vector<ScriptLine> kept;
    kept.reserve(cut.size());
    for (ScriptLine& line : cut) {
        if (line.text.empty()) {
            pendingBreak = pendingBreak || line.pageBreak;
            continue;
        }
        line.pageBreak = line.pageBreak || pendingBreak;
        pendingBreak = false;
        kept.push_back(std::move(line));
    }
    cut = std::move(kept);
    if (!cut.empty())
        cut.front().pageBreak = false;

    int64_t sum = 0;
    for (ScriptLine& line : cut) {
        if (line.pageBreak) {
            sum = 0;
            continue;
        }
        sum += lineWeight(line.text);
        if (sum >= 640) {
            line.pageBreak = true;
            sum = 0;
        }
    }

    for (ScriptLine& line : cut)
        lines.push_back(std::move(line));
}

int32_t lineWeight(const std::string& text) {
    int64_t weight = static_cast<int64_t>(text.size());
    size_t open = std::string::npos;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!IsSingleByteChar(c)) {
            i += 2;
            continue;
        }
        if (open == std::string::npos && c == '[') {
            open = i;
        } else if (open != std::string::npos && c == ']') {
            weight -= static_cast<int64_t>(i - open) + 6;
            open = std::string::npos;
        }
        ++i;
    }
    return SaturateToInt32(weight);
}

void ScoreLines(ScriptLineList& lines) {
    for (ScriptLine& line : lines)
        ScoreLine(line);
}

void ScoreLine(ScriptLine& line) {
    int32_t surfaceClass;
    const std::string& s = line.surfaceId;
    if (line.speaker == 0)
        surfaceClass = s == "0" ? 0 : (s.size() == 1 && s[0] >= '1' && s[0] <= '9') ? 128 : 1024;
    else
        surfaceClass = s == "10" ? 0 : 1024;
    if (line.text.find("！") != std::string::npos || ContainsSingleByte(line.text, '!'))
        surfaceClass = 1024;
    int64_t length = static_cast<int64_t>(line.text.size());
    line.score = SaturateToInt32(length + surfaceClass);
    line.mergeChance = length < 32 ? 75 : length < 128 ? 25 : 0;
    if (line.score == 1024)
        line.mergeChance = 25;
    if (line.text.find("？") != std::string::npos)
        line.mergeChance = 75;
}

void GroupPanels(ScriptLineList& lines, PanelList& panels) {
    panels.clear();
    const int32_t n = static_cast<int32_t>(std::min<size_t>(lines.size(), std::numeric_limits<int32_t>::max()));
    const int32_t limit = std::min(n, kMaxPageLines);
    int32_t end = limit;
    for (int32_t i = 0; i < limit; ++i) {
        if (lines[i].pageBreak) {
            end = i;
            break;
        }
    }
    if (end == kMaxPageLines && n > kMaxPageLines)
        lines[kMaxPageLines].pageBreak = true;
    if (end == 0)
        return;

    FormPanels(lines, end, 100, panels);
    if (panels.size() > kMaxPagePanels)
        FormPanels(lines, end, 50, panels);
    if (panels.size() > kMaxPagePanels)
        FormPanels(lines, end, 0, panels);
    if (panels.size() > kMaxPagePanels)
        panels.resize(kMaxPagePanels);  // the lines of the dropped panels are never shown

    for (Panel& panel : panels) {
        int64_t score = static_cast<int64_t>(panel.lineIndices.size() - 1) * 16384;
        for (int32_t index : panel.lineIndices)
            score += lines[index].score;
        panel.score = SaturateToInt32(score);
    }
}

void RemoveShownLines(ScriptLineList& lines) {
    while (!lines.empty() && !lines.front().pageBreak)
        lines.pop_front();
    if (!lines.empty())
        lines.front().pageBreak = false;
}

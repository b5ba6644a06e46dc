// The whole script-to-layout pipeline over arbitrary bytes, page after page, with a small
// fake shell. Besides the sanitizers it checks the page invariants, and compares the
// one-pass preprocessing with a literal rewrite that rescans from the start after every
// change, so the fast version must give the identical text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "comic/balloons.h"
#include "comic/layout.h"
#include "comic/page_plan.h"
#include "comic/preprocess.h"
#include "comic/segment.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

std::string LiteralReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
    return text;
}

bool LiteralCommand(std::string& text, const std::string& tag, std::string* argument) {
    size_t start = text.find(tag);
    if (start == std::string::npos)
        return false;
    size_t close = FindSingleByte(text, "]", start + tag.size());
    if (close == std::string::npos)
        return false;
    *argument = text.substr(start + tag.size(), close - start - tag.size());
    text.erase(start, close - start + 1);
    return true;
}

// Each step exactly as the rules read, rescanning as they say: slow but plain.
std::string LiteralPreprocess(std::string text, const PreprocessContext& context) {
    text = LiteralReplaceAll(text, "\\h", "\\p[0]");
    text = LiteralReplaceAll(text, "\\0", "\\p[0]");
    text = LiteralReplaceAll(text, "\\u", "\\p[1]");
    text = LiteralReplaceAll(text, "\\1", "\\p[1]");
    for (char d = '0'; d <= '9'; ++d)
        text = LiteralReplaceAll(text, std::string("\\s") + d, std::string("\\s[") + d + "]");
    text = LiteralReplaceAll(text, "\\c", "\\x");
    text = LiteralReplaceAll(text, "\\![*]", "*");
    text = LiteralReplaceAll(text, "\\n[half]", "\\n");
    text = LiteralReplaceAll(text, "\\![open,inputbox,", "\\`openinputbox[");
    text = LiteralReplaceAll(text, "\\![open,communicatebox]", "\\`opencommunicatebox");
    text = LiteralReplaceAll(text, "\\![open,browser,", "\\`openbrowser[");
    text = LiteralReplaceAll(text, "\\__c", "\\`opencommunicatebox");
    text = LiteralReplaceAll(text, "\\![open,teachbox]", "");
    text = LiteralReplaceAll(text, "\\__t", "");
    std::string argument;
    LiteralCommand(text, "\\`openinputbox[", &argument);
    text = LiteralReplaceAll(text, "\\`opencommunicatebox", "");
    LiteralCommand(text, "\\`openbrowser[", &argument);
    LiteralCommand(text, "\\![change,shell,", &argument);
    for (size_t hit = text.find("\\q["); hit != std::string::npos;) {
        size_t close = FindSingleByte(text, "]", hit + 3);
        if (close == std::string::npos) {
            hit = text.find("\\q[", hit + 3);
            continue;
        }
        std::string content = text.substr(hit + 3, close - hit - 3);
        size_t comma = FindSingleByte(content, ",");
        std::string a = comma == std::string::npos ? content : content.substr(0, comma);
        std::string b = comma == std::string::npos ? "" : content.substr(comma + 1);
        text.replace(hit, close - hit + 1, "\\q[" + b + "]" + a + "\\q");
        hit = text.find("\\q[", close + 2);
    }
    for (const char* tag : {"\\c", "\\-", "\\_n", "\\*", "\\z", "\\t", "\\_q", "\\_?", "\\+", "\\4", "\\5", "\\6",
                            "\\_s", "\\_+", "\\_-"}) {
        std::string t = tag;
        for (size_t p = text.find(t); p != std::string::npos; p = text.find(t, p)) {
            if (t == "\\_s" && p + 3 < text.size() && text[p + 3] == '[') {
                ++p;
                continue;
            }
            text.erase(p, t.size());
            p = 0;
        }
    }
    size_t end = text.find("\\e");
    if (end != std::string::npos)
        text.resize(end);
    for (size_t p; (p = text.find("\\w")) != std::string::npos;)
        text.erase(p, 3);
    for (const char* tag :
         {"\\f[", "\\![", "\\i", "\\j[", "\\8[", "\\_s[", "\\&[", "\\_w[", "\\__w[", "\\_m[", "\\b["}) {
        std::string t = tag;
        for (size_t p = text.find(t); p != std::string::npos;) {
            size_t close = FindSingleByte(text, "]", p + t.size());
            if (close == std::string::npos)
                break;  // kept as text; nothing later can close either
            text.erase(p, close - p + 1);
            p = text.find(t);
        }
    }
    text = LiteralReplaceAll(text, "%selfname", context.sakuraName);
    text = LiteralReplaceAll(text, "%keroname", context.keroName);
    text = LiteralReplaceAll(text, "%username", "ユーザーさん");
    text = LiteralReplaceAll(text, "%month", context.clock.substr(4, 2));
    text = LiteralReplaceAll(text, "%day", context.clock.substr(6, 2));
    text = LiteralReplaceAll(text, "%hour", context.clock.substr(9, 2));
    text = LiteralReplaceAll(text, "%minute", context.clock.substr(11, 2));
    text = LiteralReplaceAll(text, "%second", context.clock.substr(13, 2));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    // Bytes 0 and 1 seed the generator, byte 2 picks the window height and the shell list;
    // the remaining bytes are the script.
    SeedRandom(data[0] | (data[1] << 8));
    static const int32_t kHeights[] = {880, 600, 1200, 176, 1, 0, -500, 2000000000};
    const int32_t height = kHeights[data[2] % 8];
    surfaceImages.clear();
    surfaceElements.clear();
    surfaceCollisions.clear();
    if (data[2] & 8)
        PutSurfaceSize("0", 200, 300, 20);
    PutSurfaceSize("10", 150, 250, -1);
    PutSurfaceSize("5", 400, 100, 90);
    PutSurfaceSize("11", 1, 16384, 0);
    surfaceElements["7"] = {{"5", 0, 0}, {"11", 3, 4}};
    surfaceElements["8"] = {{"99", 0, 0}};
    surfaceCollisions["5"] = {{"Head", 0, 0, 10, 10}};

    PreprocessContext context;
    context.sakuraName = "さくら%keroname";
    context.keroName = "うにゅう";
    context.shells = {{"master", "Master"}};
    context.clock = "202401015123456";
    const std::string script(reinterpret_cast<const char*>(data) + 3, size - 3);
    ScriptCommands commands;
    const std::string text = PreprocessScript(script, context, &commands);
    if (script.size() < 4096)
        Check(text == LiteralPreprocess(script, context), "one-pass preprocessing equals the literal rewrite");

    ScriptLineList lines;
    SplitScript(text, lines);
    ScoreLines(lines);
    const int32_t pageWidth = static_cast<int32_t>(static_cast<int64_t>(height) * 3 / 4);
    for (int pages = 0; !lines.empty(); ++pages) {
        Check(pages < 1000000, "every page consumes lines");
        PanelList panels;
        LayOutNextPage(lines, panels, height);
        const size_t before = lines.size();
        Check(panels.size() <= 9, "at most nine panels");
        // From the smallest sensible window up, every balloon is readable in its own panel.
        if (height >= 176)
            Check(FirstMisfittingLine(panels) < 0, "every glyph inside its balloon, every balloon inside its panel");
        const PagePlan plan = PlanPage(lines, panels, pageWidth, height);
        Check(plan.panels.size() == panels.size(), "a drawing per panel");
        for (const HitArea& area : plan.hitAreas) {
            bool inPanel = false;
            for (const Panel& p : panels)
                inPanel = inPanel || (area.rect.left >= p.rect.left && area.rect.right <= p.rect.right &&
                                      area.rect.top >= p.rect.top && area.rect.bottom <= p.rect.bottom);
            Check(inPanel, "hit areas are clipped to their panel");
        }
        for (const PanelDrawing& drawing : plan.panels)
            for (const BalloonShape& shape : drawing.balloons)
                Check(shape.shout ? shape.spikes.size() == 72 : shape.tail.size() == 0 || shape.tail.size() == 3,
                      "balloon shapes");
        size_t shown = 0;
        int32_t next = 0;
        for (const Panel& p : panels) {
            Check(p.lineIndices.size() >= 1 && p.lineIndices.size() <= 2, "one or two lines a panel");
            for (int32_t index : p.lineIndices)
                Check(index == next++, "panels take the page's lines in order");
            shown += p.lineIndices.size();
            Check(p.balloons.size() == p.lineIndices.size() && p.balloonRects.size() == p.lineIndices.size(),
                  "a balloon per line");
            Check(p.characterRects.size() <= p.lineIndices.size(), "at most a character per line");
            Check(p.effect >= 0 && p.effect <= 5, "effect in range");
            if (p.framed && height >= 176)
                Check(p.rect.left >= 0 && p.rect.top >= 0 && p.rect.right <= pageWidth && p.rect.bottom <= height &&
                          p.rect.left <= p.rect.right && p.rect.top <= p.rect.bottom,
                      "framed panels inside the page");
        }
        Check(shown <= 18, "at most eighteen lines a page");
        RemoveShownLines(lines);
        Check(before - lines.size() >= shown, "shown lines are consumed");
        Check(lines.empty() || !lines.front().pageBreak, "the next page's head is unflagged");
    }
    return 0;
}

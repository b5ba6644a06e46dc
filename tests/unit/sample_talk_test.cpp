// The sample ghost's own talk file: it must read without errors, answer the events the
// program sends, and every script must become comic pages with no tag left as text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "comic/layout.h"
#include "comic/preprocess.h"
#include "comic/segment.h"
#include "dictionary.h"
#include "frame/text.h"
#include "ghosts/surface_store.h"
#include "shiori.h"

using namespace kotoha;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The build converts the talk file the same way; a character without a Shift_JIS form
// fails both.
bool ToShiftJis(const std::string& utf8, std::string& out) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    out.assign(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* to = &out[0];
    size_t inLeft = utf8.size(), outLeft = out.size();
    bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return ok;
}

class SampleTalk : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string sjis;
        ASSERT_TRUE(ToShiftJis(ReadFile(std::string(QB_SAMPLE) + "/ghost/talk.dic"), sjis));
        ASSERT_TRUE(ParseDictionary(sjis, dictionary, errors));
    }
    static Dictionary dictionary;
    static std::vector<DictionaryError> errors;
};
Dictionary SampleTalk::dictionary;
std::vector<DictionaryError> SampleTalk::errors;

}  // namespace

TEST_F(SampleTalk, ReadsWithoutErrors) {
    for (const DictionaryError& e : errors)
        ADD_FAILURE() << "line " << e.line << ": " << e.message;
}

TEST_F(SampleTalk, AnswersWhatTheProgramAsks) {
    struct Case {
        std::string id;
        std::vector<std::string> references;
    };
    const Case cases[] = {
        {"OnFirstBoot", {"0"}},
        {"OnBoot", {}},
        {"OnMouseDoubleClick", {"0", "0", "0", "0", ""}},
        {"OnMouseDoubleClick", {"0", "0", "0", "0", "Head"}},
        {"OnMouseDoubleClick", {"0", "0", "0", "1", "Bust"}},
        {"OnMouseWheel", {"0", "0", "-120", "1", "Face"}},
        {"OnMouseClick", {"0", "0", "0", "0", "", "1"}},
        {"OnClose", {}},
        {"OnShellChanged", {"ふゆじたく", "ふゆじたく"}},
        {"OnShellChanged", {"よその服", "よその服"}},
        {"OnKeyPress", {"f1", "112"}},
        {"OnCommunicate", {"user", "やあ"}},
        {"OnUserInput", {"request", "ねこ"}},
        {"OnChoiceSelect", {"coffee"}},
        {"OnAnchorSelect", {"gpen"}},
        {"OnInstallComplete", {"ghost", "だれか", "someone"}},
        {"OnInstallFailure", {"invalid"}},
        {"OnInstallRefuse", {"だれか"}},
        {"OnWindowStateRestore", {}},
        {"sakura.recommendsites", {}},
        {"sakura.portalsites", {}},
        {"recommendrootbutton.caption", {}},
        {"portalrootbutton.caption", {}},
    };
    for (const Case& c : cases) {
        Request request;
        request.method = "GET";
        request.id = c.id;
        request.references = c.references;
        bool resource = false;
        for (const Resource& r : dictionary.resources)
            resource = resource || r.key == c.id;
        EXPECT_TRUE(resource || FindEntry(dictionary, request)) << c.id;
    }
    // Every choice and anchor a script offers has its answer.
    for (const Entry& entry : dictionary.entries)
        for (const std::string& script : entry.scripts)
            for (const auto& [tag, event] :
                 {std::pair<std::string, std::string>{"\\q[", "OnChoiceSelect"}, {"\\_a[", "OnAnchorSelect"}})
                for (size_t at = script.find(tag); at != std::string::npos; at = script.find(tag, at + 1)) {
                    size_t close = script.find(']', at);
                    std::string inside = script.substr(at + tag.size(), close - at - tag.size());
                    Request request;
                    request.id = event;
                    request.references = {inside.substr(inside.find(',') + 1)};
                    EXPECT_NE(FindEntry(dictionary, request), nullptr) << event << " " << request.references[0];
                }
}

TEST_F(SampleTalk, EveryScriptBecomesPagesWithoutStrayTags) {
    // Sizes of the shell's surfaces, as drawn.
    surfaceImages.clear();
    surfaceCollisions.clear();
    surfaceElements.clear();
    for (int id : {0, 1, 2, 3, 4, 5, 6, 7, 8})
        PutSurfaceSize(std::to_string(id), 260, 480, 24);
    for (int id : {10, 11, 12, 13, 14, 15, 16, 17, 18})
        PutSurfaceSize(std::to_string(id), 200, 300, 30);
    PreprocessContext context;
    context.sakuraName = "ことは";
    context.keroName = "ぽた";
    context.clock = "20260105112345";
    context.shells = {{"master", "いつもの"}, {"winter", "ふゆじたく"}};

    Request request;
    request.references = {"ref0", "ref1", "ref2"};
    std::set<std::string> features;
    for (const Entry& entry : dictionary.entries) {
        for (const std::string& raw : entry.scripts) {
            // A double-byte character ending in the byte of a backslash must not be
            // followed by a one-byte character: the program's plain tag search would
            // take the pair for a tag.
            for (size_t i = 0; i + 2 < raw.size(); ++i) {
                if (IsLeadByte(static_cast<unsigned char>(raw[i]))) {
                    unsigned char next = static_cast<unsigned char>(raw[i + 2]);
                    EXPECT_FALSE(raw[i + 1] == '\\' && next < 0x80 && next != '\\') << entry.id << ": " << raw;
                    ++i;
                }
            }
            std::string script = FillVariables(raw, request, 1, 5);
            EXPECT_EQ(script.find("$("), std::string::npos) << script;
            EXPECT_NE(script.find("\\e"), std::string::npos) << "no \\e: " << script;
            ScriptCommands commands;
            std::string text = PreprocessScript(script, context, &commands);
            if (commands.openInputBox)
                features.insert("inputbox");
            if (commands.openCommunicateBox)
                features.insert("communicatebox");
            for (const char* tag : {"\\x", "\\q[", "\\_a[", "\\n\\n"})
                if (script.find(tag) != std::string::npos)
                    features.insert(tag);
            ScriptLineList lines;
            SplitScript(text, lines);
            ScoreLines(lines);
            ASSERT_FALSE(lines.empty()) << script;
            int pages = 0;
            while (!lines.empty()) {
                PanelList panels;
                GroupPanels(lines, panels);
                LayoutPage(lines, panels, 768);
                size_t shown = 0;
                for (const Panel& panel : panels) {
                    shown += panel.lineIndices.size();
                    for (const Balloon& balloon : panel.balloons) {
                        for (size_t g = 0; g < balloon.glyphs.size(); ++g) {
                            const std::string& ch = balloon.glyphs[g].ch;
                            bool lineBreak =
                                ch == "\\" && g + 1 < balloon.glyphs.size() && balloon.glyphs[g + 1].ch == "n";
                            EXPECT_TRUE(ch != "\\" || lineBreak) << "stray tag in: " << script;
                            EXPECT_NE(ch, "%") << "unfilled variable in: " << script;
                            if (lineBreak)
                                ++g;
                        }
                    }
                }
                // Nothing may be dropped for want of panels.
                size_t pageLines = 0;
                while (pageLines < lines.size() && (pageLines == 0 || !lines[pageLines].pageBreak))
                    ++pageLines;
                EXPECT_EQ(shown, pageLines) << "lines lost on a page of: " << script;
                RemoveShownLines(lines);
                ++pages;
            }
            if (pages >= 3)
                features.insert("three pages");
        }
    }
    Request talk;
    talk.id = "OnMouseDoubleClick";
    talk.references = {"0", "0", "0", "0", ""};
    ASSERT_NE(FindEntry(dictionary, talk), nullptr);
    EXPECT_GE(FindEntry(dictionary, talk)->scripts.size(), 20u);
    EXPECT_EQ(features,
              (std::set<std::string>{"inputbox", "communicatebox", "\\x", "\\q[", "\\_a[", "\\n\\n", "three pages"}));
    surfaceImages.clear();
}

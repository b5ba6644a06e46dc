// The sample ghost's SHIORI module, through its pure request function.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dictionary.h"
#include "shiori.h"

using namespace kotoha;

namespace {

std::string Get(const std::string& id,
                const std::vector<std::string>& references = {},
                const std::string& method = "GET") {
    std::string text = method + " SHIORI/3.0\r\nSender: QUIBBET\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\n";
    text += "ID: " + id + "\r\n";
    for (size_t i = 0; i < references.size(); ++i)
        text += "Reference" + std::to_string(i) + ": " + references[i] + "\r\n";
    return text + "\r\n";
}

std::string Status(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

// The Value header as a host reads it: first "Value: " anywhere, up to the next CR LF.
std::string Value(const std::string& response) {
    size_t at = response.find("Value: ");
    if (at == std::string::npos)
        return "(none)";
    size_t end = response.find("\r\n", at);
    return response.substr(at + 7, end - at - 7);
}

const char kSmallDictionary[] =
    "// a comment\n"
    "*OnBoot\n"
    "\\0\\s[0]おはよう。\n"
    "  \\1\\s[10]よう。\\e\n"
    "\n"
    "*OnMouseDoubleClick R4=\n"
    "talk A\n"
    "\n"
    "talk B\n"
    "\n"
    "talk C\n"
    "*OnMouseDoubleClick R3=0 R4=Head\n"
    "head of 0\n"
    "*OnMouseDoubleClick R4=Head\n"
    "head of anyone\n"
    "*OnMouseWheel R2<0\n"
    "down\n"
    "*OnMouseWheel R2>0\n"
    "up\n"
    "*OnMouseMove R4=Head every=3\n"
    "stroke $(count)\n"
    "*OnChoiceSelect R0=tea\n"
    "tea!\n"
    "*OnCommunicate\n"
    "you said $(ref1)\n"
    "*OnMinuteChange\n"
    "$(uptime) minutes\n"
    "=recommendrootbutton.caption\n"
    "おすすめ\n"
    "\n"
    "=sakura.recommendsites\n"
    "例|http://example.com/\n"
    "-|-\n";

class ModuleTest : public ::testing::Test {
  protected:
    void SetUp() override { StartModule(state, kSmallDictionary, 1000, 7); }
    std::string Ask(const std::string& id, const std::vector<std::string>& references = {}) {
        return AnswerRequest(state, Get(id, references), 1000);
    }
    ModuleState state;
};

}  // namespace

TEST(SampleRequest, ParsesOnlyWellFormedShiori3Requests) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"get", Get("OnBoot", {"a", "b"}), true},
        {"notify", Get("OnInitialize", {}, "NOTIFY"), true},
        {"lf lines", "GET SHIORI/3.0\nID: OnBoot\n\n", true},
        {"no empty line at the end", "GET SHIORI/3.0\r\nID: OnBoot", true},
        {"empty", "", false},
        {"only the request line", "GET SHIORI/3.0\r\n\r\n", false},
        {"sentence form", "GET Sentence SHIORI/2.2\r\nEvent: OnBoot\r\n\r\n", false},
        {"string form", "GET String SHIORI/2.5\r\nID: sakura.recommendsites\r\n\r\n", false},
        {"lower-case method", "get SHIORI/3.0\r\nID: OnBoot\r\n\r\n", false},
        {"header without colon", "GET SHIORI/3.0\r\nID OnBoot\r\n\r\n", false},
        {"empty ID", "GET SHIORI/3.0\r\nID: \r\n\r\n", false},
        {"binary", std::string("\0\x01\xff\r\n", 5), false},
    };
    for (const Case& c : cases) {
        Request request;
        EXPECT_EQ(ParseRequest(c.text, request), c.ok) << c.name;
    }
    Request request;
    ASSERT_TRUE(
        ParseRequest("GET SHIORI/3.0\r\nID: X\r\nReference2: c\r\nReference0: a\r\nReference99: z\r\n\r\n", request));
    EXPECT_EQ(request.id, "X");
    EXPECT_EQ(request.references, (std::vector<std::string>{"a", "", "c"}));
}

TEST_F(ModuleTest, AnswersEventsResourcesAndNothingElse) {
    EXPECT_EQ(Status(Ask("OnBoot")), "SHIORI/3.0 200 OK");
    EXPECT_EQ(Value(Ask("OnBoot")), "\\0\\s[0]おはよう。\\1\\s[10]よう。\\e");
    EXPECT_EQ(Status(Ask("OnSomethingNew")), "SHIORI/3.0 204 No Content");
    EXPECT_EQ(Value(Ask("OnSomethingNew")), "(none)");
    EXPECT_EQ(Status(Ask("OnTranslate", {"\\0hello\\e"})), "SHIORI/3.0 204 No Content");
    EXPECT_EQ(Value(Ask("OnChoiceSelect", {"tea"})), "tea!");
    EXPECT_EQ(Status(Ask("OnChoiceSelect", {"coffee"})), "SHIORI/3.0 204 No Content");
    EXPECT_EQ(Status(AnswerRequest(state, Get("OnBoot", {}, "NOTIFY"), 0)), "SHIORI/3.0 204 No Content");
    EXPECT_EQ(Value(AnswerRequest(state, Get("version", {}, "NOTIFY"), 0)), kModuleVersion);
    EXPECT_EQ(Value(Ask("recommendrootbutton.caption")), "おすすめ");
    EXPECT_EQ(Value(Ask("sakura.recommendsites")), "例\x01http://example.com/\x02-\x01-");
    // Every answer is a complete response.
    std::string response = Ask("OnBoot");
    EXPECT_EQ(response.substr(response.size() - 4), "\r\n\r\n");
}

TEST_F(ModuleTest, MalformedRequestsGetBadRequest) {
    for (const std::string& text : {std::string(), std::string("hello"), std::string("GET SHIORI/3.0\r\n\r\n"),
                                    std::string("GET Sentence SHIORI/2.2\r\nEvent: OnBoot\r\n\r\n")})
        EXPECT_EQ(Status(AnswerRequest(state, text, 0)), "SHIORI/3.0 400 Bad Request") << text;
}

TEST_F(ModuleTest, TheMostSpecificMatchingEntryAnswers) {
    EXPECT_EQ(Value(Ask("OnMouseDoubleClick", {"0", "0", "0", "0", "Head"})), "head of 0");
    EXPECT_EQ(Value(Ask("OnMouseDoubleClick", {"0", "0", "0", "1", "Head"})), "head of anyone");
    EXPECT_EQ(Status(Ask("OnMouseDoubleClick", {"0", "0", "0", "1", "Bust"})), "SHIORI/3.0 204 No Content");
    // The talk request: an empty area, also when the reference is not sent at all.
    EXPECT_EQ(Value(Ask("OnMouseDoubleClick", {"0", "0", "0", "0", ""})).substr(0, 5), "talk ");
    EXPECT_EQ(Value(Ask("OnMouseDoubleClick")).substr(0, 5), "talk ");
    EXPECT_EQ(Value(Ask("OnMouseWheel", {"0", "0", "-120", "0", "Face"})), "down");
    EXPECT_EQ(Value(Ask("OnMouseWheel", {"0", "0", "240", "0", "Face"})), "up");
    EXPECT_EQ(Status(Ask("OnMouseWheel", {"0", "0", "0", "0", "Face"})), "SHIORI/3.0 204 No Content");
}

TEST_F(ModuleTest, EveryAnswersOnlyEachNthRequestAndCounts) {
    std::vector<std::string> statuses;
    for (int i = 0; i < 6; ++i)
        statuses.push_back(Value(Ask("OnMouseMove", {"0", "0", "0", "1", "Head"})));
    EXPECT_EQ(statuses, (std::vector<std::string>{"(none)", "(none)", "stroke 1", "(none)", "(none)", "stroke 2"}));
}

TEST_F(ModuleTest, RandomTalkNeverRepeatsAtOnceAndUsesEveryAlternative) {
    std::set<std::string> seen;
    std::string last;
    for (int i = 0; i < 300; ++i) {
        std::string talk = Value(Ask("OnMouseDoubleClick", {"0", "0", "0", "0", ""}));
        ASSERT_NE(talk, last) << "repeated at request " << i;
        seen.insert(talk);
        last = talk;
    }
    EXPECT_EQ(seen, (std::set<std::string>{"talk A", "talk B", "talk C"}));
}

TEST_F(ModuleTest, VariablesAreFilledAndReferencesCannotInjectTags) {
    // "ソ" ends in the byte 0x5c, which is not a backslash there and must stay.
    EXPECT_EQ(Value(Ask("OnCommunicate", {"user", "ソ\\e\\![open,browser,x]"})), "you said ソ＼e＼![open,browser,x]");
    EXPECT_EQ(Value(AnswerRequest(state, Get("OnMinuteChange", {"0"}), 1000 + 125 * 60000)), "125 minutes");
    // A reference that was not sent fills in as nothing.
    EXPECT_EQ(Value(Ask("OnCommunicate", {"user"})), "you said ");
}

TEST(SampleModule, WithoutDictionaryItSaysNothingButStillAnswers) {
    ModuleState state;
    StartModule(state, "", 0, 1);
    for (const char* id : {"OnBoot", "OnFirstBoot", "OnMouseDoubleClick", "OnClose", "sakura.recommendsites"})
        EXPECT_EQ(Status(AnswerRequest(state, Get(id), 0)), "SHIORI/3.0 204 No Content") << id;
    EXPECT_EQ(Status(AnswerRequest(state, Get("version", {}, "NOTIFY"), 0)), "SHIORI/3.0 200 OK");
    EXPECT_EQ(Status(AnswerRequest(state, "", 0)), "SHIORI/3.0 400 Bad Request");
}

TEST(SampleDictionary, ReportsMalformedLinesWithTheirNumbers) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"text before any entry\n", 1},
        {"*OnBoot\nhi\n*OnClose\n", 3},               // entry without scripts
        {"*OnBoot X=1\nhi\n", 1},                     // not a condition
        {"*OnBoot R2<abc\nhi\n", 1},                  // < needs a number
        {"*OnBoot every=0\nhi\n", 1},                 //
        {"*\nhi\n", 1},                               // no event name
        {"*OnBoot\n\nhi $(nothing)\n", 3},            // unknown variable
        {"*OnBoot\nhi $(ref0\n", 2},                  // unclosed
        {"=two words\nx\n", 1},                       //
        {"=sakura.portalsites\n\n*OnBoot\nhi\n", 1},  // resource without value
    };
    for (const Case& c : cases) {
        Dictionary dictionary;
        std::vector<DictionaryError> errors;
        EXPECT_FALSE(ParseDictionary(c.text, dictionary, errors)) << c.text;
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].line, c.line) << c.text << errors[0].message;
    }
}

TEST(SampleDictionary, JoinsLinesAndMergesRepeatedHeaders) {
    Dictionary dictionary;
    std::vector<DictionaryError> errors;
    ASSERT_TRUE(
        ParseDictionary("*OnBoot\r\n  a\r\n\tb\r\n// note\r\nc\r\n\r\n\r\nd\r\n*OnBoot\r\ne\r\n"
                        "=portalrootbutton.caption\r\nポータル|ソ\r\n",
                        dictionary, errors));
    ASSERT_EQ(dictionary.entries.size(), 1u);
    EXPECT_EQ(dictionary.entries[0].scripts, (std::vector<std::string>{"abc", "d", "e"}));
    ASSERT_EQ(dictionary.resources.size(), 1u);
    // Only the "|" of its own becomes the field separator, not the second byte of "ポ"
    // (0x83 0x7c).
    EXPECT_EQ(dictionary.resources[0].value, "ポータル\x01ソ");
}

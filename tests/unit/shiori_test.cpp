#include <gtest/gtest.h>

#include "frame/frame.h"
#include "frame/test_hooks.h"
#include "ghosts/ghost_catalogue.h"
#include "shiori/module_host.h"
#include "shiori/shiori.h"
#include "shiori/test_module.h"

namespace {
const std::string kHead = "Sender: QUIBBET\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\n";
}

TEST(ShioriRequests, FiveFormsByteForByte) {
    struct Case {
        std::string built, expected;
    } cases[] = {
        {BuildShiori3Request("GET", {"OnMouseClick", "0", "0"}),
         "GET SHIORI/3.0\r\n" + kHead + "ID: OnMouseClick\r\nReference0: 0\r\nReference1: 0\r\n\r\n"},
        {BuildShiori3Request("NOTIFY", {}), "NOTIFY SHIORI/3.0\r\n" + kHead + "\r\n"},
        {BuildShiori3Request("GET", {"OnX", "", "表"}),
         "GET SHIORI/3.0\r\n" + kHead + "ID: OnX\r\nReference0: \r\nReference1: 表\r\n\r\n"},
        {BuildSentence22Request({"OnBoot", "a"}),
         "GET Sentence SHIORI/2.2\r\n" + kHead + "Event: OnBoot\r\nReference0: a\r\n\r\n"},
        {BuildSentence22Request({}), "GET Sentence SHIORI/2.2\r\n" + kHead + "\r\n"},
        {BuildSentence20Request({"OnCommunicate", "user", "hello", "x"}),
         "GET Sentence SHIORI/2.0\r\nSender: User\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\n"
         "Sentence: hello\r\n\r\n"},
        {BuildSentence20Request({"OnCommunicate", "user"}),
         "GET Sentence SHIORI/2.0\r\nSender: User\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\n\r\n"},
        {BuildString25Request({"sakura.recommendsites", "ignored"}),
         "GET String SHIORI/2.5\r\n" + kHead + "ID: sakura.recommendsites\r\n\r\n"},
        {BuildOwnerGhostNameRequest("さくら"),
         "NOTIFY OwnerGhostName SHIORI/2.3\r\n" + kHead + "Ghost: さくら\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.built, c.expected);
    EXPECT_EQ(MakeHwndItems(1234), (ShioriItems{"hwnd",
                                                "1234\x01"
                                                "1234\x01",
                                                "0\x08\x01"}));
}

TEST(ShioriRequests, GetHeaderTakesTheFirstMatchAnywhere) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
    } cases[] = {
        {"SHIORI/3.0 200 OK\r\nValue: \\h\\s[0]hi\\e\r\n\r\n", "Value", "\\h\\s[0]hi\\e"},
        {"SHIORI/3.0 200 OK\r\nX-Value: other\r\nValue: real\r\n", "Value", "other"},
        {"SHIORI/3.0 204 No Content\r\n\r\n", "Value", ""},
        {"Value: no line end", "Value", "no line end"},  // runs to the end, nothing dropped
        {"Value: \r\n", "Value", ""},
        {"Value:x\r\n", "Value", ""},
        {"Script: a: b \r\nEvent: OnX\r\n", "Script", "a: b "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetHeader(c.text, c.name), c.value) << c.text;
}

namespace {

class ShioriHost : public testing::Test {
  protected:
    void SetUp() override {
        testModule = TestModule{};
        reportedErrors.clear();
        programFolder = "C:\\Q\\";
        currentGhost = GhostInfo{};
        currentGhost.name = "テスト";
        currentGhost.dirName = "test";
        currentGhost.shioriFile = "shiori.dll";
    }
    void TearDown() override { UnloadGhost(); }
};

}  // namespace

TEST_F(ShioriHost, RequestsWithoutModuleOrExportReportTheirCodes) {
    EXPECT_EQ(RequestShiori3("GET", {"OnBoot"}), "");
    EXPECT_EQ(RequestSentence22({"OnBoot"}), "");
    EXPECT_EQ(RequestSentence20({"a", "b", "c"}), "");
    EXPECT_EQ(RequestString25({"k"}), "");
    EXPECT_EQ(NotifyOwnerGhostName(), "");
    testModule.loaded = true;
    testModule.hasRequest = false;
    RequestShiori3("GET", {"OnBoot"});
    NotifyOwnerGhostName();
    std::vector<std::string> codes;
    for (const ReportedError& e : reportedErrors) {
        EXPECT_EQ(e.caption, "エラー - テスト");
        codes.push_back(e.message.substr(0, 5));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"E0033", "E0035", "E0037", "E0039", "E0041", "E0034", "E0042"}));
    EXPECT_EQ(reportedErrors[0].message, "E0033:SHIORI DLLへのリクエストに失敗しました(0)。");
}

TEST_F(ShioriHost, InitializeChoosesTheProtocolFromTheVersionAnswer) {
    struct Case {
        std::string versionAnswer;
        bool version3;
        std::vector<std::string> ids;  // what followed the version notification
    } cases[] = {
        {"SHIORI/3.0 200 OK\r\nValue: 1\r\n\r\n", true, {"OnInitialize", "hwnd"}},
        {"", true, {"OnInitialize", "hwnd"}},
        {"PLAIN/1.0 500\r\n", true, {"OnInitialize", "hwnd"}},
        {"SHIORI/2.0 200 OK\r\n\r\n", false, {"OwnerGhostName"}},
    };
    mainWindowNumber = 655402;
    for (const Case& c : cases) {
        testModule = TestModule{};
        testModule.loaded = true;
        testModule.answer = [&](const std::string& request) {
            return request.find("ID: version\r\n") != std::string::npos ? c.versionAnswer : std::string();
        };
        InitializeShiori();
        EXPECT_EQ(shioriVersion3, c.version3);
        ASSERT_EQ(testModule.calls.size(), 1 + c.ids.size());
        EXPECT_EQ(testModule.calls[0], BuildShiori3Request("NOTIFY", {"version"}));
        if (c.version3) {
            EXPECT_EQ(testModule.calls[1], BuildShiori3Request("NOTIFY", {"OnInitialize"}));
            EXPECT_EQ(testModule.calls[2], "NOTIFY SHIORI/3.0\r\n" + kHead +
                                               "ID: hwnd\r\nReference0: 655402\x01"
                                               "655402\x01\r\n"
                                               "Reference1: 0\x08\x01\r\n\r\n");
        } else {
            EXPECT_EQ(testModule.calls[1], BuildOwnerGhostNameRequest("テスト"));
        }
    }
    EXPECT_TRUE(reportedErrors.empty());
}

TEST_F(ShioriHost, AnswersInUtf8AreReadAsShiftJisAndRequestsStayShiftJis) {
    testModule.loaded = true;
    std::string answer;
    testModule.answer = [&](const std::string&) { return answer; };
    answer = u8"SHIORI/3.0 200 OK\r\nCharset: UTF-8\r\nValue: \\0\\s[0]ソラです\\e\r\n\r\n";
    EXPECT_EQ(GetHeader(RequestShiori3("GET", {"OnBoot"}), "Value"), "\\0\\s[0]ソラです\\e");
    answer = u8"SHIORI/2.2 200 OK\r\nCharset: utf-8\r\nSentence: ｱ表\r\n\r\n";
    EXPECT_EQ(GetHeader(RequestSentence22({"OnBoot"}), "Sentence"), "ｱ表");
    // Declared but not UTF-8, or not declared: the bytes as they came.
    answer = "SHIORI/3.0 200 OK\r\nCharset: UTF-8\r\nValue: ソ\r\n\r\n";
    EXPECT_EQ(RequestShiori3("GET", {"OnBoot"}), answer);
    answer = "SHIORI/3.0 200 OK\r\nValue: ソ\r\n\r\n";
    EXPECT_EQ(RequestShiori3("GET", {"OnBoot"}), answer);
    for (size_t i = 0; i < testModule.calls.size(); ++i)
        EXPECT_NE(testModule.calls[i].find("Charset: Shift_JIS\r\n"), std::string::npos) << i;
}

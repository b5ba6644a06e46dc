// The event senders, the timers' ticks and the copy-data inbox, against the in-process
// stand-in module: what the ghost is asked, what is shown and what is reported.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "comic/comic_model.h"
#include "comic/page_plan.h"
#include "frame/frame.h"
#include "frame/settings.h"
#include "frame/test_hooks.h"
#include "frame/text.h"
#include "frame/timers.h"
#include "ghosts/ghost_boot.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/surface_store.h"
#include "inbox/copy_data.h"
#include "interop/sstp_answer.h"
#include "shiori/events.h"
#include "shiori/requests.h"
#include "shiori/shiori.h"
#include "shiori/test_module.h"

namespace {

const char kNoContent[] = "SHIORI/3.0 204 No Content\r\n\r\n";

std::string Talk(const std::string& script) {
    return "SHIORI/3.0 200 OK\r\nValue: " + script + "\r\n\r\n";
}

// The ID (3.0) or Event (2.x) of a request, with its references.
ShioriItems ItemsOf(const std::string& request) {
    ShioriItems items;
    std::string id = GetHeader(request, "ID");
    items.push_back(id.empty() ? GetHeader(request, "Event") : id);
    for (int n = 0;; ++n) {
        std::string key = "Reference" + IntToText(n) + ": ";
        if (request.find(key) == std::string::npos)
            break;
        items.push_back(GetHeader(request, "Reference" + IntToText(n)));
    }
    return items;
}

class Events : public testing::Test {
  protected:
    void SetUp() override {
        SetWindowGeometry("600", {0, 0, 1024, 768}, 0);
        surfaceImages.clear();
        surfaceElements.clear();
        surfaceCollisions.clear();
        PutSurfaceSize("0", 20, 30, 6);
        PutSurfaceSize("10", 20, 30, 6);
        testModule = TestModule{};
        testModule.loaded = true;
        testModule.answer = [this](const std::string& request) {
            std::string key = ItemsOf(request)[0];
            if (request.compare(0, 20, "GET Sentence SHIORI/") == 0)
                key = "2x:" + key;
            auto it = answers.find(key);
            return it == answers.end() ? std::string(kNoContent) : it->second;
        };
        answers.clear();
        shioriVersion3 = true;
        currentGhost = GhostInfo{};
        currentGhost.name = "テスト";
        scriptLines.clear();
        shownPages.clear();
        reportedErrors.clear();
        lastScript.clear();
        closePending = false;
        justBooted = false;
        ghostBootCounts.clear();
        clockTimerId = 0;
        mainWindowCloseRequests = 0;
        sstpRepliesSent.clear();
        testClock = TestClock{};
        startTick = 0;
    }
    void TearDown() override { testClock = TestClock{}; }

    // Requests the module received, as item lists.
    std::vector<ShioriItems> Asked() const {
        std::vector<ShioriItems> asked;
        for (const std::string& call : testModule.calls)
            asked.push_back(ItemsOf(call));
        return asked;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> messages;
        for (const ReportedError& e : reportedErrors)
            messages.push_back(e.message);
        return messages;
    }
    // Pending lines, as if a long talk were under way.
    void LeavePagesPending() {
        scriptLines.resize(3);
        for (ScriptLine& line : scriptLines)
            line.text = "x";
    }

    std::map<std::string, std::string> answers;
};

TEST_F(Events, TranslationKeepsReplacesOrFails) {
    struct Case {
        const char* what;
        std::string translation;  // the answer to OnTranslate; "none" for no answer at all
        std::string shown;        // empty: nothing shown
        bool error;
    } cases[] = {
        {"204 keeps the script", kNoContent, "\\0元", false},
        {"a Value replaces it", Talk("\\0新"), "\\0新", false},
        {"no Value is an error", "SHIORI/3.0 200 OK\r\n\r\n", "", true},
        {"an empty answer stops quietly", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        answers["OnChoiceSelect"] = Talk("\\0元");
        answers["OnTranslate"] = c.translation;
        RaiseLinkEvent("1OnYes");
        EXPECT_EQ(lastScript, c.shown);
        EXPECT_EQ(shownPages.size(), c.shown.empty() ? 0u : 1u);
        EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{"E0015:OnTranslateの結果を取得できませんでした。"}
                                    : std::vector<std::string>{});
        if (c.error) {
            EXPECT_EQ(reportedErrors[0].caption, "エラー - テスト");
        }
        // The translation is asked with the script as Reference0.
        ASSERT_EQ(Asked().size(), 2u);
        EXPECT_EQ(Asked()[1], (ShioriItems{"OnTranslate", "\\0元"}));
    }
}

TEST_F(Events, AnEventWithoutTalkShowsAndReportsNothing) {
    RaiseOnMouseClickRight();  // answered 204
    EXPECT_EQ(Asked().size(), 1u);
    EXPECT_TRUE(shownPages.empty());
    EXPECT_TRUE(reportedErrors.empty());
}

TEST_F(Events, EachSenderAsksWithItsEventAndReferences) {
    testClock.set = true;
    testClock.tick = 3 * 3600000u + 5;  // three hours after the start
    struct Case {
        std::function<void()> send;
        ShioriItems items;
        const char* code;
        bool startsClock;
    };
    const std::vector<Case> cases = {
        {[] { RaiseOnMouseClickRight(); }, {"OnMouseClick", "0", "0", "0", "0", "", "1"}, "E0007", true},
        {[] { RaiseOnSecondChange(); }, {"OnSecondChange", "3", "0", "0", "1"}, "E0008", false},
        {[] { RaiseOnMinuteChange(); }, {"OnMinuteChange", "3", "0", "0", "1"}, "E0009", false},
        {[] { RaiseOnWindowStateRestore(); }, {"OnWindowStateRestore"}, "E0010", false},
        {[] { RaiseOnInstallFailure("invalid"); }, {"OnInstallFailure", "invalid"}, "E0011", true},
        {[] { RaiseOnInstallComplete("名前", "dir", "ghost"); },
         {"OnInstallComplete", "ghost", "名前", "dir"},
         "E0012",
         true},
        {[] { RaiseOnInstallRefuse("誰か"); }, {"OnInstallRefuse", "誰か"}, "E0013", true},
        {[] { RaiseLinkEvent("0rest"); }, {"OnMouseClick", "0", "0", "0", "0", "rest", "0"}, "E0015", true},
        {[] { RaiseLinkEvent("1OnYes"); }, {"OnChoiceSelect", "OnYes"}, "E0015", true},
        {[] { RaiseLinkEvent("2About"); }, {"OnAnchorSelect", "About"}, "E0015", true},
        {[] { RaiseOnCommunicate("やあ"); }, {"OnCommunicate", "user", "やあ"}, "E0016", true},
        {[] { RaiseOnUserInput("box", "text"); }, {"OnUserInput", "box", "text"}, "E0017", true},
        {[] { RaiseOnUserInput("OnMyEvent", "text"); }, {"OnMyEvent", "text"}, "E0017", true},
        {[] { RaiseOnMouseDoubleClick(1, "Head"); }, {"OnMouseDoubleClick", "0", "0", "0", "1", "Head"}, "E0018", true},
        {[] { RaiseOnMouseMove(0, "Face"); }, {"OnMouseMove", "0", "0", "0", "0", "Face"}, "E0019", true},
        {[] { RaiseOnMouseWheel(0, "Face", -120); }, {"OnMouseWheel", "0", "0", "-120", "0", "Face"}, "E0020", true},
        {[] { RaiseOnShellChanged("冬"); }, {"OnShellChanged", "冬", "冬"}, "E0021", true},
        {[] { RaiseOnKeyPress("return", 13); }, {"OnKeyPress", "return", "13"}, "E0022", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items[0]);
        testModule.calls.clear();
        reportedErrors.clear();
        shownPages.clear();
        clockTimerId = 0;
        answers.clear();
        answers[c.items[0]] = Talk("\\0話");
        answers["OnTranslate"] = "SHIORI/3.0 200 OK\r\n\r\n";  // a translation that leaves nothing
        c.send();
        ASSERT_EQ(Asked().size(), 2u);
        EXPECT_EQ(Asked()[0], c.items);
        EXPECT_EQ(Errors(),
                  std::vector<std::string>{std::string(c.code) + ":OnTranslateの結果を取得できませんでした。"});
        EXPECT_TRUE(shownPages.empty());
        EXPECT_EQ(clockTimerId != 0, c.startsClock);
    }
}

TEST_F(Events, ANewTalkReplacesPendingPagesButTheClockWaitsForThem) {
    answers["OnSecondChange"] = Talk("\\0秒");
    LeavePagesPending();
    RaiseOnSecondChange();
    RaiseOnMinuteChange();
    EXPECT_TRUE(testModule.calls.empty());
    EXPECT_EQ(scriptLines.size(), 3u);
    RaiseOnKeyPress("a", 65);  // any other sender drops them first
    EXPECT_TRUE(scriptLines.empty());
    RaiseOnSecondChange();
    EXPECT_EQ(lastScript, "\\0秒");
}

TEST_F(Events, RequestTalkShowsTheNextPageOrAsksForTalk) {
    // Pending pages: the next one, without a request.
    LeavePagesPending();
    RequestTalk();
    EXPECT_TRUE(testModule.calls.empty());
    EXPECT_EQ(shownPages.size(), 1u);

    struct Case {
        bool booted;
        int32_t count;
        ShioriItems items;
    } cases[] = {
        {true, 1, {"OnFirstBoot", "0"}},
        {true, 2, {"OnBoot"}},
        {true, 0, {"OnBoot"}},
        {false, 1, {"OnMouseDoubleClick", "0", "0", "0", "0", ""}},
    };
    for (const Case& c : cases) {
        testModule.calls.clear();
        scriptLines.clear();
        justBooted = c.booted;
        ghostBootCounts.clear();
        if (c.count)
            ghostBootCounts[currentGhost.name] = c.count;
        clockTimerId = 0;
        RequestTalk();
        ASSERT_EQ(Asked().size(), 1u);
        EXPECT_EQ(Asked()[0], c.items);
        EXPECT_FALSE(justBooted);
        EXPECT_NE(clockTimerId, 0u);  // any answer starts the clock
    }
    // No answer at all leaves the clock alone.
    testModule.answer = [](const std::string&) { return std::string(); };
    clockTimerId = 0;
    RequestTalk();
    EXPECT_EQ(clockTimerId, 0u);
}

TEST_F(Events, OnCloseSaysGoodbyeOrClosesAtOnce) {
    struct Case {
        const char* what;
        std::string answer;
        std::string translation;
        int closes;
        bool farewell;
    } cases[] = {
        {"no answer keeps the window", "", kNoContent, 0, false},
        {"no talk closes at once", kNoContent, kNoContent, 1, false},
        {"a farewell is shown first", Talk("\\0さよなら"), kNoContent, 0, true},
        {"a translation of nothing closes", Talk("\\0さよなら"), "SHIORI/3.0 200 OK\r\n\r\n", 1, false},
        {"no translation keeps the window", Talk("\\0さよなら"), "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        clockTimerId = kClockTimer;
        if (c.answer.empty())
            testModule.answer = [](const std::string&) { return std::string(); };
        answers["OnClose"] = c.answer;
        answers["OnTranslate"] = c.translation;
        RaiseOnClose();
        EXPECT_EQ(clockTimerId, 0u);  // the clock stops in every case
        EXPECT_EQ(mainWindowCloseRequests, c.closes);
        EXPECT_EQ(closePending, c.farewell);
        EXPECT_EQ(shownPages.size(), c.farewell ? 1u : 0u);
        EXPECT_TRUE(reportedErrors.empty());
    }
}

TEST_F(Events, UnknownLinkKindIsASystemError) {
    for (const char* id : {"", "9x"}) {
        reportedErrors.clear();
        RaiseLinkEvent(id);
        EXPECT_EQ(Errors(), std::vector<std::string>{"E0014:システムエラー(0)"});
    }
    EXPECT_TRUE(testModule.calls.empty());
}

TEST_F(Events, Shiori2AsksForSentencesAndNeverTranslates) {
    shioriVersion3 = false;
    answers["2x:OnMouseClick"] = "SHIORI/2.2 200 OK\r\nSentence: \\0二\r\n\r\n";
    RaiseOnMouseClickRight();
    ASSERT_EQ(testModule.calls.size(), 1u);
    EXPECT_EQ(testModule.calls[0].compare(0, 30, "GET Sentence SHIORI/2.2\r\nSende"), 0);
    EXPECT_EQ(lastScript, "\\0二");
    testModule.calls.clear();
    RaiseOnCommunicate("やあ");
    ASSERT_EQ(testModule.calls.size(), 1u);
    EXPECT_NE(testModule.calls[0].find("GET Sentence SHIORI/2.0\r\nSender: User\r\n"), std::string::npos);
    EXPECT_NE(testModule.calls[0].find("Sentence: やあ\r\n"), std::string::npos);
}

TEST_F(Events, SstpEventsFallBackToTheRequestsScript) {
    const std::string script = "Script: \\0自前\r\n";
    struct Case {
        const char* what;
        std::string request;
        std::string eventAnswer;
        std::string shown;
    } cases[] = {
        {"the ghost talks", "NOTIFY SSTP/1.1\r\nEvent: OnX\r\nReference0: a\r\n" + script, Talk("\\0返事"), "\\0返事"},
        {"the ghost has nothing", "NOTIFY SSTP/1.1\r\nEvent: OnX\r\n" + script, kNoContent, "\\0自前"},
        {"no event", "NOTIFY SSTP/1.1\r\n" + script, Talk("\\0返事"), "\\0自前"},
        {"neither", "NOTIFY SSTP/1.1\r\nEvent: OnX\r\n", kNoContent, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        answers["OnX"] = c.eventAnswer;
        RaiseSstpEvent(c.request);
        EXPECT_EQ(lastScript, c.shown);
        EXPECT_NE(clockTimerId, 0u);
    }
}

TEST_F(Events, InboxDispatchAndReplies) {
    answers["OnTranslate"] = kNoContent;
    HandleCopyDataText("SEND SSTP/1.1\r\nScript: \\0送った\r\nHWnd: 4660\r\n\r\n");
    EXPECT_EQ(lastScript, "\\0送った");
    EXPECT_EQ(sstpRepliesSent, std::vector<int32_t>{4660});
    HandleCopyDataText("SEND SSTP/1.1\r\nScript: \\0返事なし\r\n\r\n");
    EXPECT_EQ(lastScript, "\\0返事なし");
    EXPECT_EQ(sstpRepliesSent.size(), 1u);
    // The script box goes straight to the page, without the ghost and without the clock.
    testModule.calls.clear();
    clockTimerId = 0;
    HandleCopyDataText("__ScRiPt__BoX__\x01\\0箱");
    EXPECT_EQ(lastScript, "\\0箱");
    EXPECT_TRUE(testModule.calls.empty());
    EXPECT_EQ(clockTimerId, 0u);
    // Ignored: other methods (and no reply), no 0x01, empty fields.
    for (const char* ignored :
         {"EXECUTE SSTP/1.1\r\nHWnd: 1\r\n\r\n", "plain", "__ScRiPt__BoX__\x01", "\x01x", " SEND SSTP/1.1"})
        HandleCopyDataText(ignored);
    EXPECT_TRUE(testModule.calls.empty());
    EXPECT_EQ(sstpRepliesSent.size(), 1u);
}

TEST_F(Events, SstpOverTcpIsAnsweredWithTheShownScript) {
    answers["OnTranslate"] = kNoContent;
    EXPECT_EQ(AnswerSstpRequest("SEND SSTP/1.1\r\nScript: \\0見せた\r\nHWnd: 99\r\n\r\n"),
              "SSTP/1.1 200 OK\r\nCharset: Shift_JIS\r\n\r\n\\0見せた\r\n");
    EXPECT_TRUE(sstpRepliesSent.empty());  // the answer goes back over the connection
    EXPECT_EQ(AnswerSstpRequest("NOTIFY SSTP/1.1\r\nEvent: OnQuiet\r\n\r\n"),
              "SSTP/1.1 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(Asked().back(), ShioriItems{"OnQuiet"});
}

TEST(Timers, APageTurnTakesElevenTicksAndRestarts) {
    StartPageTurn(1);
    int ticks = 0;
    while (pageTurnTimer != 0 && ticks < 100) {
        OnTimerTick(kPageTurnTimer);
        ++ticks;
    }
    EXPECT_EQ(ticks, 11);
    EXPECT_EQ(turnProgress, 0.0);
    OnTimerTick(kPageTurnTimer);  // a late tick of the stopped timer does nothing
    EXPECT_EQ(turnProgress, 0.0);
    StartPageTurn(0);
    OnTimerTick(kPageTurnTimer);
    StartPageTurn(0);  // a new turn starts again from the beginning
    EXPECT_EQ(turnProgress, 1.0);
}

TEST_F(Events, ClockTicksMoveTheArrowAndRaiseOneEventASecond) {
    answers["OnSecondChange"] = Talk("\\0秒");
    answers["OnMinuteChange"] = Talk("\\0分");
    answers["OnWindowStateRestore"] = Talk("\\0おかえり");
    answers["OnTranslate"] = kNoContent;
    ResetTimerState("5");
    std::vector<int32_t> phases;
    std::vector<std::string> events;
    auto tick = [&](bool fullHeight, const char* minute) {
        testModule.calls.clear();
        scriptLines.clear();
        ClockTick(fullHeight, minute);
        phases.push_back(arrowPhase);
        events.push_back(testModule.calls.empty() ? "-" : ItemsOf(testModule.calls[0])[0]);
    };
    tick(true, "5");
    tick(true, "5");
    tick(true, "6");  // the minute changes between two seconds
    tick(true, "6");
    tick(true, "6");
    tick(false, "6");  // minimised: nothing
    tick(false, "6");
    tick(true, "6");  // restored: the restore event, then seconds again
    tick(true, "6");
    EXPECT_EQ(phases, (std::vector<int32_t>{12, 6, 0, 12, 6, 0, 12, 6, 0}));
    EXPECT_EQ(events, (std::vector<std::string>{"OnSecondChange", "-", "OnMinuteChange", "-", "OnSecondChange", "-",
                                                "-", "OnWindowStateRestore", "OnSecondChange"}));
}

}  // namespace

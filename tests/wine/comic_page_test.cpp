// Talk reaching the window: SSTP requests and box messages by copy-data message, the
// ghost's answers through OnTranslate, and the drawn comic page, on the real quibbet.exe
// with the scriptable test module.
#include <gtest/gtest.h>

#include <thread>

#include "harness.h"

using namespace harness;

namespace {

const char kKeepTranslation[] = "@@ OnTranslate\nSHIORI/3.0 204 No Content\n\n";

// The one panel of a one-line page at window height 600 fills the content area.
const RECT kOnePanel{40, 51, 397, 552};

std::string Sstp(const std::string& head, const std::string& headers) {
    return head + " SSTP/1.1\r\nSender: test\r\n" + headers + "Charset: Shift_JIS\r\n\r\n";
}

using Session = TestGhostSession;

// The one-panel page has come to rest: its left frame line shows from top to bottom.
bool OnePanelPageShown(HWND window) {
    ScreenShot shot(window);
    for (int y = kOnePanel.top; y < kOnePanel.bottom; ++y)
        if (shot.At(kOnePanel.left, y) != RGB(0, 0, 0))
            return false;
    return true;
}

// Dark pixels with the white of a balloon above, below, left and right of them: the
// strokes of balloon text (frames border a panel's colour on one side).
int TextPixels(const ScreenShot& shot, const RECT& area) {
    auto whiteWithin = [&](int x, int y, int dx, int dy) {
        for (int i = 1; i <= 8; ++i)
            if (shot.At(x + dx * i, y + dy * i) == RGB(255, 255, 255))
                return true;
        return false;
    };
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            COLORREF c = shot.At(x, y);
            if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96 && whiteWithin(x, y, 1, 0) &&
                whiteWithin(x, y, -1, 0) && whiteWithin(x, y, 0, 1) && whiteWithin(x, y, 0, -1))
                ++n;
        }
    }
    return n;
}

TEST(ComicPage, SstpSendShowsItsScriptAsAPageAndReplies) {
    Session session(kKeepTranslation);
    ASSERT_TRUE(session.booted);
    CopyDataReceiver receiver;
    const std::string script = "\\0\\s[0]テストです";
    SendCopyData(session.window, Sstp("SEND", "Script: " + script + "\r\nHWnd: " + receiver.Number() + "\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return !receiver.received().empty(); }));
    EXPECT_EQ(receiver.received(), std::vector<std::string>{"SSTP/1.1 200 OK\r\n\r\n"});
    // The script went through OnTranslate as Reference0, and was kept by the 204.
    auto translations = RequestsFor(session.folder, "OnTranslate");
    ASSERT_EQ(translations.size(), 1u);
    EXPECT_NE(translations[0].find("Reference0: " + script + "\r\n"), std::string::npos);

    ASSERT_TRUE(WaitUntil([&] { return OnePanelPageShown(session.window); }));
    ScreenShot shot(session.window);
    // A pale panel colour, each component 192-255, beside the frame.
    COLORREF fill = shot.At(kOnePanel.left + 5, kOnePanel.top + 5);
    EXPECT_GE(GetRValue(fill), 192);
    EXPECT_GE(GetGValue(fill), 192);
    EXPECT_GE(GetBValue(fill), 192);
    // The balloon is centred, at the top or low in the panel; its text is there.
    int text = TextPixels(shot, {188, 63, 248, 75}) + TextPixels(shot, {188, 445, 248, 457});
    EXPECT_GT(text, 20);
    // The character stands on the panel's floor, four times its picture's size.
    EXPECT_GT(shot.Count({194, 500, 242, 552}, RGB(192, 48, 32)), 2000);
}

TEST(ComicPage, TwoSpeakersShowBothCharactersAndTheirBalloons) {
    Session session(kKeepTranslation);
    ASSERT_TRUE(session.booted);
    SendCopyData(session.window, Sstp("SEND", "Script: \\0\\s[0]こんにちは。\\1\\s[10]やあ、元気？\r\n"));
    int red = 0, blue = 0, text = 0;  // in the last look, to tell what was missing
    EXPECT_TRUE(WaitUntil([&] {
        ScreenShot shot(session.window);
        RECT content{40, 51, shot.width() - 40, shot.height() - 40};
        red = shot.Count(content, RGB(192, 48, 32));
        blue = shot.Count(content, RGB(32, 64, 192));
        text = TextPixels(shot, content);
        return red > 500 && blue > 500 && text > 40;
    })) << "pixels: "
        << red << " red, " << blue << " blue, " << text << " of text";
}

TEST(ComicPage, TranslationAnswersDecideWhatIsShown) {
    struct Case {
        const char* what;
        std::string answers;
        bool shown;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"204 keeps the script", kKeepTranslation, true, ""},
        {"a Value replaces it", "@@ OnTranslate\nSHIORI/3.0 200 OK\nValue: \\0置き換え\n\n", true, ""},
        {"no Value is an error", "@@ OnTranslate\nSHIORI/3.0 200 OK\n\n", false,
         "E0023:OnTranslateの結果を取得できませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session session(c.answers);
        ASSERT_TRUE(session.booted);
        // The error box is modal inside the window's handling: send from another thread.
        std::thread sender([&] { SendCopyData(session.window, Sstp("SEND", "Script: \\0元の台詞\r\n")); });
        if (!c.error.empty()) {
            MessageBoxInfo box = WaitForMessageBox(session.quibbet.id());
            EXPECT_EQ(box.caption, Wide(std::string("エラー - ") + kTestGhostName));
            EXPECT_EQ(box.text, Wide(c.error));
            DismissMessageBox(box);
        }
        sender.join();
        // With the error, the box is what the user sees; that nothing is drawn then is
        // shown by the unit tests of the senders.
        if (c.shown) {
            EXPECT_TRUE(WaitUntil([&] { return OnePanelPageShown(session.window); }));
        }
    }
}

TEST(ComicPage, InboxMessagesReachTheirHandlers) {
    Session session("@@ OnTranslate\nSHIORI/3.0 204 No Content\n\n@@ OnTest\nSHIORI/3.0 204 No Content\n\n");
    ASSERT_TRUE(session.booted);
    CopyDataReceiver receiver;
    struct Case {
        const char* what;
        std::string message;
        const char* key;       // the request the module must see
        std::string expected;  // a piece of that request
    };
    const std::string hwnd = "HWnd: " + receiver.Number() + "\r\n";
    const std::vector<Case> cases = {
        {"NOTIFY with three references",
         Sstp("NOTIFY", "Event: OnTest\r\nReference0: a\r\nReference1: b\r\nReference2: c\r\nScript: \\0s\r\n" + hwnd),
         "OnTest", "ID: OnTest\r\nReference0: a\r\nReference1: b\r\nReference2: c\r\n\r\n"},
        {"NOTIFY stops at the first missing reference",
         Sstp("NOTIFY", "Event: OnTest\r\nReference0: a\r\nReference2: c\r\n" + hwnd), "OnTest",
         "ID: OnTest\r\nReference0: a\r\n\r\n"},
        {"NOTIFY without Event plays its Script", Sstp("NOTIFY", "Script: \\0ただのスクリプト\r\n" + hwnd),
         "OnTranslate", "Reference0: \\0ただのスクリプト\r\n"},
        {"input box with its own event", std::string("OnMyEvent\x01入力"), "OnMyEvent",
         "ID: OnMyEvent\r\nReference0: 入力\r\n\r\n"},
        {"input box text cut at a further 0x01",
         std::string("box7\x01"
                     "abc\x01"
                     "def"),
         "OnUserInput", "ID: OnUserInput\r\nReference0: box7\r\nReference1: abc\r\n\r\n"},
        {"a counted terminating zero stays",
         std::string("box8\x01"
                     "xyz\0",
                     9),
         "OnUserInput", std::string("Reference1: xyz\0\r\n", 18)},
        {"communicate box", std::string("__CoMmUnIcAtE__bOx__\x01やあ"), "OnCommunicate",
         "ID: OnCommunicate\r\nReference0: user\r\nReference1: やあ\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = RequestsFor(session.folder, c.key).size();
        SendCopyData(session.window, c.message);  // returns once the window has handled it
        auto requests = RequestsFor(session.folder, c.key);
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_NE(requests.back().find(c.expected), std::string::npos) << requests.back();
    }
    // Each NOTIFY naming the receiver was answered; the box messages were not.
    EXPECT_TRUE(WaitUntil([&] { return receiver.received().size() == 3; }));

    // Ignored without a request or a reply: other SSTP methods, texts without 0x01, empty
    // fields, a leading blank before SEND. (The clock runs now and asks on its own, so
    // only talk requests are counted.)
    auto talkRequests = [&] {
        return RequestsFor(session.folder, "OnTranslate").size() + RequestsFor(session.folder, "OnUserInput").size();
    };
    const size_t before = talkRequests();
    for (const std::string& ignored :
         {Sstp("EXECUTE", "Command: GetName\r\n" + hwnd), std::string("no marker"), std::string("__ScRiPt__BoX__\x01"),
          std::string("\x01text"), " " + Sstp("SEND", "Script: \\0x\r\n" + hwnd)})
        SendCopyData(session.window, ignored);
    EXPECT_EQ(talkRequests(), before);
    EXPECT_EQ(receiver.received().size(), 3u);

    // The script box shows its script without asking the ghost.
    SendCopyData(session.window, std::string("__ScRiPt__BoX__\x01\\0箱から"));
    EXPECT_TRUE(WaitUntil([&] { return OnePanelPageShown(session.window); }));
    EXPECT_EQ(talkRequests(), before);
}

TEST(ComicPage, RightClickOnTheEdgeBarRaisesOnMouseClick) {
    Session session("");
    ASSERT_TRUE(session.booted);
    const int bar = ScreenShot(session.window).width() - 12;
    // Pressed elsewhere and released on the bar: nothing. Pressed on the bar and released
    // anywhere (the mouse is captured): the click.
    PostMessageW(session.window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 300));
    PostMessageW(session.window, WM_RBUTTONUP, 0, MAKELPARAM(bar, 300));
    PostMessageW(session.window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(bar + 5, 300));
    PostMessageW(session.window, WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
    // Posted messages are handled in order: once the click is there, the first pair is done.
    ASSERT_TRUE(WaitUntil([&] { return !RequestsFor(session.folder, "OnMouseClick").empty(); }));
    auto clicks = RequestsFor(session.folder, "OnMouseClick");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_NE(clicks[0].find("Reference0: 0\r\nReference1: 0\r\nReference2: 0\r\nReference3: 0\r\nReference4: "
                             "\r\nReference5: 1\r\n"),
              std::string::npos);
}

// The clock runs from the first event on, raises one event a second, and waits while
// pages of a talk are still to be read.
TEST(ComicPage, ClockEventsFollowTheFirstEventAndWaitForPendingPages) {
    Session session(kKeepTranslation);
    ASSERT_TRUE(session.booted);
    auto clockEvents = [&] {
        return RequestsFor(session.folder, "OnSecondChange").size() +
               RequestsFor(session.folder, "OnMinuteChange").size();
    };
    // Timer 2 has closed the boot notice a second after the boot: no clock yet.
    HWND notice = nullptr;
    WaitUntil([&] { return (notice = FindWindowW(L"#32770", L"QUIBBET/quibbetmsg")) != nullptr; });
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));
    EXPECT_EQ(clockEvents(), 0u);

    SendCopyData(session.window, Sstp("SEND", "Script: \\0始まり\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return clockEvents() >= 2; }));
    for (const std::string& request : RequestsFor(session.folder, "OnSecondChange"))
        EXPECT_NE(request.find("Reference0: 0\r\nReference1: 0\r\nReference2: 0\r\nReference3: 1\r\n\r\n"),
                  std::string::npos);

    // A talk of several pages: the arrow moves with the clock, but no clock event comes.
    std::string talk = "__ScRiPt__BoX__\x01\\0";
    for (int i = 1; i <= 30; ++i)
        talk += "line" + std::to_string(i) + "\\n\\n";
    SendCopyData(session.window, talk);
    const size_t pending = clockEvents();
    const RECT arrow{ScreenShot(session.window).width() - 52, 600 - 48 - 2, ScreenShot(session.window).width() - 20,
                     600 - 24 - 2};
    auto arrowImage = [&] {
        ScreenShot shot(session.window);
        return std::make_pair(shot.Count(arrow, RGB(0, 0, 0)), shot.Count(arrow, RGB(0, 255, 255)));
    };
    auto seen = arrowImage();
    int moves = 0;
    ASSERT_TRUE(WaitUntil([&] {
        auto now = arrowImage();
        if (now != seen) {
            seen = now;
            ++moves;
        }
        return moves >= 4;  // two seconds of ticks
    }));
    EXPECT_EQ(clockEvents(), pending);
}

// The bundled sample ghost greets with its boot talk when an SSTP client raises OnBoot.
TEST(ComicPage, SampleGhostBootTalkByNotify) {
    ProgramFolder folder;  // the built folder's settings name the sample ghost
    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return FindLine(folder.TraceLines(), "> LoadGhost終了") >= 0; }));
    SendCopyData(window, Sstp("NOTIFY", "Event: OnBoot\r\n"));
    EXPECT_TRUE(WaitUntil([&] {
        ScreenShot shot(window);
        return TextPixels(shot, {24, 24, shot.width() - 24, shot.height() - 24}) > 40;
    }));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(quibbet.WaitExit(), 0);
}

}  // namespace

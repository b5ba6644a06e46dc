// The mouse, the keys, the menu's commands, the site menus and the cover card's pure
// pieces, against the in-process stand-ins.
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
#include "ghosts/shell_catalogue.h"
#include "ghosts/surface_store.h"
#include "resources/resource.h"
#include "shiori/events.h"
#include "shiori/requests.h"
#include "shiori/shiori.h"
#include "shiori/test_module.h"
#include "window/cover_card.h"
#include "window/page_image.h"
#include "window/pointer_state.h"
#include "window/popup_menu.h"
#include "window/site_menus.h"

namespace {

class Interaction : public testing::Test {
  protected:
    void SetUp() override {
        SetWindowGeometry("600", {0, 0, 1024, 768}, 0);  // 450 wide
        frameControlState = FrameControlState{};
        mouseButtonState = 0;
        ResetPointerState();
        pagePanels.clear();
        pageHitAreas.clear();
        scriptLines.clear();
        shownPages.clear();
        reportedErrors.clear();
        popupMenusShown = 0;
        coverCardsDrawn = 0;
        mainWindowCloseRequests = 0;
        mainWindowMinimizes = 0;
        windowDrags.clear();
        openedAddresses.clear();
        launchedPrograms.clear();
        closePending = false;
        justBooted = false;
        lastScript.clear();
        testClock = TestClock{};
        testClock.set = true;
        testClock.tick = 100000;
        testModule = TestModule{};
        testModule.loaded = true;
        testModule.answer = [this](const std::string& request) {
            std::string id = GetHeader(request, "ID");
            auto it = answers.find(id);
            return it == answers.end() ? std::string("SHIORI/3.0 204 No Content\r\n\r\n") : it->second;
        };
        answers.clear();
        shioriVersion3 = true;
        currentGhost = GhostInfo{};
        currentGhost.name = "テスト";
        surfaceImages.clear();
        surfaceElements.clear();
        surfaceCollisions.clear();
    }
    void TearDown() override { testClock = TestClock{}; }

    std::vector<std::string> AskedIds() const {
        std::vector<std::string> ids;
        for (const std::string& call : testModule.calls)
            ids.push_back(GetHeader(call, "ID"));
        return ids;
    }
    // A page with a linked glyph at (100, 100) and a hit area "Head" of speaker 1.
    void PageWithLinkAndArea() {
        pagePanels.resize(1);
        Glyph glyph;
        glyph.ch = "Y";
        glyph.width = 6;
        glyph.x = 100;
        glyph.y = 100;
        glyph.linkId = "1OnYes";
        pagePanels[0].balloons.resize(1);
        pagePanels[0].balloons[0].glyphs = {glyph};
        pageHitAreas = {{1, "Head", {200, 200, 260, 260}}};
    }
    void Click(int32_t x, int32_t y) {
        HandleLeftPress(x, y);
        HandleLeftRelease();
    }

    std::map<std::string, std::string> answers;
};

TEST_F(Interaction, ButtonsAreHitWithinElevenPixelsOfTheirCentre) {
    EXPECT_TRUE(OnMenuButton(31, 31));
    EXPECT_TRUE(OnMenuButton(9, 9));
    EXPECT_FALSE(OnMenuButton(32, 20));
    EXPECT_FALSE(OnMenuButton(20, 8));
    EXPECT_TRUE(OnCloseButton(450 - 20 + 11, 20 - 11));
    EXPECT_FALSE(OnCloseButton(450 - 20 - 12, 20));
    EXPECT_TRUE(OnRightBar(450 - 12 + 11));  // at any height
    EXPECT_FALSE(OnRightBar(450 - 24));
    // Beside the close button's row the bar is pressed, unless the close button is hit.
    HandleLeftPress(445, 20);
    EXPECT_EQ(frameControlState.rightBarLeftPress, 2);
    HandleLeftRelease();
    HandleLeftPress(430, 20);
    EXPECT_EQ(frameControlState.closeButtonPress, 2);
    EXPECT_EQ(frameControlState.rightBarLeftPress, 0);
}

TEST_F(Interaction, AControlActsOnlyWhenReleasedOnIt) {
    HandleLeftPress(20, 20);
    HandlePointerMove(100, 100);  // slid off
    EXPECT_EQ(frameControlState.menuButtonPress, 1);
    HandleLeftRelease();
    EXPECT_EQ(popupMenusShown, 0);
    HandleLeftPress(20, 20);
    HandlePointerMove(100, 100);
    HandlePointerMove(22, 18);  // and back on
    EXPECT_EQ(frameControlState.menuButtonPress, 2);
    HandleLeftRelease();
    EXPECT_EQ(popupMenusShown, 1);
    EXPECT_EQ(frameControlState.menuButtonPress, 0);
    EXPECT_EQ(mouseButtonState, 0);
    EXPECT_TRUE(windowDrags.empty());  // a pressed control never drags
}

TEST_F(Interaction, CloseButtonAsksTheGhostUnlessItsFarewellIsShown) {
    answers["OnClose"] = "SHIORI/3.0 200 OK\r\nValue: \\0さようなら\r\n\r\n";
    Click(430, 20);
    EXPECT_EQ(AskedIds(), (std::vector<std::string>{"OnClose", "OnTranslate"}));
    EXPECT_TRUE(closePending);
    EXPECT_EQ(mainWindowCloseRequests, 0);
    Click(430, 20);
    EXPECT_EQ(mainWindowCloseRequests, 1);
    EXPECT_EQ(AskedIds().size(), 2u);
}

TEST_F(Interaction, TheRightEdgeBarAsksForTalk) {
    Click(440, 500);
    EXPECT_EQ(AskedIds(), std::vector<std::string>{"OnMouseDoubleClick"});
}

TEST_F(Interaction, ALinkPressedIsSelectedWhereverReleasedAndStaysTinted) {
    PageWithLinkAndArea();
    HandleLeftPress(106, 112);  // the cell's far corner still counts
    EXPECT_EQ(pressedLinkId, "1OnYes");
    HandlePointerMove(300, 500);  // no control pressed: the window is dragged along
    ASSERT_EQ(windowDrags.size(), 1u);
    EXPECT_EQ(windowDrags[0], (Point{106, 112}));
    HandleLeftRelease();
    EXPECT_EQ(AskedIds(), std::vector<std::string>{"OnChoiceSelect"});
    EXPECT_EQ(pressedLinkId, "1OnYes");
    PageWithLinkAndArea();
    HandleLeftPress(107, 100);  // one pixel too far right
    EXPECT_EQ(pressedLinkId, "");
}

TEST_F(Interaction, DoubleClicksWithinHalfASecondInsideAHitArea) {
    PageWithLinkAndArea();
    struct Case {
        uint32_t gap;
        int32_t x, y;
        bool raised;
    } cases[] = {{499, 230, 230, true}, {500, 230, 230, false}, {100, 50, 50, false}, {100, 200, 230, false}};
    for (const Case& c : cases) {
        testModule.calls.clear();
        Click(5, 300);  // the first click, anywhere
        testClock.tick += c.gap;
        Click(c.x, c.y);
        testClock.tick += 10000;
        EXPECT_EQ(!testModule.calls.empty(), c.raised) << c.gap << " " << c.x;
        if (c.raised) {
            EXPECT_NE(testModule.calls[0].find("ID: OnMouseDoubleClick\r\nReference0: 0\r\nReference1: 0\r\n"
                                               "Reference2: 0\r\nReference3: 1\r\nReference4: Head\r\n"),
                      std::string::npos);
        }
        PageWithLinkAndArea();
    }
}

TEST_F(Interaction, EveryThirdMoveOverHitAreasAndTheWheelOnlyOverThem) {
    PageWithLinkAndArea();
    std::vector<size_t> raised;
    for (int move = 1; move <= 7; ++move) {
        HandlePointerMove(move == 2 ? 10 : 230, 230);  // the second move is off the areas
        if (!testModule.calls.empty()) {
            raised.push_back(static_cast<size_t>(move));
            testModule.calls.clear();
            PageWithLinkAndArea();
        }
    }
    EXPECT_EQ(raised, (std::vector<size_t>{4, 7}));
    HandleWheel(10, 10, -120);
    EXPECT_TRUE(testModule.calls.empty());
    HandleWheel(230, 230, -120);
    ASSERT_EQ(testModule.calls.size(), 1u);
    EXPECT_NE(testModule.calls[0].find("ID: OnMouseWheel\r\nReference0: 0\r\nReference1: 0\r\nReference2: -120\r\n"),
              std::string::npos);
}

TEST_F(Interaction, KeysAreNamedByTheTable) {
    const std::pair<int32_t, const char*> cases[] = {
        {13, "return"}, {108, "return"}, {8, "back"},     {48, "0"},       {105, "9"}, {65, "a"},      {90, "z"},
        {112, "f1"},    {123, "f12"},    {91, "windows"}, {92, "windows"}, {111, "/"}, {27, "escape"}, {20, "caps"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(KeyName(c.first), c.second) << c.first;
    for (int32_t unknown : {0, 93, 124, 186, 255})
        EXPECT_EQ(KeyName(unknown), nullptr) << unknown;
    HandleKeyUp(93);
    EXPECT_TRUE(testModule.calls.empty());
    HandleKeyUp(108);
    ASSERT_EQ(testModule.calls.size(), 1u);
    EXPECT_NE(testModule.calls[0].find("ID: OnKeyPress\r\nReference0: return\r\nReference1: 108\r\n"),
              std::string::npos);
}

TEST_F(Interaction, SiteListsSplitAtTheMarkers) {
    const std::vector<SiteEntry> sites = ParseSiteList(
        "A\x01https://a.example/\x01third\x02-\x01x\x02"
        "B,https://b.example/\x02single\x02\x01https://"
        "no.title/\x02\x02");
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_EQ(sites[0].title, "A");
    EXPECT_EQ(sites[0].url, "https://a.example/");
    EXPECT_EQ(sites[1].title, "-");
    EXPECT_EQ(sites[2].title, "B");
    EXPECT_EQ(sites[2].url, "https://b.example/");
    EXPECT_TRUE(ParseSiteList("").empty());
}

TEST_F(Interaction, SiteMenusAskForCaptionAndListWithTranslation) {
    answers["recommendrootbutton.caption"] = "SHIORI/3.0 200 OK\r\nValue: 見て\r\n\r\n";
    answers["sakura.recommendsites"] = "SHIORI/3.0 200 OK\r\nValue: A\x01https://a.example/\x02-\x01x\r\n\r\n";
    EXPECT_EQ(LoadRecommendSites(), "見て");
    EXPECT_EQ(AskedIds(), (std::vector<std::string>{"recommendrootbutton.caption", "OnTranslate",
                                                    "sakura.recommendsites", "OnTranslate"}));
    ASSERT_EQ(recommendSites.size(), 2u);
    EXPECT_EQ(recommendSites[1].title, "-");
    // A translation of nothing is reported, and the default caption stays.
    answers["OnTranslate"] = "SHIORI/3.0 200 OK\r\n\r\n";
    EXPECT_EQ(LoadPortalSites(), "ポータルサイト");  // no caption: the list is not asked for
    answers["portalrootbutton.caption"] = "SHIORI/3.0 200 OK\r\nValue: P\r\n\r\n";
    EXPECT_EQ(LoadPortalSites(), "ポータルサイト");
    ASSERT_EQ(reportedErrors.size(), 1u);
    EXPECT_EQ(reportedErrors[0].message, "E0027:OnTranslateの結果を取得できませんでした。");

    // SHIORI/2.x: the 2.5 keys, no translation.
    shioriVersion3 = false;
    testModule.calls.clear();
    testModule.answer = [](const std::string& request) -> std::string {
        if (request.compare(0, 14, "GET SHIORI/3.0") == 0)
            return "SHIORI/2.0 400 Bad Request\r\n\r\n";
        std::string id = GetHeader(request, "ID");
        if (id == "sakura.recommendbuttoncaption")
            return "SHIORI/2.5 200 OK\r\nString: 二\r\n\r\n";
        if (id == "sakura.recommendsites")
            return "SHIORI/2.5 200 OK\r\nString: S,https://s.example/\r\n\r\n";
        return std::string();
    };
    EXPECT_EQ(LoadRecommendSites(), "二");
    ASSERT_EQ(recommendSites.size(), 1u);
    EXPECT_EQ(recommendSites[0].url, "https://s.example/");
    EXPECT_EQ(testModule.calls.size(), 3u);
}

TEST_F(Interaction, MenuTextsAndSites) {
    ghostBootCounts.clear();
    ghostBootCounts["B"] = 2;
    GhostInfo b;
    b.name = "B";
    b.craftman = "作者";
    EXPECT_EQ(GhostMenuText(b), "B【3】 / 作者");
    b.name = "C";
    EXPECT_EQ(GhostMenuText(b), "C【1】 / 作者");
    EXPECT_EQ(MenuEntryText(std::string(1030, 'a')).size(), 1023u);
    EXPECT_EQ(MenuEntryText(std::string(1022, 'a') + "あ").size(), 1022u);  // never half a character
    EXPECT_TRUE(IsOpenableSite({"A", "https://a.example/"}));
    EXPECT_FALSE(IsOpenableSite({"A", "C:\\Windows\\System32\\calc.exe"}));
    EXPECT_FALSE(IsOpenableSite({"A", "file:///etc/passwd"}));
}

TEST_F(Interaction, CommandsOfTheMenu) {
    recommendSites = {{"safe", "https://a.example/"}, {"-", ""}, {"unsafe", "cmd.exe"}};
    portalSites = {{"P", "http://p.example/"}};
    HandleCommand(kRecommendItemBase + 2);
    HandleCommand(kRecommendItemBase + 1);
    HandleCommand(kRecommendItemBase + 7);
    EXPECT_TRUE(openedAddresses.empty());
    HandleCommand(kRecommendItemBase);
    HandleCommand(kPortalItemBase);
    EXPECT_EQ(openedAddresses, (std::vector<std::string>{"https://a.example/", "http://p.example/"}));

    settings = Settings{};
    for (int32_t id : {ID_MENU_SOUND, ID_MENU_LOG, ID_MENU_VIEW_COLLISION})
        HandleCommand(id);
    EXPECT_EQ(settings.se, 0);
    EXPECT_EQ(settings.log, 1);
    EXPECT_EQ(settings.viewcollision, 1);

    HandleCommand(ID_MENU_RETAKE);  // no talk yet: the cover card again
    EXPECT_EQ(coverCardsDrawn, 1);
    EXPECT_TRUE(shownPages.empty());
    HandleCommand(ID_MENU_ABOUT);
    EXPECT_EQ(lastScript, kAboutScript);
    EXPECT_EQ(shownPages.size(), 1u);
    HandleCommand(ID_MENU_RETAKE);
    EXPECT_EQ(shownPages.size(), 2u);

    HandleCommand(ID_MENU_MINIMIZE);
    EXPECT_EQ(mainWindowMinimizes, 1);
    programFolder = "C:\\q\\";
    HandleCommand(ID_MENU_SCRIPT_INPUT);
    EXPECT_EQ(launchedPrograms, std::vector<std::string>{"C:\\q\\qbsys\\script.exe"});
    HandleCommand(ID_MENU_FORCE_QUIT);  // never asks the ghost
    EXPECT_EQ(mainWindowCloseRequests, 1);
    EXPECT_TRUE(testModule.calls.empty());
    HandleCommand(12345);  // nothing
    HandleCommand(kShellItemBase + 40);
    EXPECT_TRUE(testModule.calls.empty());
}

TEST(CoverCard, ColoursAndPictureSquare) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SeedRandom(seed);
        const uint32_t first = RandomCardColour(), second = RandomCardColour();
        SeedRandom(seed);
        EXPECT_EQ(RandomCardColour(), first);
        EXPECT_EQ(RandomCardColour(), second);
        int strong = 0;
        for (int shift : {0, 8, 16}) {
            const uint32_t c = (first >> shift) & 0xFF;
            EXPECT_TRUE(c < 64 || (c >= 128 && c < 192)) << c;
            strong += c >= 128;
        }
        EXPECT_TRUE(strong == 1 || strong == 2);
    }
    EXPECT_EQ(FitInSquare(200, 100, {10, 20, 110, 120}), (Rect{10, 45, 110, 95}));  // wide: centred vertically
    EXPECT_EQ(FitInSquare(50, 50, {10, 20, 110, 120}), (Rect{10, 20, 110, 120}));
    EXPECT_EQ(FitInSquare(100, 400, {0, 0, 100, 100}), (Rect{37, 0, 62, 100}));
    EXPECT_EQ(CardUnit(952, 51), 275);
}

TEST(PageImages, NamesAndEncodedSizes) {
    EXPECT_EQ(PageImageName("C:\\q\\qblog\\20240131_235959(", 0, false), "C:\\q\\qblog\\20240131_235959(0).jpg");
    EXPECT_EQ(PageImageName("p(", 12, true), "p(12).png");
    PageImageJob job;
    job.width = 30;
    job.height = 40;
    job.pixels.assign(30 * 40, 0xC8C8C8);
    job.png = true;
    EXPECT_EQ(EncodePageImage(job).compare(1, 3, "PNG"), 0);
    job.png = false;
    job.logHeight = 20;
    std::string jpeg = EncodePageImage(job);
    EXPECT_EQ(jpeg.compare(0, 2, "\xFF\xD8"), 0);
    job.logHeight = 100000000;  // past any picture's size: nothing written
    EXPECT_TRUE(EncodePageImage(job).empty());
}

}  // namespace

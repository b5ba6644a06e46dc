// Using the window with the mouse, the keys and the menu, the cover card of each boot,
// and the page images, on the real quibbet.exe with the scriptable test module (and, for
// the menu's contents, on the program run inside this test).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "frame/settings.h"
#include "harness.h"
#include "images/images.h"
#include "resources/resource.h"
#include "window/popup_menu.h"
#include "window/popup_menu_win.h"

using namespace harness;

namespace {

constexpr int kWidth = 450, kHeight = 600;  // the window at height 600

std::string Talk(int lines) {
    std::string script = "\\0";
    for (int i = 1; i <= lines; ++i)
        script += "line" + std::to_string(i) + "\\n\\n";
    return "SHIORI/3.0 200 OK\nValue: " + script + "\n";
}

// The program on the test ghost at height 600, with what these tests do to it.
class Session : public TestGhostSession {
  public:
    using TestGhostSession::TestGhostSession;
    void Click(int x, int y) const {
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    // The ghost was asked `count` times for `key` in all.
    bool Asked(const std::string& key, size_t count) const { return RequestsFor(folder, key).size() >= count; }
    // The more-pages arrow's cyan shows while pages are pending.
    bool ArrowShown() const {
        return ScreenShot(window).Count({kWidth - 52, kHeight - 48, kWidth - 20, kHeight - 24}, RGB(0, 255, 255)) > 10;
    }
};

TEST(WindowInput, EdgeBarTalksAndTurnsPagesAndKeysAreTold) {
    Session session("@@ OnFirstBoot\n" + Talk(30) + "@@ OnTranslate\nSHIORI/3.0 204 No Content\n\n");
    ASSERT_TRUE(session.booted);
    const int bar = kWidth - 12;
    // The first click after a first boot asks for the boot talk; it has two pages.
    session.Click(bar, 300);
    ASSERT_TRUE(WaitUntil([&] { return session.Asked("OnFirstBoot", 1) && session.ArrowShown(); }));
    EXPECT_NE(RequestsFor(session.folder, "OnFirstBoot")[0].find("ID: OnFirstBoot\r\nReference0: 0\r\n\r\n"),
              std::string::npos);
    // The next click turns to the second page without asking: the arrow goes.
    session.Click(bar, 100);
    ASSERT_TRUE(WaitUntil([&] { return !session.ArrowShown(); }));
    // With nothing pending, a click asks for talk.
    session.Click(bar, 500);
    ASSERT_TRUE(WaitUntil([&] { return session.Asked("OnMouseDoubleClick", 1); }));
    EXPECT_EQ(RequestsFor(session.folder, "OnFirstBoot").size(), 1u);

    // Keys: Enter and the keypad separator are both "return"; the menu key is not told.
    for (WPARAM key : {13, 93, 108, 65})
        PostMessageW(session.window, WM_KEYUP, key, 0);
    ASSERT_TRUE(WaitUntil([&] { return session.Asked("OnKeyPress", 3); }));
    auto keys = RequestsFor(session.folder, "OnKeyPress");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NE(keys[0].find("Reference0: return\r\nReference1: 13\r\n"), std::string::npos);
    EXPECT_NE(keys[1].find("Reference0: return\r\nReference1: 108\r\n"), std::string::npos);
    EXPECT_NE(keys[2].find("Reference0: a\r\nReference1: 65\r\n"), std::string::npos);
}

// A second shell "winter" named 冬 and a second ghost "二号" beside the test ghost.
void AddShellAndGhost(const ProgramFolder& folder) {
    fs::path ghost = folder / "ghost" / "testghost";
    fs::copy(ghost / "shell" / "master", ghost / "shell" / "winter", fs::copy_options::recursive);
    folder.Write("ghost/testghost/shell/winter/descript.txt", "charset,Shift_JIS\r\nname,冬\r\ncraftman,Tester\r\n");
    fs::copy(ghost, folder / "ghost" / "second", fs::copy_options::recursive);
    folder.Write("ghost/second/ghost/master/descript.txt",
                 "name,二号\r\nsakura.name,に\r\nkero.name,ご\r\ncraftman,Tester\r\nshiori,test_shiori.dll\r\n");
}

TEST(WindowInput, MenuCommandsSwitchShellsAndGhostsAndToggleSettings) {
    Session session("", AddShellAndGhost);
    ASSERT_TRUE(session.booted);
    // The settings toggles are written back at the end.
    for (WPARAM id : {ID_MENU_SOUND, ID_MENU_LOG, ID_MENU_VIEW_COLLISION})
        PostMessageW(session.window, WM_COMMAND, id, 0);
    // The shells are listed in the file system's order; find the winter one.
    PostMessageW(session.window, WM_COMMAND, kShellItemBase + 0, 0);
    PostMessageW(session.window, WM_COMMAND, kShellItemBase + 1, 0);
    ASSERT_TRUE(WaitUntil([&] { return session.Asked("OnShellChanged", 2); }));
    bool winter = false;
    for (const std::string& request : RequestsFor(session.folder, "OnShellChanged"))
        winter = winter || request.find("Reference0: 冬\r\nReference1: 冬\r\n") != std::string::npos;
    EXPECT_TRUE(winter);

    // The keyboard's menu key opens the menu the menu button opens.
    PostMessageW(session.window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(session.window), -1);
    HWND popup = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (popup = FindProcessWindow(session.quibbet.id(), L"#32768", nullptr)); }));
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(popup); }));

    // A ghost of the menu: the change notice, then the other ghost boots.
    fs::path second = session.folder / "ghost" / "second" / "ghost" / "master" / "requests.log";
    for (int i = 0; i < 2; ++i)
        PostMessageW(session.window, WM_COMMAND, kGhostItemBase + i, 0);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(second); }));
    PostMessageW(session.window, WM_COMMAND, ID_MENU_FORCE_QUIT, 0);
    EXPECT_EQ(session.quibbet.WaitExit(), 0);
    const std::string settings = session.folder.Read("qbstatus.txt");
    EXPECT_NE(settings.find("se,0\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("log,1\r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("viewcollision,1\r\n"), std::string::npos) << settings;
    EXPECT_EQ(FindLine(session.folder.TraceLines(), "> 終了。") >= 0, true);
}

// Reads the menu the program builds, run in this process: Wine keeps a menu's items in
// the process that made it, so another process cannot read them.
TEST(WindowMenu, ListsGhostsShellsSitesAndSettings) {
    ProgramFolder folder;
    InstallTestGhost(folder, std::string(kVersion3) +
                                 "@@ recommendrootbutton.caption\nSHIORI/3.0 200 OK\nValue: お気に入り\n\n"
                                 "@@ sakura.recommendsites\nSHIORI/3.0 200 OK\nValue: 良い\x01https://a.example/"
                                 "\x02-\x01x\x02悪い\x01"
                                 "C:\\Windows\\calc.exe\n\n"
                                 "@@ OnTranslate\nSHIORI/3.0 204 No Content\n\n");
    AddShellAndGhost(folder);
    fs::remove_all(folder / "ghost" / "kotoha");  // the sample ghost the built folder comes with
    folder.Write("qbboottimes.txt", "2,二号\r\n");
    InProcessProgram program(folder, "600");
    ASSERT_TRUE(program.running());
    HMENU menu = BuildPopupMenu();
    HMENU popup = GetSubMenu(menu, 0);
    auto text = [](HMENU m, int position) {
        wchar_t buffer[512] = L"";
        GetMenuStringW(m, static_cast<UINT>(position), buffer, 512, MF_BYPOSITION);
        return Narrow(buffer);
    };
    auto state = [](HMENU m, int position) { return GetMenuState(m, static_cast<UINT>(position), MF_BYPOSITION); };

    HMENU ghosts = GetSubMenu(popup, 5);
    ASSERT_EQ(GetMenuItemCount(ghosts), 3);  // two ghosts and the separator
    std::vector<std::string> names{text(ghosts, 0), text(ghosts, 1)};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"テストゴースト【2】 / Tester", "二号【3】 / Tester"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ((state(ghosts, i) & MF_CHECKED) != 0, text(ghosts, i).compare(0, 14, "テストゴースト") == 0);

    HMENU shells = GetSubMenu(popup, 6);
    ASSERT_EQ(GetMenuItemCount(shells), 3);
    std::vector<std::string> shellNames{text(shells, 0), text(shells, 1)};
    std::sort(shellNames.begin(), shellNames.end());
    EXPECT_EQ(shellNames, (std::vector<std::string>{"マスター / Tester", "冬 / Tester"}));

    EXPECT_EQ(text(popup, 2), "お気に入り");
    HMENU sites = GetSubMenu(popup, 2);
    ASSERT_EQ(GetMenuItemCount(sites), 4);
    EXPECT_EQ(text(sites, 0), "良い");
    EXPECT_EQ(state(sites, 0) & MF_GRAYED, 0u);
    EXPECT_NE(state(sites, 1) & MF_SEPARATOR, 0u);
    EXPECT_EQ(text(sites, 2), "悪い");
    EXPECT_NE(state(sites, 2) & MF_GRAYED, 0u);  // not a web address: shown, never opened
    EXPECT_EQ(GetMenuItemID(sites, 2), static_cast<UINT>(kRecommendItemBase + 2));
    EXPECT_EQ(text(popup, 3), "ポータルサイト");  // the ghost offers no portal sites

    HMENU options = GetSubMenu(popup, 8);
    EXPECT_NE(GetMenuState(options, ID_MENU_SOUND, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(options, ID_MENU_LOG, MF_BYCOMMAND) & MF_CHECKED, 0u);
    DestroyMenu(menu);
}

// The card's pieces on screen, at height 600: the ghost's name in red letters in its band,
// the picture square with the cover (here a copy of surface 0, a red block on black).
TEST(CoverCard, GreetsEachBoot) {
    Session session("");
    ASSERT_TRUE(session.booted);
    const RECT nameBand{39 - 4, 57 - 4, 387 + 4, 112 + 4};
    // The card has come to rest once its left edge shows too: the lower band's colour
    // at the left, the name's letters.
    auto cardShown = [&] {
        ScreenShot shot(session.window);
        return shot.At(20, 580) != RGB(255, 255, 255) && shot.Count(nameBand, RGB(255, 0, 0)) > 500;
    };
    ASSERT_TRUE(WaitUntil(cardShown));
    ScreenShot shot(session.window);
    EXPECT_EQ(shot.At(50, 230), RGB(255, 255, 255));  // the square beside the picture
    EXPECT_EQ(shot.At(213, 430), RGB(192, 48, 32));   // the red block of the picture
    COLORREF band = shot.At(20, 580);                 // the lower band's random colour
    int strong = 0;
    for (int c : {GetRValue(band), GetGValue(band), GetBValue(band)}) {
        EXPECT_TRUE(c < 64 || (c >= 128 && c < 192)) << c;
        strong += c >= 128;
    }
    EXPECT_TRUE(strong == 1 || strong == 2);
    // Retake before any talk shows the card again, in new colours.
    PostMessageW(session.window, WM_COMMAND, ID_MENU_RETAKE, 0);
    EXPECT_TRUE(WaitUntil([&] { return cardShown() && ScreenShot(session.window).At(20, 580) != band; }));
}

// Width and height from a JPEG file's frame header.
bool JpegSize(const std::string& bytes, int& width, int& height) {
    for (size_t at = 2; at + 9 < bytes.size();) {
        if (static_cast<uint8_t>(bytes[at]) != 0xFF)
            return false;
        const uint8_t marker = static_cast<uint8_t>(bytes[at + 1]);
        const size_t length = static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]);
        if (marker >= 0xC0 && marker <= 0xC2) {
            height = static_cast<uint8_t>(bytes[at + 5]) << 8 | static_cast<uint8_t>(bytes[at + 6]);
            width = static_cast<uint8_t>(bytes[at + 7]) << 8 | static_cast<uint8_t>(bytes[at + 8]);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

// The size of a saved page: PNG decoded by the image library, JPEG read from its header.
bool ImageSize(const fs::path& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.compare(0, 2, "\xFF\xD8") == 0)
        return JpegSize(bytes, width, height);
    ImageHandle image = LoadImageMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const ImageLayout* layout = GetImageLayout(image);
    if (layout) {
        width = layout->header->biWidth;
        height = layout->header->biHeight;
    }
    FreeImage(image);
    return layout != nullptr;
}

// The pages of the log: every shown page, the card first.
std::vector<fs::path> LogImages(const ProgramFolder& folder) {
    std::vector<fs::path> images;
    for (const auto& entry : fs::directory_iterator(folder / "qblog"))
        if (entry.path().extension() != ".part")  // one being written
            images.push_back(entry.path());
    std::sort(images.begin(), images.end());
    return images;
}

TEST(PageImages, EveryShownPageIsKeptAtTheChosenSize) {
    struct Case {
        const char* format;
        int height;
        int expectedWidth, expectedHeight;
        const char* extension;
    } cases[] = {{"png", 0, kWidth, kHeight, ").png"}, {"jpg", 300, 225, 300, ").jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Session session("@@ OnTranslate\nSHIORI/3.0 204 No Content\n\n", [&](const ProgramFolder& folder) {
            folder.Write("qbstatus.txt", std::string("name,") + kTestGhostName + "\r\nse,1\r\nviewcollision,0\r\n" +
                                             "log,1\r\nlogformat," + c.format + "\r\njpgquality,80\r\nlogheight," +
                                             std::to_string(c.height) + "\r\n");
        });
        ASSERT_TRUE(session.booted);
        SendCopyData(session.window, "SEND SSTP/1.1\r\nScript: \\0記録\r\n\r\n");
        // An image appears under its final name only once it is complete.
        ASSERT_TRUE(WaitUntil([&] { return LogImages(session.folder).size() >= 2; }));
        std::vector<fs::path> images = LogImages(session.folder);
        ASSERT_EQ(images.size(), 2u);
        for (size_t i = 0; i < images.size(); ++i) {
            std::string name = Narrow(images[i].filename().wstring());
            EXPECT_EQ(name.substr(name.size() - 6), std::to_string(i) + c.extension);
            int width = 0, height = 0;
            ASSERT_TRUE(ImageSize(images[i], width, height)) << name;
            EXPECT_EQ(width, c.expectedWidth);
            EXPECT_EQ(height, c.expectedHeight);
        }
    }
}

}  // namespace

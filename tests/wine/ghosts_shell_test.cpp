// Shell loading and surface drawing on Windows: the real file enumeration (case-insensitive
// patterns), wide paths, GDI raster operations and the E0029 box.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "frame/frame.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "harness.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "window/surface_draw_win.h"

using harness::ColouredDc;

namespace {

const uint32_t kWhite = 0xFFFFFF;

class ShellOnWindowsAnyLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        programFolder = std::string(QB_FIXTURES) + "\\ghosts\\";
        currentGhost = GhostInfo{};
        currentGhost.name = "Alice";
        currentGhost.dirName = "alice";
        liveBefore_ = CountLiveImages();
    }
    void TearDown() override {
        ReleaseSurfaces();
        EXPECT_EQ(CountLiveImages(), liveBefore_);
        programFolder.clear();
        currentGhost = GhostInfo{};
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& [id, entry] : surfaceImages)
            ids.push_back(id);
        return ids;
    }
    size_t liveBefore_ = 0;
};

}  // namespace

TEST_F(ShellOnWindowsAnyLocale, LoadsIdsMasksAndTables) {
    currentShellDir = "master";
    ASSERT_TRUE(LoadShell());
    // SURFACE17.PNG matches the pattern as the file system matches it: without regard to case.
    // surface14 is cut off after its header: listed until it is first asked for.
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0", "1", "10", "11", "12", "14", "15", "17", "2", "3", "4", "5", "6",
                                               "7", "8", "9"}));
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 2);  // surface 0 alone is decoded at load
    EXPECT_EQ(FindSurface("3")->topRow, 2);
    EXPECT_EQ(FindSurface("10")->topRow, 3);  // from surface0010.pna
    EXPECT_EQ(GetImagePixel(FindSurface("10")->mask, 0, 2), 0x9B9B9Bu);
    EXPECT_EQ(FindSurface("11")->topRow, 2);  // alpha file of another size: key-colour mask
    EXPECT_EQ(GetImagePixel(FindSurface("3")->mask, 3, 4), kWhite);
    EXPECT_EQ(FindSurface("3")->width, 8);
    EXPECT_FALSE(HasSurface("14"));
    ASSERT_EQ(surfaceCollisions["0"].size(), 1u);
    EXPECT_EQ(surfaceCollisions["0"][0].name, "Head");
    EXPECT_EQ(surfaceCollisions["0010"][0].name, "顔");
    ASSERT_EQ(surfaceElements["0"].size(), 1u);
    EXPECT_EQ(surfaceElements["0"][0].surfaceId, "100");
    EXPECT_EQ(surfaceElements["0"][0].x, 10);
    EXPECT_EQ(surfaceElements["0"][0].y, 20);

    currentShellDir = "winter";
    ASSERT_TRUE(LoadShell());
    EXPECT_EQ(Ids(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(surfaceCollisions.empty());
    EXPECT_TRUE(surfaceElements.empty());
    EXPECT_EQ(CountLiveImages(), liveBefore_ + 2);
}

TEST_F(ShellOnWindowsAnyLocale, DrawSurfaceKeepsTheBackgroundWhereTransparent) {
    currentShellDir = "master";
    ASSERT_TRUE(LoadShell());
    const COLORREF background = RGB(200, 180, 60);
    const COLORREF figure = RGB(30, 0, 200);  // surface3's figure colour

    ColouredDc same(8, 8, background);
    DrawSurface(same.get(), 0, 0, 8, 8, "3");
    EXPECT_EQ(same.At(0, 0), background);
    EXPECT_EQ(same.At(3, 4), background);  // the key-colour hole inside the figure
    EXPECT_EQ(same.At(2, 2), figure);
    EXPECT_EQ(same.At(5, 7), figure);

    // Stretched to twice the size, at an offset: mask and picture scale alike.
    ColouredDc doubled(20, 20, background);
    DrawSurface(doubled.get(), 2, 2, 16, 16, "3");
    EXPECT_EQ(doubled.At(1, 1), background);
    EXPECT_EQ(doubled.At(2 + 4, 2 + 4), figure);
    EXPECT_EQ(doubled.At(2 + 11, 2 + 15), figure);
    EXPECT_EQ(doubled.At(2 + 7, 2 + 9), background);  // the hole, doubled
    EXPECT_EQ(doubled.At(2 + 14, 2 + 8), background);

    // An alpha of 100 (grey 155 in the mask) darkens the background where the picture is black.
    ColouredDc alpha(8, 8, background);
    DrawSurface(alpha.get(), 0, 0, 8, 8, "10");
    EXPECT_EQ(alpha.At(0, 0), background);
    EXPECT_EQ(alpha.At(0, 2), RGB(200 & 155, 180 & 155, 60 & 155));
    EXPECT_EQ(alpha.At(0, 5), RGB(0, 0, 0));
    EXPECT_EQ(alpha.At(2, 5), RGB(100, 0, 200));

    // An id the store does not hold draws nothing, nor does a picture that fails to decode
    // when it is first drawn; it is then gone from the store.
    for (const char* id : {"404", "14"}) {
        ColouredDc untouched(4, 4, background);
        DrawSurface(untouched.get(), 0, 0, 4, 4, id);
        EXPECT_EQ(untouched.At(1, 1), background) << id;
    }
    EXPECT_EQ(surfaceImages.count("14"), 0u);
}

namespace {

struct FoundBox {
    HWND window = nullptr;
    std::wstring caption, text;
};

BOOL CALLBACK FindOwnBox(HWND window, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (process != GetCurrentProcessId() || std::wstring(className) != L"#32770" || !IsWindowVisible(window))
        return TRUE;
    // The box is found before its caption and text are set: only a box showing both counts.
    std::wstring caption = harness::WindowText(window);
    std::wstring text = harness::WindowText(GetDlgItem(window, 0xFFFF));
    if (caption.empty() || text.empty())
        return TRUE;
    auto* found = reinterpret_cast<FoundBox*>(param);
    found->caption = caption;
    found->text = text;
    found->window = window;
    return FALSE;
}

}  // namespace

TEST_F(ShellOnWindowsAnyLocale, ShellWithoutPicturesShowsE0029AndUnloads) {
    // Unloading saves the ghost's profile: work on a copy of the fixtures.
    harness::ProgramFolder folder;
    std::filesystem::copy(harness::FixturesDir() / "ghosts" / "ghost", folder / "ghost",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    programFolder = FromWide(folder.path().wstring()) + "\\";
    currentShellDir = "nosurface";
    bool result = true;
    std::thread loader([&] { result = LoadShell(); });  // the box is modal: it blocks the loader's thread
    FoundBox box;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !box.window && std::chrono::steady_clock::now() < deadline; Sleep(20))
        EnumWindows(FindOwnBox, reinterpret_cast<LPARAM>(&box));
    ASSERT_NE(box.window, nullptr) << "no error box appeared";
    EXPECT_EQ(box.caption, ToWide("エラー - Alice"));
    EXPECT_EQ(box.text, ToWide("E0029:シェル読み込みに失敗しました。"));
    PostMessageW(GetDlgItem(box.window, IDOK), BM_CLICK, 0, 0);
    loader.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(currentGhost.name, "");  // the ghost was unloaded
    EXPECT_EQ(folder.Read("ghost/alice/qbprofile.txt"), "lastshell,nosurface\r\n");
}

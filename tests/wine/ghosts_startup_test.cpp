// The real quibbet.exe lists the installed ghosts at start-up and writes its two state
// files at shutdown.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

using namespace harness;

namespace {

// The lines that follow the first occurrence of `first`, as many as `expected` has.
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, const std::string& first, size_t count) {
    auto at = std::find(lines.begin(), lines.end(), first);
    if (at == lines.end())
        return {};
    return std::vector<std::string>(at, at + std::min<ptrdiff_t>(count, lines.end() - at));
}

}  // namespace

TEST(GhostsStartupAnyLocale, ListsTheInstalledGhostsAndWritesStateAtExit) {
    ProgramFolder folder;
    fs::remove_all(folder / "ghost");
    fs::copy(FixturesDir() / "ghosts" / "ghost", folder / "ghost", fs::copy_options::recursive);
    fs::remove(folder / "qbstatus.txt");
    fs::remove(folder / "qbboottimes.txt");

    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    // Without a settings file the first paint's boot stops at E0000 and the program ends.
    MessageBoxInfo box = WaitForMessageBox(quibbet.id());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.text, Wide("E0000:設定を復元できません。"));
    DismissMessageBox(box);
    ASSERT_EQ(quibbet.WaitExit(), 0);

    std::vector<std::string> lines = folder.TraceLines();
    std::string ghostFolder = Narrow((folder.path() / "ghost").wstring()) + "\\";
    auto descriptPath = [&](const std::string& dir) {
        return "> " + ghostFolder + dir + "\\ghost\\master\\descript.txt";
    };

    auto listed = std::find(lines.begin(), lines.end(), "> インストール済ゴーストリスト取得開始");
    ASSERT_NE(listed, lines.end());
    EXPECT_EQ(*(listed - 1), "> 背景ロード完了");

    std::vector<std::string> alice = {descriptPath("alice"),
                                      "> name:",
                                      "> Alice",
                                      "> sakura.name:",
                                      "> アリス",
                                      "> kero.name:",
                                      "> ケロ",
                                      "> craftmanw:",
                                      "> 作者W",
                                      "> shiori:",
                                      "> test.dll",
                                      "> ひとつのゴーストを追加した。"};
    EXPECT_EQ(LinesFrom(lines, alice[0], alice.size()), alice);
    // A Japanese folder name reaches Windows as a wide path and comes back as Shift_JIS.
    std::vector<std::string> sakura = {descriptPath("さくら"),
                                       "> name:",
                                       "> さくら",
                                       "> sakura.name:",
                                       "> 桜",
                                       "> craftman:",
                                       "> Au",
                                       "> craftmanw:",
                                       "> W",
                                       "> ひとつのゴーストを追加した。"};
    EXPECT_EQ(LinesFrom(lines, sakura[0], sakura.size()), sakura);
    std::vector<std::string> noname = {descriptPath("noname"), "> name:", "> ", "> shiori:", "> a.dll"};
    std::vector<std::string> afterNoname = LinesFrom(lines, noname[0], noname.size() + 1);
    afterNoname.resize(noname.size() + 1);
    EXPECT_EQ(std::vector<std::string>(afterNoname.begin(), afterNoname.end() - 1), noname);
    EXPECT_NE(afterNoname.back(), "> ひとつのゴーストを追加した。") << "an unnamed ghost is not added";
    std::vector<std::string> missing = {descriptPath("nodescript"), "> descript.txtオープン失敗"};
    EXPECT_EQ(LinesFrom(lines, missing[0], missing.size()), missing);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "> descript.txt読み取り開始"), 5);  // not plainfile.txt
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "> ひとつのゴーストを追加した。"), 2);

    EXPECT_EQ(folder.Read("qbstatus.txt"),
              "name,\r\nse,1\r\nviewcollision,0\r\nlog,0\r\nlogformat,jpg\r\njpgquality,50\r\nlogheight,768\r\n");
    EXPECT_TRUE(fs::exists(folder / "qbboottimes.txt"));
    EXPECT_EQ(folder.Read("qbboottimes.txt"), "");
}

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/frame.h"
#include "frame/line_reader.h"
#include "frame/trace.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"
#include "ghosts/surface_store.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

const std::string kFixtureFolder = std::string(QB_FIXTURES) + "/ghosts/";

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Lines ReadLines(const fs::path& path) {
    std::string bytes = ReadBytes(path);
    LineReader reader(bytes);
    Lines lines;
    for (std::string line; reader.Next(line);)
        lines.push_back(line);
    return lines;
}

struct GhostFields {
    std::string name, sakuraName, keroName, craftman, shioriFile;
    bool operator==(const GhostFields& o) const {
        return name == o.name && sakuraName == o.sakuraName && keroName == o.keroName && craftman == o.craftman &&
               shioriFile == o.shioriFile;
    }
};
std::ostream& operator<<(std::ostream& out, const GhostFields& g) {
    return out << g.name << "|" << g.sakuraName << "|" << g.keroName << "|" << g.craftman << "|" << g.shioriFile;
}

// Runs with the trace log in a temporary folder and the fixture folder as the program's.
class GhostFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        temp_ = fs::temp_directory_path() / ("qb_ghosts_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(temp_);
        fs::create_directories(temp_);
        traceLogPath = (temp_ / "T_Log.txt").string();
        programFolder = kFixtureFolder;
        ghostList.clear();
        shellList.clear();
        currentGhost = GhostInfo{};
    }
    void TearDown() override {
        traceLogPath.clear();
        programFolder.clear();
        currentGhost = GhostInfo{};
        currentShellDir.clear();
        fs::remove_all(temp_);
    }
    fs::path temp_;
};

}  // namespace

TEST(ParseGhostDescript, TakesEachKeyByItsRule) {
    struct Case {
        std::string text;
        GhostFields expected;
        bool usable;
    } cases[] = {
        {"name,Alice,extra\nsakura.name,S\nkero.name,K\nshiori,a.dll\n", {"Alice", "S", "K", "-", "a.dll"}, true},
        {"name,A\ncraftmanw,W\ncraftman,C\n", {"A", "", "", "W", "shiori.dll"}, true},
        {"name,A\ncraftman,C\ncraftmanw,W\n", {"A", "", "", "W", "shiori.dll"}, true},
        {"name,A\ncraftman,C\ncraftman,D", {"A", "", "", "D", "shiori.dll"}, true},  // last line, no LF
        {"name,A\r\ncraftmanw,\r\n", {"A", "", "", "", "shiori.dll"}, true},
        {"name,\n", {"", "", "", "-", "shiori.dll"}, false},
        {"name,A\nname,\n", {"", "", "", "-", "shiori.dll"}, false},
        {"name,A\nshiori,\n", {"A", "", "", "-", ""}, false},
        {"Name,A\n name,B\nname ,C\nname\n", {"", "", "", "-", "shiori.dll"}, false},
        {"name,\x82\xa0,x\r\n", {"\x82\xa0", "", "", "-", "shiori.dll"}, true},
        {"", {"", "", "", "-", "shiori.dll"}, false},
    };
    for (const auto& c : cases) {
        GhostInfo g = ParseGhostDescript("folder", c.text);
        EXPECT_EQ((GhostFields{g.name, g.sakuraName, g.keroName, g.craftman, g.shioriFile}), c.expected) << c.text;
        EXPECT_EQ(g.dirName, "folder");
        EXPECT_EQ(IsUsableGhost(g), c.usable) << c.text;
    }
    // CR LF and LF files read the same.
    GhostInfo crlf = ParseGhostDescript("f", "name,A\r\nsakura.name,S\r\nshiori,x.dll\r\n");
    GhostInfo lf = ParseGhostDescript("f", "name,A\nsakura.name,S\nshiori,x.dll");
    EXPECT_EQ(crlf.name + crlf.sakuraName + crlf.shioriFile, lf.name + lf.sakuraName + lf.shioriFile);
}

TEST_F(GhostFolderTest, ListsUsableGhostFoldersOnceAndTracesEachStep) {
    ListInstalledGhosts();
    ListInstalledGhosts();  // a second call rebuilds, it does not append
    ASSERT_EQ(ghostList.size(), 2u);
    std::vector<std::string> names;
    for (const GhostInfo& g : ghostList)
        names.push_back(g.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "さくら"}));
    const GhostInfo& alice = ghostList[0].name == "Alice" ? ghostList[0] : ghostList[1];
    EXPECT_EQ((GhostFields{alice.name, alice.sakuraName, alice.keroName, alice.craftman, alice.shioriFile}),
              (GhostFields{"Alice", "アリス", "ケロ", "作者W", "test.dll"}));
    EXPECT_EQ(alice.dirName, "alice");
    const GhostInfo& sakura = ghostList[0].name == "Alice" ? ghostList[1] : ghostList[0];
    EXPECT_EQ(sakura.craftman, "W");
    EXPECT_EQ(sakura.dirName, u8"さくら");  // natively the folder name is the file system's UTF-8

    // The trace of one ghost folder, in the order the lines are written.
    Lines trace = ReadLines(temp_ / "T_Log.txt");
    std::string alicePath = kFixtureFolder + "ghost\\alice\\ghost\\master\\descript.txt";
    auto at = std::find(trace.begin(), trace.end(), "> " + alicePath);
    ASSERT_NE(at, trace.end());
    EXPECT_EQ(*(at - 1), "> descript.txt読み取り開始");
    Lines expected = {
        "> " + alicePath, "> name:",      "> Alice", "> sakura.name:", "> アリス",   "> kero.name:",
        "> ケロ",         "> craftmanw:", "> 作者W", "> shiori:",      "> test.dll", "> ひとつのゴーストを追加した。"};
    EXPECT_EQ(Lines(at, at + std::min<ptrdiff_t>(expected.size(), trace.end() - at)), expected);
    EXPECT_EQ(trace.front(), "> インストール済ゴーストリスト取得開始");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "> descript.txtオープン失敗"), 2);  // nodescript, twice
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "> ひとつのゴーストを追加した。"), 4);
    EXPECT_EQ(std::count(trace.begin(), trace.end(),
                         "> " + kFixtureFolder + "ghost\\plainfile.txt\\ghost\\master\\descript.txt"),
              0);
}

TEST_F(GhostFolderTest, MissingGhostFolderLeavesTheCatalogueEmpty) {
    ghostList.push_back(GhostInfo{});
    programFolder = temp_.string() + "/";
    ListInstalledGhosts();
    EXPECT_TRUE(ghostList.empty());
}

TEST(ParseShellDescript, NeedsNameAndAuthor) {
    struct Case {
        std::string text, name, craftman;
        bool usable;
    } cases[] = {
        {"name,Winter\r\n", "Winter", "-", true},
        {"name,W\ncraftmanw,A\ncraftman,B\n", "W", "A", true},
        {"craftmanw,A\nname,W\ncraftman,B", "W", "A", true},
        {"name,W\ncraftman,\n", "W", "", false},
        {"craftman,A\n", "", "A", false},
        {"NAME,W\n", "", "-", false},
    };
    for (const auto& c : cases) {
        ShellInfo s = ParseShellDescript("dir", c.text);
        EXPECT_EQ(s.name, c.name) << c.text;
        EXPECT_EQ(s.craftman, c.craftman) << c.text;
        EXPECT_EQ(IsUsableShell(s), c.usable) << c.text;
    }
}

TEST(ParseGhostProfile, LastLastshellLineWins) {
    EXPECT_EQ(ParseGhostProfile("lastshell,winter\r\n", "master"), "winter");
    EXPECT_EQ(ParseGhostProfile("lastshell,a\nother,b\nlastshell,\n", "master"), "");
    EXPECT_EQ(ParseGhostProfile("lastshell\nLastshell,x\n", "master"), "master");
    EXPECT_EQ(ParseGhostProfile("", "master"), "master");
}

TEST_F(GhostFolderTest, ListsShellsWithNameAndAuthorOnly) {
    currentGhost.dirName = "alice";
    ListShells();
    std::vector<std::string> dirs;
    for (const ShellInfo& s : shellList)
        dirs.push_back(s.dirName + "=" + s.name + "/" + s.craftman);
    std::sort(dirs.begin(), dirs.end());
    EXPECT_EQ(dirs, (std::vector<std::string>{"master=Master/Author", "nosurface=Empty/-", "winter=冬/作者"}));
}

TEST_F(GhostFolderTest, ProfileNamesTheShellAndIsWrittenAsOneLine) {
    fs::create_directories(temp_ / "ghost/alice");
    fs::copy(kFixtureFolder + "ghost/alice/ghost", temp_ / "ghost/alice/ghost", fs::copy_options::recursive);
    programFolder = temp_.string() + "/";
    currentGhost.dirName = "alice";
    currentShellDir = "stale";
    ReadGhostProfile();
    EXPECT_EQ(currentShellDir, "master");
    currentShellDir = "winter";
    SaveGhostProfile();
    EXPECT_EQ(ReadBytes(temp_ / "ghost/alice/qbprofile.txt"), "lastshell,winter\r\n");
    currentShellDir.clear();
    ReadGhostProfile();
    EXPECT_EQ(currentShellDir, "winter");
    currentGhost.dirName = "gone";  // the ghost's folder no longer exists: nothing happens
    SaveGhostProfile();
    EXPECT_FALSE(fs::exists(temp_ / "ghost/gone"));
}

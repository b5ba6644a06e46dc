#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/errors.h"
#include "frame/frame.h"
#include "frame/line_reader.h"
#include "frame/settings.h"
#include "frame/test_hooks.h"
#include "frame/text.h"
#include "frame/trace.h"
#include "ghosts/ghost_catalogue.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A temporary program folder with the trace log in it; restores the globals afterwards.
class ProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qb_settings_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        programFolder = dir_.string() + "/";
        traceLogPath = programFolder + "T_Log.txt";
        settings = Settings{};
        ghostBootCounts.clear();
        currentGhost = GhostInfo{};
        reportedErrors.clear();
    }
    void TearDown() override {
        traceLogPath.clear();
        programFolder.clear();
        settings = Settings{};
        fs::remove_all(dir_);
    }
    Lines TraceLines() const {
        Lines lines;
        std::string log = ReadBytes(dir_ / "T_Log.txt");
        LineReader reader(log);
        for (std::string line; reader.Next(line);)
            lines.push_back(line);
        return lines;
    }
    fs::path dir_;
};

}  // namespace

TEST(LineReader, EndsLinesAtLineFeedsAndStripsOneCarriageReturn) {
    struct Case {
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},                // last line without LF still counts
        {"a\n", {"a"}},              // no empty line after the last LF
        {"a\r\nb\r\n", {"a", "b"}},  // CR LF and LF read alike
        {"a\nb", {"a", "b"}},
        {"\n\n", {"", ""}},
        {"a\r\r\n", {"a\r"}},  // only one CR goes
        {"a\rb\n", {"a\rb"}},  // a CR inside a line stays
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"\r", {""}},
    };
    for (const auto& c : cases) {
        LineReader reader(c.bytes);
        Lines lines;
        for (std::string line; reader.Next(line);)
            lines.push_back(line);
        EXPECT_EQ(lines, c.expected) << c.bytes;
    }
}

TEST(SplitLineFields, GivesTheLeadingFieldsOfSplitText) {
    const std::string lines[] = {"", "a", "a,b", "a,", ",", ",,,,,,,,", "表,x,y", "a,b,c,d,e,f,g", "\x82,x", "k,v\x82"};
    for (const std::string& line : lines) {
        std::vector<std::string> all = SplitText(line, ",");
        for (size_t max : {1u, 2u, 5u, 6u, 20u}) {
            std::vector<std::string> expected(all.begin(), all.begin() + std::min(max, all.size()));
            EXPECT_EQ(SplitLineFields(line, max), expected) << line << " max " << max;
        }
    }
    // A megabyte of commas gives only what was asked for.
    EXPECT_EQ(SplitLineFields(std::string(1 << 20, ','), 6).size(), 6u);
}

TEST(ApplySettingsText, ReadsEachKeyByItsRule) {
    struct Case {
        std::string text;
        Settings expected;
        std::string name{};
    };
    auto with = [](auto change) {
        Settings s;
        change(s);
        return s;
    };
    Case cases[] = {
        {"se,0\n", with([](Settings& s) { s.se = 0; })},
        {"se,256\n", with([](Settings& s) { s.se = 0; })},  // only the low 8 bits are kept
        {"se,200\n", with([](Settings& s) { s.se = -56; })},
        {"se,99999999999\n", with([](Settings& s) { s.se = -1; })},  // saturates, then the low 8 bits
        {"se, 1\nviewcollision,1\nlog,-1\n", with([](Settings& s) { s.viewcollision = 1, s.log = -1; })},
        {" se,0\nSe,0\nse\n", Settings{}},  // key with a blank, other case, no value field
        {"jpgquality,0", with([](Settings& s) { s.jpgquality = 1; })},
        {"jpgquality,150", with([](Settings& s) { s.jpgquality = 100; })},
        {"jpgquality,77x", with([](Settings& s) { s.jpgquality = 77; })},
        {"logheight,-5", with([](Settings& s) { s.logheight = 0; })},
        {"logheight,0", with([](Settings& s) { s.logheight = 0; })},
        {"logformat,png", with([](Settings& s) { s.logformat = LogFormat::Png; })},
        {"logformat,png\r\nlogformat,PNG\r\n", Settings{}},  // the last line wins; only "png" is png
        {"logformat,png \n", Settings{}},
        {"name,X,extra\r\n", Settings{}, "X"},
        {"name\nname,\n", Settings{}, ""},
        {"name,A\nname,B", Settings{}, "B"},
        {"sstpport,9821\n", with([](Settings& s) { s.sstpport = 9821; })},
        {"sstpport,0\n", with([](Settings& s) { s.sstpport = 0; })},
    };
    for (const auto& c : cases) {
        settings = Settings{};
        std::string name;
        ApplySettingsText(c.text, name);
        EXPECT_EQ(settings.se, c.expected.se) << c.text;
        EXPECT_EQ(settings.viewcollision, c.expected.viewcollision) << c.text;
        EXPECT_EQ(settings.log, c.expected.log) << c.text;
        EXPECT_EQ(settings.logformat, c.expected.logformat) << c.text;
        EXPECT_EQ(settings.jpgquality, c.expected.jpgquality) << c.text;
        EXPECT_EQ(settings.logheight, c.expected.logheight) << c.text;
        EXPECT_EQ(settings.sstpport, c.expected.sstpport) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
    settings = Settings{};
}

TEST(FormatSettingsText, WritesTheSevenLinesWithSignedSwitches) {
    settings = Settings{};
    EXPECT_EQ(FormatSettingsText(""),
              "name,\r\nse,1\r\nviewcollision,0\r\nlog,0\r\nlogformat,jpg\r\njpgquality,50\r\nlogheight,768\r\n");
    std::string name;
    ApplySettingsText("se,200\nlogformat,png\njpgquality,150\nlogheight,-3\nlog,1\n", name);
    EXPECT_EQ(FormatSettingsText("さくら"),
              "name,さくら\r\nse,-56\r\nviewcollision,0\r\nlog,1\r\nlogformat,png\r\n"
              "jpgquality,100\r\nlogheight,0\r\n");
    // Lines the writer does not produce itself come back verbatim, in order, after its own.
    settings = Settings{};
    ApplySettingsText("x\nname,N\nsstpport,1\r\r\n\nlog,1,2\nextra,a,b", name);
    EXPECT_EQ(FormatSettingsText("N"),
              "name,N\r\nse,1\r\nviewcollision,0\r\nlog,1\r\nlogformat,jpg\r\n"
              "jpgquality,50\r\nlogheight,768\r\nx\r\nsstpport,1\r\r\n\r\nextra,a,b\r\n");
    settings = Settings{};
}

TEST(BootCounts, SkipsLinesWithAnEmptyFieldAndOrdersNamesByBytes) {
    std::map<std::string, int32_t> counts;
    ParseBootCounts(
        ",X\n3,\nx,Y\n3,Z,extra\r\n2,Z\n \nabc\n-4,neg\n\x82\xa0"
        "1,\x82\xa0\n1,a\n",
        counts);
    std::map<std::string, int32_t> expected = {{"Y", 0}, {"Z", 2}, {"neg", -4}, {"\x82\xa0", 0}, {"a", 1}};
    EXPECT_EQ(counts, expected);
    // Byte order: upper case, lower case, then two-byte names (lead bytes above 0x7F).
    EXPECT_EQ(FormatBootCounts(counts), "0,Y\r\n2,Z\r\n1,a\r\n-4,neg\r\n0,\x82\xa0\r\n");
}

TEST_F(ProgramFolderTest, MissingSettingsFileReportsE0000AndKeepsDefaults) {
    std::string name = "stale";
    EXPECT_FALSE(ReadSettings(name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(settings.jpgquality, 50);
    ASSERT_EQ(reportedErrors.size(), 1u);
    EXPECT_EQ(reportedErrors[0].caption, "エラー - 初期化");
    EXPECT_EQ(reportedErrors[0].message, "E0000:設定を復元できません。");
    EXPECT_EQ(TraceLines(), (Lines{"> 設定ファイルの読み取り", "> 設定ファイルをオープンできませんでした。"}));
}

TEST_F(ProgramFolderTest, SettingsRoundTripThroughTheFile) {
    WriteBytes(dir_ / "qbstatus.txt", "name,Alice\r\nse,1\r\nunknown,5\r\njpgquality,0\r\nsstpport,9821\r\n# note\r\n");
    std::string name;
    ASSERT_TRUE(ReadSettings(name));
    EXPECT_EQ(name, "Alice");
    EXPECT_EQ(TraceLines(), (Lines{"> 設定ファイルの読み取り", "> name:", "> Alice", "> se:", "> 1",
                                   "> jpgquality:", "> 0", "> sstpport:", "> 9821"}));
    EXPECT_EQ(settings.sstpport, 9821);
    settings.se = 0;  // switched off in the menu
    currentGhost.name = "Alice";
    WriteSettings();
    EXPECT_EQ(ReadBytes(dir_ / "qbstatus.txt"),
              "name,Alice\r\nse,0\r\nviewcollision,0\r\nlog,0\r\nlogformat,jpg\r\n"
              "jpgquality,1\r\nlogheight,768\r\nunknown,5\r\nsstpport,9821\r\n# note\r\n");
}

TEST_F(ProgramFolderTest, BootCountsRoundTripThroughTheFile) {
    ghostBootCounts["stale"] = 9;
    ReadBootCounts();
    EXPECT_TRUE(ghostBootCounts.empty());
    EXPECT_EQ(TraceLines(),
              (Lines{"> ゴーストブート回数記録ファイルの読み取り", "> ゴーストブート回数記録ファイルのオープン失敗"}));
    WriteBytes(dir_ / "qbboottimes.txt", "3,X\n1,Alice");
    ReadBootCounts();
    ++ghostBootCounts["new"];
    WriteBootCounts();
    EXPECT_EQ(ReadBytes(dir_ / "qbboottimes.txt"), "1,Alice\r\n3,X\r\n1,new\r\n");
}

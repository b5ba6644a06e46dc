// SSTP requests and answers, the "Sakura" block's layout, and ghosts whose files are
// written in UTF-8. The u8 literals are UTF-8 bytes; the plain ones are Shift_JIS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "frame/charset.h"
#include "frame/frame.h"
#include "frame/line_reader.h"
#include "frame/trace.h"
#include "ghosts/ghost_catalogue.h"
#include "ghosts/shell_catalogue.h"
#include "ghosts/surface_store.h"
#include "interop/fmo.h"
#include "interop/sstp.h"
#include "interop/sstp_answer.h"

namespace fs = std::filesystem;

extern std::vector<char> fmoTestBlock;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(ClassifySstpBytes, WaitsForTheEmptyLineAndStopsAt64Kilobytes) {
    EXPECT_EQ(ClassifySstpBytes(""), SstpReceived::Incomplete);
    EXPECT_EQ(ClassifySstpBytes("EXECUTE SSTP/1.0\r\nCommand: GetName\r\n"), SstpReceived::Incomplete);
    EXPECT_EQ(ClassifySstpBytes("EXECUTE SSTP/1.0\r\nCommand: GetName\r\n\r\n"), SstpReceived::Complete);
    std::string head = "SEND SSTP/1.1\r\nScript: ";
    std::string exact = head + std::string(kMaxSstpRequest - head.size() - 4, 'a') + "\r\n\r\n";
    EXPECT_EQ(ClassifySstpBytes(exact), SstpReceived::Complete);
    EXPECT_EQ(ClassifySstpBytes(exact.substr(0, exact.size() - 4) + "a"), SstpReceived::Incomplete);
    EXPECT_EQ(ClassifySstpBytes("a" + exact), SstpReceived::TooLarge);
    EXPECT_EQ(ClassifySstpBytes(std::string(kMaxSstpRequest + 1, 'x')), SstpReceived::TooLarge);
}

TEST(ParseSstpRequest, ReadsTheRequestLineAndHeaders) {
    SstpRequest request;
    ASSERT_TRUE(
        ParseSstpRequest("NOTIFY SSTP/1.1\r\nSender: tester\r\nEvent: OnTest\r\nReference0: a: b\r\n\r\n", request));
    EXPECT_EQ(request.method, SstpMethod::Notify);
    EXPECT_EQ(request.version, "1.1");
    EXPECT_FALSE(request.utf8);
    EXPECT_EQ(FindSstpHeader(request, "Event"), "OnTest");
    EXPECT_EQ(FindSstpHeader(request, "Reference0"), "a: b");
    EXPECT_EQ(FindSstpHeader(request, "Script"), "");

    // A request in UTF-8 is read as Shift_JIS text.
    const std::string utf8 = u8"SEND SSTP/1.4\r\nCharset: UTF-8\r\nScript: \\0こんにちは😀\\e\r\n\r\n";
    ASSERT_TRUE(ParseSstpRequest(utf8, request));
    EXPECT_EQ(request.method, SstpMethod::Send);
    EXPECT_TRUE(request.utf8);
    EXPECT_EQ(FindSstpHeader(request, "Script"), "\\0こんにちは" + std::string(kMissingCharacter) + "\\e");

    struct Case {
        const char* text;
        bool ok;
        SstpMethod method;
    } cases[] = {
        {"EXECUTE SSTP/1.0\r\nCommand: GetName\r\n\r\n", true, SstpMethod::Execute},
        {"GIVE SSTP/1.1\r\nDocument: x\r\n\r\n", true, SstpMethod::Other},
        {"SEND SSTP/1.1\r\n", true, SstpMethod::Send},  // cut after its first line
        {"SEND SSTP/1.1\r\n\r\nafter the headers, anything\r\n", true, SstpMethod::Send},
        {"send SSTP/1.1\r\n\r\n", false, SstpMethod::Other},
        {"SEND HTTP/1.1\r\n\r\n", false, SstpMethod::Other},
        {"SEND SSTP/2.0\r\n\r\n", false, SstpMethod::Other},
        {"SEND SSTP/1.\r\n\r\n", false, SstpMethod::Other},
        {"SEND  SSTP/1.1\r\n\r\n", false, SstpMethod::Other},
        {"SEND SSTP/1.1\r\nno colon here\r\n\r\n", false, SstpMethod::Send},
        {"\x01\x02garbage\xFF\r\n\r\n", false, SstpMethod::Other},
        {"", false, SstpMethod::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseSstpRequest(c.text, request), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(request.method, c.method) << c.text;
        }
    }
}

TEST(BuildSstpResponse, StatusLineCharsetAndData) {
    EXPECT_EQ(BuildSstpResponse(204, false), "SSTP/1.1 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(BuildSstpResponse(413, false), "SSTP/1.1 413 Request Entity Too Large\r\nCharset: Shift_JIS\r\n\r\n");
    EXPECT_EQ(BuildSstpResponse(200, false, {"テスト"}), "SSTP/1.1 200 OK\r\nCharset: Shift_JIS\r\n\r\nテスト\r\n");
    EXPECT_EQ(BuildSstpResponse(200, true, {"テスト"}), u8"SSTP/1.1 200 OK\r\nCharset: UTF-8\r\n\r\nテスト\r\n");
}

TEST(AnswerSstpRequest, ExecuteIsAnsweredByTheProgramAndOtherMethodsAreRefused) {
    currentGhost = GhostInfo{};
    currentGhost.name = "テストゴースト";
    struct Case {
        std::string request;
        std::string response;
    } cases[] = {
        {"EXECUTE SSTP/1.0\r\nCommand: GetName\r\n\r\n",
         "SSTP/1.1 200 OK\r\nCharset: Shift_JIS\r\n\r\nテストゴースト\r\n"},
        {"EXECUTE SSTP/1.1\r\nCharset: UTF-8\r\nCommand: GetName\r\n\r\n",
         u8"SSTP/1.1 200 OK\r\nCharset: UTF-8\r\n\r\nテストゴースト\r\n"},
        {"EXECUTE SSTP/1.0\r\nCommand: GetVersion\r\n\r\n",
         "SSTP/1.1 200 OK\r\nCharset: Shift_JIS\r\n\r\nQuibbet 0.1.0\r\n"},
        {"EXECUTE SSTP/1.0\r\nCommand: Quiet\r\n\r\n", "SSTP/1.1 501 Not Implemented\r\nCharset: Shift_JIS\r\n\r\n"},
        {"EXECUTE SSTP/1.0\r\n\r\n", "SSTP/1.1 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n"},
        {"GIVE SSTP/1.1\r\nCharset: UTF-8\r\n\r\n", "SSTP/1.1 501 Not Implemented\r\nCharset: UTF-8\r\n\r\n"},
        {"garbage\r\n\r\n", "SSTP/1.1 400 Bad Request\r\nCharset: Shift_JIS\r\n\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnswerSstpRequest(c.request), c.response) << c.request;
    currentGhost = GhostInfo{};
    EXPECT_EQ(AnswerSstpRequest("EXECUTE SSTP/1.0\r\nCommand: GetName\r\n\r\n"),
              "SSTP/1.1 204 No Content\r\nCharset: Shift_JIS\r\n\r\n");
}

TEST(FmoLayout, EntriesAreWrittenReplacedAndRemovedLeavingOthersIntact) {
    GhostInfo ghost;
    ghost.name = "テストゴースト";
    ghost.sakuraName = "テスト";
    ghost.keroName = "ケロ";
    ghost.dirName = "testghost";
    std::string id = MakeFmoId(0x2a5, 0x2b3132);
    EXPECT_EQ(id, "quibbet_fmo_hdr_000002a5002b3132");
    ASSERT_EQ(id.size(), 32u);
    std::string entry = FormatFmoEntry(id, GhostFmoValues(1234, ghost, "C:\\q\\"));
    EXPECT_EQ(entry.substr(0, 44), id + ".hwnd\x01"
                                        "1234\r\n");

    std::string other =
        "ssp_fmo_header_00000001_00000002.name\x01"
        "Emily\r\n";
    std::vector<char> block(kFmoSize, 'x');
    ASSERT_TRUE(WriteFmoData(block.data(), block.size(), ReplaceFmoEntry(other, id, entry)));
    EXPECT_EQ(block[0], '\x00');
    EXPECT_EQ(block[1], '\x00');
    EXPECT_EQ(block[2], '\x01');  // 0x00010000, little-endian
    EXPECT_EQ(block[3], '\x00');
    std::string data = ReadFmoData(block.data(), block.size());
    EXPECT_EQ(data, other + entry);

    FmoEntries entries = ParseFmoData(data);
    ASSERT_EQ(entries.size(), 2u);
    std::map<std::string, std::string> expected = {
        {"hwnd", "1234"},          {"name", "テスト"},     {"keroname", "ケロ"},
        {"sakura.surface", "0"},   {"kero.surface", "10"}, {"kerohwnd", "1234"},
        {"hwndlist", "1234,1234"}, {"path", "C:\\q\\"},    {"ghostpath", "C:\\q\\ghost\\testghost\\"},
    };
    EXPECT_EQ(entries[id], expected);
    EXPECT_EQ(entries["ssp_fmo_header_00000001_00000002"]["name"], "Emily");

    // A new ghost replaces this run's lines; removing them leaves the other host's.
    ghost.sakuraName.clear();
    std::string changed = ReplaceFmoEntry(data, id, FormatFmoEntry(id, GhostFmoValues(1234, ghost, "C:\\q\\")));
    EXPECT_EQ(ParseFmoData(changed)[id]["name"], "テストゴースト");
    EXPECT_EQ(ReplaceFmoEntry(changed, id, ""), other);
    // A cut last line of another host does not swallow ours.
    EXPECT_EQ(ReplaceFmoEntry("abc.name\x01x", id, entry), "abc.name\x01x\r\n" + entry);
}

TEST(FmoLayout, ValuesCannotBreakTheLinesAndFullBlocksKeepWhatTheyHold) {
    std::string entry = FormatFmoEntry("id", {{"name", std::string("a\r\nid.hwnd\x01"
                                                                   "9\0z",
                                                                   14)}});
    EXPECT_EQ(entry, std::string("id.name\x01"
                                 "a  id.hwnd 9 z\r\n"));
    std::string full = std::string(kFmoSize - 5 - 12, 'o') + "\r\n";  // room for 10 more bytes
    EXPECT_TRUE(ReplaceFmoEntry(full, "id",
                                "id.a\x01"
                                "1234\r\n") == full);  // one byte too many
    EXPECT_TRUE(ReplaceFmoEntry(full, "id",
                                "id.a\x01"
                                "123\r\n") == full +
                                                  "id.a\x01"
                                                  "123\r\n");
    std::vector<char> block(16);
    EXPECT_FALSE(WriteFmoData(block.data(), block.size(), std::string(12, 'a')));
    EXPECT_TRUE(WriteFmoData(block.data(), block.size(), std::string(11, 'a')));
    EXPECT_EQ(ReadFmoData(block.data(), block.size()), std::string(11, 'a'));
    // A block without its zero byte is read to its end.
    std::fill(block.begin() + 4, block.end(), 'b');
    EXPECT_EQ(ReadFmoData(block.data(), block.size()), std::string(12, 'b'));
    EXPECT_EQ(ParseFmoData("noseparator\r\n.name\x01x\r\nid.\x01y\r\nid.k\x01v"), (FmoEntries{{"id", {{"k", "v"}}}}));
}

namespace {

// A program folder of its own holding one ghost whose files are written in UTF-8.
class Utf8GhostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qb_utf8_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        programFolder = dir_.string() + "/";
        traceLogPath = programFolder + "T_Log.txt";
        ghostList.clear();
        shellList.clear();
        currentGhost = GhostInfo{};
        WriteBytes(dir_ / "ghost/u8/ghost/master/descript.txt",
                   u8"charset,UTF-8\r\nname,ユーティーエフ😀\r\nsakura.name,はな\r\nkero.name,ソラ\r\n"
                   u8"craftman,作者\r\nshiori,test.dll\r\n");
        WriteBytes(dir_ / "ghost/u8/shell/master/descript.txt", u8"\uFEFFname,標準\r\ncraftmanw,絵師\r\n");
    }
    void TearDown() override {
        traceLogPath.clear();
        programFolder.clear();
        currentGhost = GhostInfo{};
        currentShellDir.clear();
        fs::remove_all(dir_);
    }
    std::string TraceText() const { return ReadBytes(dir_ / "T_Log.txt"); }
    fs::path dir_;
};

}  // namespace

TEST_F(Utf8GhostTest, NamesAreReadAsShiftJisOnce) {
    ListInstalledGhosts();
    ASSERT_EQ(ghostList.size(), 1u);
    const GhostInfo& ghost = ghostList[0];
    EXPECT_EQ(ghost.name, "ユーティーエフ" + std::string(kMissingCharacter));
    EXPECT_EQ(ghost.sakuraName, "はな");
    EXPECT_EQ(ghost.keroName, "ソラ");
    EXPECT_EQ(ghost.craftman, "作者");
    EXPECT_NE(TraceText().find("> name:\r\n> ユーティーエフ"), std::string::npos);

    currentGhost = ghost;
    ListShells();
    ASSERT_EQ(shellList.size(), 1u);
    EXPECT_EQ(shellList[0].name, "標準");
    EXPECT_EQ(shellList[0].craftman, "絵師");
}

TEST_F(Utf8GhostTest, DeclaredUtf8ThatIsNotIsReadAsShiftJisAndTraced) {
    WriteBytes(dir_ / "ghost/u8/ghost/master/descript.txt", "charset,UTF-8\r\nname,テスト\r\nshiori,a.dll\r\n");
    std::string path = programFolder + "ghost\\u8\\ghost\\master\\descript.txt";
    ListInstalledGhosts();
    ASSERT_EQ(ghostList.size(), 1u);
    EXPECT_EQ(ghostList[0].name, "テスト");
    EXPECT_NE(TraceText().find("> UTF-8として読めないためShift_JISとして読み取ります:" + path + "\r\n"),
              std::string::npos);
}

TEST_F(Utf8GhostTest, AUtf8ProfileIsWrittenBackAsItWasReadWhileItsShellStays) {
    currentGhost.dirName = "u8";
    std::string profile = u8"charset,UTF-8\nlastshell,冬😀\n";
    WriteBytes(dir_ / "ghost/u8/qbprofile.txt", profile);
    ReadGhostProfile();
    EXPECT_EQ(currentShellDir, "冬" + std::string(kMissingCharacter));
    SaveGhostProfile();  // a shell the program cannot name must not be forgotten
    EXPECT_EQ(ReadBytes(dir_ / "ghost/u8/qbprofile.txt"), profile);
    ReadGhostProfile();
    currentShellDir = "master";  // the user chose another shell
    SaveGhostProfile();
    EXPECT_EQ(ReadBytes(dir_ / "ghost/u8/qbprofile.txt"), "lastshell,master\r\n");
}

TEST_F(Utf8GhostTest, TheRunningGhostIsPublishedAndRemovedAgain) {
    mainWindowNumber = 4660;
    currentGhost.name = "ゴースト";
    currentGhost.sakuraName = "はな";
    currentGhost.dirName = "u8";
    PublishGhostEntry();
    FmoEntries entries = ParseFmoData(ReadFmoData(fmoTestBlock.data(), fmoTestBlock.size()));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->second["hwnd"], "4660");
    EXPECT_EQ(entries.begin()->second["name"], "はな");
    EXPECT_EQ(entries.begin()->second["ghostpath"], programFolder + "ghost\\u8\\");
    PublishGhostEntry();  // again: still one entry
    EXPECT_EQ(ParseFmoData(ReadFmoData(fmoTestBlock.data(), fmoTestBlock.size())).size(), 1u);
    RemoveGhostEntry();
    EXPECT_EQ(ReadFmoData(fmoTestBlock.data(), fmoTestBlock.size()), "");
    mainWindowNumber = 0;
}

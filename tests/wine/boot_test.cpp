// The first ghost's boot and the program's end, on the real quibbet.exe with the
// scriptable test module.
#include <gtest/gtest.h>

#include <functional>

#include "harness.h"

using namespace harness;

namespace {

const std::string kHead = "Sender: QUIBBET\r\nCharset: Shift_JIS\r\nSecurityLevel: local\r\n";

std::string Folder(const ProgramFolder& folder) {
    return Narrow(folder.path().wstring()) + "\\";
}

// The boot notice appears and timer 2 closes it again.
void WaitForNoticeClosed() {
    HWND notice = nullptr;
    WaitUntil([&] { return (notice = FindWindowW(L"#32770", L"QUIBBET/quibbetmsg")) != nullptr; });
    WaitUntil([&] { return !IsWindow(notice); });
}

// Starts, waits for the boot to finish, closes, and returns the exit code.
long BootAndClose(const ProgramFolder& folder, HWND* windowOut = nullptr) {
    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    if (!window)
        return -1;
    if (windowOut)
        *windowOut = window;
    WaitUntil([&] { return FindLine(folder.TraceLines(), "> LoadGhost終了") >= 0; });
    WaitForNoticeClosed();
    PostMessageW(window, WM_CLOSE, 0, 0);
    return quibbet.WaitExit();
}

}  // namespace

TEST(Boot, Shiori3ModuleIsIntroducedAndStateIsSavedAtExit) {
    ProgramFolder folder;
    InstallTestGhost(folder, kVersion3);
    folder.Write("qbboottimes.txt", "4,Other\r\n");
    HWND window = nullptr;
    ASSERT_EQ(BootAndClose(folder, &window), 0);

    auto lines = folder.TraceLines();
    long paint = FindLine(lines, "> OnPaintにおける最初の初期化タイミング");
    long notice = FindLine(lines, "> 起動中メッセージ展開");
    ASSERT_GE(paint, 0);
    EXPECT_GT(notice, paint);
    long previous = notice;
    for (int stage = 1; stage <= 12; ++stage) {
        long at = FindLine(lines, "> LoadGhost ステージ" + std::to_string(stage));
        EXPECT_GT(at, previous) << stage;
        previous = at;
    }
    EXPECT_EQ(FindLine(lines, "> LoadGhost終了"), previous + 1);
    EXPECT_EQ(lines.back(), "> 終了。");

    std::string number = std::to_string(static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
    std::vector<std::string> expected = {
        "[load]" + Folder(folder) + "ghost\\testghost\\ghost\\master\\",
        "[request]NOTIFY SHIORI/3.0\r\n" + kHead + "ID: version\r\n\r\n",
        "[request]NOTIFY SHIORI/3.0\r\n" + kHead + "ID: OnInitialize\r\n\r\n",
        "[request]NOTIFY SHIORI/3.0\r\n" + kHead + "ID: hwnd\r\nReference0: " + number + "\x01" + number +
            "\x01\r\nReference1: 0\x08\x01\r\n\r\n",
        "[unload]",
    };
    EXPECT_EQ(ModuleLog(folder), expected);

    EXPECT_EQ(folder.Read("qbboottimes.txt"), "4,Other\r\n1,テストゴースト\r\n");
    std::string nameLine = std::string("name,") + kTestGhostName + "\r\n";
    EXPECT_EQ(folder.Read("qbstatus.txt").substr(0, nameLine.size()), nameLine);
    EXPECT_EQ(folder.Read("ghost/testghost/qbprofile.txt"), "lastshell,master\r\n");

    // A second run counts the second boot.
    ASSERT_EQ(BootAndClose(folder), 0);
    EXPECT_EQ(folder.Read("qbboottimes.txt"), "4,Other\r\n2,テストゴースト\r\n");
}

TEST(Boot, VersionAnswerChoosesTheProtocol) {
    struct Case {
        const char* answers;
        std::vector<std::string> ids;
    } cases[] = {
        {"@@ version\nSHIORI/2.6 200 OK\n", {"version", "OwnerGhostName"}},
        {"@@ version\n", {"version", "OnInitialize", "hwnd"}},  // an empty answer counts as 3.0
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        InstallTestGhost(folder, c.answers);
        ASSERT_EQ(BootAndClose(folder), 0);
        std::vector<std::string> ids;
        for (const std::string& record : ModuleLog(folder)) {
            if (record.compare(0, 9, "[request]") != 0)
                continue;
            size_t id = record.find("ID: ");
            ids.push_back(id == std::string::npos ? record.substr(16, 14)
                                                  : record.substr(id + 4, record.find("\r\n", id) - id - 4));
        }
        EXPECT_EQ(ids, c.ids) << c.answers;
    }
    ProgramFolder folder;
    InstallTestGhost(folder, "@@ version\nSHIORI/2.0 200 OK\n");
    ASSERT_EQ(BootAndClose(folder), 0);
    auto log = ModuleLog(folder);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[2], "[request]NOTIFY OwnerGhostName SHIORI/2.3\r\n" + kHead + "Ghost: テストゴースト\r\n\r\n");
}

TEST(Boot, TheNoticeWindowIsStartedAndClosedByTheTimer) {
    ProgramFolder folder;
    InstallTestGhost(folder, kVersion3);
    HWND window = nullptr;
    Process quibbet = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    NoticeInfo shown = WaitForNotice();
    ASSERT_NE(shown.window, nullptr);
    EXPECT_EQ(shown.text, Wide("Quibbet 起動中です...\r\n\r\nテストゴースト / Tester"));
    HWND notice = shown.window;
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }, std::chrono::seconds(5)));
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(quibbet.WaitExit(), 0);
}

TEST(Boot, EachFailureShowsItsBoxesAndEndsTheProgram) {
    struct Case {
        const char* what;
        std::function<void(const ProgramFolder&)> prepare;
        std::vector<std::pair<std::string, std::string>> boxes;  // caption, start of the text
    };
    const std::string ghostCaption = std::string("エラー - ") + kTestGhostName;
    std::vector<Case> cases = {
        {"no settings file",
         [](const ProgramFolder& f) {
             InstallTestGhost(f, kVersion3, L"test_shiori.dll", false);
             fs::remove(f / "qbstatus.txt");  // the built folder comes with one
         },
         {{"エラー - 初期化", "E0000:設定を復元できません。"}}},
        {"no ghost named",
         [](const ProgramFolder& f) {
             InstallTestGhost(f, kVersion3);
             f.Write("qbstatus.txt", "name,\r\n");
         },
         {{"エラー - 初期化", "E0001:初期ゴーストを起動できませんでした。"}}},
        {"ghost not installed",
         [](const ProgramFolder& f) {
             InstallTestGhost(f, kVersion3);
             f.Write("qbstatus.txt", "name,いない\r\n");
         },
         {{"エラー - いない", "E0003:初期ゴーストを起動できませんでした。(1)"}}},
        {"module missing",
         [](const ProgramFolder& f) {
             fs::remove(InstallTestGhost(f, kVersion3) / "ghost" / "master" / "test_shiori.dll");
         },
         {{ghostCaption, "E0030:SHIORI DLLが見つかりません。\r\n"},
          {ghostCaption, "E0002:初期ゴーストを起動できませんでした。(0)"}}},
        {"module not a library",
         [](const ProgramFolder& f) {
             InstallTestGhost(f, kVersion3);
             f.Write("ghost/testghost/ghost/master/test_shiori.dll", "MZ? no");
         },
         {{ghostCaption, "E0031:SHIORI DLLのロードに失敗しました(0)。\r\n"}, {ghostCaption, "E0002:"}}},
        {"module without load",
         [](const ProgramFolder& f) { InstallTestGhost(f, kVersion3, L"test_shiori_noload.dll"); },
         {{ghostCaption, "E0032:SHIORI DLLのロードに失敗しました(1)。\r\n"}, {ghostCaption, "E0002:"}}},
        {"shell without surfaces",
         [](const ProgramFolder& f) {
             fs::path shell = InstallTestGhost(f, kVersion3) / "shell" / "master";
             fs::remove(shell / "surface0.png");
             fs::remove(shell / "surface10.png");
         },
         {{ghostCaption, "E0029:シェル読み込みに失敗しました。"}, {ghostCaption, "E0002:"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder folder;
        c.prepare(folder);
        std::string settingsBefore = folder.Read("qbstatus.txt");
        HWND window = nullptr;
        Process quibbet = StartQuibbet(folder, L"600", &window);
        ASSERT_NE(window, nullptr);
        for (const auto& expected : c.boxes) {
            // Timer 2 starts once the boot has failed, and closes the notice while the last
            // box is open.
            if (&expected == &c.boxes.back() && c.boxes.size() > 1)
                WaitForNoticeClosed();
            MessageBoxInfo box = WaitForMessageBox(quibbet.id());
            ASSERT_NE(box.window, nullptr) << expected.second;
            EXPECT_EQ(box.caption, Wide(expected.first));
            std::wstring start = Wide(expected.second);
            EXPECT_EQ(box.text.substr(0, start.size()), start);
            if (expected.second.compare(0, 5, "E0030") == 0) {  // the full module path follows
                fs::path module = folder / "ghost" / "testghost" / "ghost" / "master" / "test_shiori.dll";
                EXPECT_EQ(box.text, start + module.wstring());
            }
            DismissMessageBox(box);
            WaitUntil([&] { return !IsWindow(box.window); }, std::chrono::seconds(5));
        }
        EXPECT_EQ(quibbet.WaitExit(), 0);  // the program closes itself
        EXPECT_EQ(folder.TraceLines().back(), "> 終了。");
        // The ghost the user had chosen is still chosen for the next start.
        std::string settings = folder.Read("qbstatus.txt");
        std::string chosen = settingsBefore.substr(0, settingsBefore.find("\r\n") + 2);
        if (!settingsBefore.empty())
            EXPECT_EQ(settings.substr(0, chosen.size()), chosen);
        else
            EXPECT_EQ(settings.substr(0, 7), "name,\r\n");
    }
}

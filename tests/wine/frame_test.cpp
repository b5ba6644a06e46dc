// The program frame end to end: the real quibbet.exe in a temporary program folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "harness.h"

using namespace harness;

namespace {

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Whether `expected` appears in `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < expected.size() && line == expected[next])
            ++next;
    return next == expected.size();
}

const std::vector<std::string> kStartLines = {
    "----------------------------------------",
    "> ウィンドウサイズの設定完了",
    "> 各種変数初期化完了",
    "> 主ログファイル名構築完了",
    "> 効果音ロード完了",
    "> 背景ロード完了",
};

}  // namespace

TEST(Frame, SecondStartIsRefusedAndTheFirstRunsOn) {
    ProgramFolder folder;
    InstallTestGhost(folder);
    HWND window = nullptr;
    Process first = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    // Let the first finish its boot, so only the second writes to the log meanwhile.
    ASSERT_TRUE(WaitUntil([&] { return FindLine(folder.TraceLines(), "> LoadGhost終了") >= 0; }));

    Process second(folder / "quibbet.exe", L"600");
    EXPECT_EQ(second.WaitExit(), 0);
    EXPECT_TRUE(IsWindow(window));

    auto lines = folder.TraceLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2], "----------------------------------------");
    EXPECT_EQ(lines.back(), "> Quibbetはすでに起動しています。二重起動はできません。");

    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitExit(), 0);
}

TEST(Frame, WindowSizeComesFromTheCommandLineOrTheScreen) {
    // The test screen is 1024 x 768 and its taskbar has no height.
    struct Case {
        const wchar_t* arguments;
        RECT expected;
    } cases[] = {
        {L"600", {287, 84, 287 + 450, 84 + 600}},
        {L"", {236, 16, 236 + 552, 16 + 736}},
        {L"701x", {(1024 - 525) >> 1, (768 - 701) >> 1, ((1024 - 525) >> 1) + 525, ((768 - 701) >> 1) + 701}},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        InstallTestGhost(folder);
        HWND window = nullptr;
        Process program = StartQuibbet(folder, c.arguments, &window);
        ASSERT_NE(window, nullptr);
        RECT r = WindowRect(window);
        EXPECT_EQ(r.left, c.expected.left) << c.arguments;
        EXPECT_EQ(r.top, c.expected.top) << c.arguments;
        EXPECT_EQ(r.right, c.expected.right) << c.arguments;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.arguments;
        LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ(style & WS_CAPTION, WS_BORDER);  // a border but no caption bar
        EXPECT_TRUE(style & WS_POPUP);
        EXPECT_TRUE(style & WS_MINIMIZEBOX);
        SendMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(), 0);
    }
}

TEST(Frame, StartAndCloseAreTracedInOrder) {
    ProgramFolder folder;
    InstallTestGhost(folder);
    HWND window = nullptr;
    Process program = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(), 0);

    auto lines = folder.TraceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "");
    EXPECT_TRUE(InOrder(lines, kStartLines));
    EXPECT_EQ(lines.back(), "> 終了。");
}

namespace {
std::map<HWND, int> closeMessages;
WNDPROC originalDialogProc = nullptr;

LRESULT CALLBACK CountClose(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        ++closeMessages[window];
        DestroyWindow(window);
        return 0;
    }
    return CallWindowProcW(originalDialogProc, window, message, wParam, lParam);
}
}  // namespace

TEST(Frame, ShutdownClosesTheCompanionWindows) {
    const wchar_t* titles[] = {L"QUIBBET/quibbetmsg", L"QUIBBET/communicate", L"QUIBBET/input", L"QUIBBET/script"};
    std::vector<HWND> companions;
    for (const wchar_t* title : titles) {
        HWND w = CreateWindowExW(0, L"#32770", title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        originalDialogProc =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountClose)));
        companions.push_back(w);
    }
    // Another class with the same title is not a companion.
    HWND other =
        CreateWindowExW(0, L"STATIC", L"QUIBBET/script", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    ProgramFolder folder;
    InstallTestGhost(folder);
    // Without its own boot notice, the program can only find the windows made here.
    fs::remove(folder / "qbsys" / "quibbetmsg.exe");
    HWND window = nullptr;
    Process program = StartQuibbet(folder, L"600", &window);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(), 0);  // pumps our messages, so the close messages arrive

    for (HWND w : companions)
        EXPECT_EQ(closeMessages[w], 1);
    EXPECT_TRUE(IsWindow(other));
    DestroyWindow(other);
}

TEST(Frame, MissingSoundsAndBackgroundsChangeNothingElse) {
    std::vector<std::string> withData, without;
    for (bool remove : {false, true}) {
        ProgramFolder folder;
        InstallTestGhost(folder);
        if (remove) {
            fs::remove_all(folder / "qbdata");
            // A background that is not a picture fails the load quietly as well.
            folder.Write("qbdata/bg/happy.png", "not a picture");
        }
        HWND window = nullptr;
        Process program = StartQuibbet(folder, L"600", &window);
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(), 0);
        EXPECT_EQ(FindProcessWindow(program.id(), L"#32770", nullptr), nullptr);
        // Paths differ between the two folders; the rest must not.
        std::string path = Narrow(folder.path().wstring());
        std::vector<std::string> lines = folder.TraceLines();
        for (std::string& line : lines)
            if (line.find(path) != std::string::npos)
                line.replace(line.find(path), path.size(), "<folder>");
        (remove ? without : withData) = lines;
    }
    EXPECT_EQ(withData, without);
}

// Run under a non-Japanese locale too: a program folder whose name holds Japanese (with a
// 0x5C trail byte) must still get its trace log and show its error box in Japanese,
// whatever the system code page is. Without a settings file the boot stops at E0000.
TEST(FrameAnyLocale, JapaneseProgramFolderWorks) {
    ProgramFolder base;
    fs::path japanese = base.path() / Wide("表示クイベット");
    fs::create_directories(japanese);
    fs::copy_file(base / "quibbet.exe", japanese / "quibbet.exe");
    Process program(japanese / "quibbet.exe", L"600");
    HWND window = WaitForWindow(program.id(), L"QuibbetClass", L"Quibbet");
    ASSERT_NE(window, nullptr);
    MessageBoxInfo box = WaitForMessageBox(program.id());
    ASSERT_NE(box.window, nullptr);
    EXPECT_EQ(box.caption, Wide("エラー - 初期化"));
    EXPECT_EQ(box.text, Wide("E0000:設定を復元できません。"));
    DismissMessageBox(box);
    EXPECT_EQ(program.WaitExit(), 0);
    std::ifstream in(japanese / "T_Log.txt", std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("> 設定ファイルをオープンできませんでした。\r\n"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 10), "> 終了。\r\n");
}

// The error box and the notice window, called the way the program calls them.
#include <gtest/gtest.h>

#include <thread>

#include "frame/errors.h"
#include "frame/frame.h"
#include "harness.h"
#include "platform/wide_win.h"

using namespace harness;

TEST(ErrorReportAnyLocale, WarningBoxWithCaptionAndCodedText) {
    struct Case {
        std::string where, message;
    } cases[] = {
        {"", "E0029:シェル読み込みに失敗しました。"},  // no ghost has run yet: nothing after the dash
        {"初期化", "E0001:初期ゴーストを起動できませんでした。"},
        {"表示", "E0030:SHIORI DLLが見つかりません。\r\nC:\\ghost\\表\\shiori.dll"},
    };
    for (const Case& c : cases) {
        std::thread reporter([&] { ReportError(c.where, c.message); });
        MessageBoxInfo box = WaitForMessageBox(GetCurrentProcessId());
        ASSERT_NE(box.window, nullptr);
        EXPECT_EQ(box.caption, Wide("エラー - " + c.where));
        EXPECT_EQ(box.text, Wide(c.message));
        DismissMessageBox(box);
        reporter.join();  // returns once the box is dismissed
    }
}

TEST(NoticeWindow, StartsTheMessageProgramWithTheTextAsItIs) {
    ProgramFolder folder;
    if (!fs::exists(folder / "qbsys" / "quibbetmsg.exe"))
        GTEST_SKIP() << "no message window program in the build";
    programFolder = FromWide(folder.path().wstring()) + "\\";
    ShowMessageWindow("Quibbet 起動中です...\\n\\nサンプル / 作者");
    HWND notice = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notice = FindWindowW(L"#32770", L"QUIBBET/quibbetmsg")) != nullptr; }));
    DWORD processId = 0;
    GetWindowThreadProcessId(notice, &processId);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    ASSERT_NE(process, nullptr);
    SendMessageW(notice, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }));
    // Its file can be removed only once the process has ended, which is after the window.
    EXPECT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    CloseHandle(process);

    // A missing program is not reported.
    fs::remove(folder / "qbsys" / "quibbetmsg.exe");
    ShowMessageWindow("x");
    EXPECT_EQ(FindProcessWindow(GetCurrentProcessId(), L"#32770", nullptr), nullptr);
}

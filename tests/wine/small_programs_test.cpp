// The small programs beside the main one, end to end: the message window, the
// extraction-dialog closer and the three companion boxes, as the main program and the
// user meet them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

fs::path SmallProgram(const char* name) {
    return BuiltProgramDir() / "qbsys" / name;
}

// A dialog of the process once it is on screen: the dialog manager shows it only after
// its controls exist and its initialisation has run.
HWND WaitForDialog(DWORD processId, const wchar_t* title) {
    HWND dialog = WaitForWindow(processId, L"#32770", title);
    return dialog && WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }) ? dialog : nullptr;
}

std::wstring DialogItemText(HWND dialog, int id) {
    wchar_t text[2048] = L"";
    GetDlgItemTextW(dialog, id, text, 2048);
    return text;
}

// A modeless dialog (class #32770) of this process that ends on the close message, the
// way the archive library's own dialogs do.
INT_PTR CALLBACK ClosingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_CLOSE || (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) {
        DestroyWindow(dialog);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

struct WindowCloser {
    void operator()(HWND window) const {
        if (IsWindow(window))
            DestroyWindow(window);
    }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser>;

OwnedWindow CreateTestDialog(const wchar_t* title) {
    // DLGTEMPLATE, then no menu, the default class and the title, all WORD-aligned.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* dlg = reinterpret_cast<DLGTEMPLATE*>(words.data());
    dlg->style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    dlg->cx = 120;
    dlg->cy = 40;
    words.push_back(0);
    words.push_back(0);
    for (const wchar_t* c = title; *c; ++c)
        words.push_back(static_cast<WORD>(*c));
    words.push_back(0);
    words.push_back(0);  // padding
    return OwnedWindow(CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<DLGTEMPLATE*>(words.data()), nullptr, ClosingDialogProc, 0));
}

// A plain window: the default procedure destroys it on the close message, so a wrong
// close shows.
OwnedWindow CreatePlainWindow(const wchar_t* className, const wchar_t* title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
    return OwnedWindow(CreateWindowExW(0, className, title, WS_POPUP | WS_VISIBLE, 300, 300, 100, 50, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
}

// Stands in for the main window: same class and title, and keeps every copy-data
// message it receives, byte for byte.
std::vector<std::string> receivedMessages;

LRESULT CALLBACK FakeMainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        receivedMessages.emplace_back(static_cast<const char*>(data->lpData), data->cbData);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

OwnedWindow CreateFakeMainWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = FakeMainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuibbetClass";
    RegisterClassW(&wc);
    receivedMessages.clear();
    return OwnedWindow(CreateWindowExW(0, L"QuibbetClass", L"Quibbet", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr));
}

}  // namespace

TEST(MessageWindow, ShowsTheNoticeWithLineBreaksAtTheTopLeftUntilClosed) {
    // The boot notice as the main program passes it: backslash-n, not real line breaks.
    Process program(SmallProgram("quibbetmsg.exe"), L"Quibbet 起動中です...\\n\\nゴースト表n / 作者");
    HWND window = WaitForDialog(program.id(), L"QUIBBET/quibbetmsg");
    ASSERT_NE(window, nullptr);
    // "表" ends in the byte of a backslash; followed by "n" it is still text.
    EXPECT_EQ(DialogItemText(window, 1001), L"Quibbet 起動中です...\r\n\r\nゴースト表n / 作者");
    RECT r{};
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, WS_BORDER);  // a thin border, no caption
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), WS_EX_TOOLWINDOW);

    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(std::chrono::seconds(10)), 0);
}

TEST(ExtractionDialogCloser, ClosesOnlyTheLibraryDialogsForTenSeconds) {
    OwnedWindow library = CreateTestDialog(L"UNZIP32.DLL test");
    OwnedWindow lowerCase = CreateTestDialog(L"unzip32.dll");
    OwnedWindow otherClass = CreatePlainWindow(L"QbNotADialog", L"UNZIP32.DLL");
    ASSERT_TRUE(library && lowerCase && otherClass);

    const auto start = std::chrono::steady_clock::now();
    Process closer(SmallProgram("hushzip.exe"), L"");
    ASSERT_TRUE(closer.started());
    HWND own = WaitForDialog(closer.id(), L"QUIBBET/hushzip");
    ASSERT_NE(own, nullptr);
    // Its own window hides above the screen and stays off the taskbar.
    RECT r{};
    GetWindowRect(own, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, -32);
    EXPECT_EQ(r.right - r.left, 256);
    EXPECT_EQ(r.bottom - r.top, 32);
    EXPECT_EQ(GetWindowLongPtrW(own, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), WS_EX_TOOLWINDOW);

    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(library.get()); }, std::chrono::seconds(2)));
    // A dialog the library shows while the closer runs goes the same way.
    OwnedWindow later = CreateTestDialog(L"UNZIP32.DLL");
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(later.get()); }, std::chrono::seconds(2)));

    EXPECT_EQ(closer.WaitExit(std::chrono::seconds(15)), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(9500));
    EXPECT_LE(elapsed, std::chrono::milliseconds(13000));
    EXPECT_TRUE(IsWindow(lowerCase.get()));
    EXPECT_TRUE(IsWindow(otherClass.get()));
}

// The box texts are converted with code page 932 explicitly, so this also runs on a
// non-Japanese system.
TEST(CompanionBoxes, DeliverTheirExactShiftJisBytesAnyLocale) {
    OwnedWindow fakeMain = CreateFakeMainWindow();
    ASSERT_TRUE(fakeMain);
    struct Case {
        const char* exe;
        const wchar_t* arguments;
        const wchar_t* title;
        const wchar_t* typed;
        std::string expected;
        bool closesAfterSending;
    } cases[] = {
        {"script.exe", L"", L"QUIBBET/script", L"\\0こんにちは、表示です。\r\n\\e",
         std::string("__ScRiPt__BoX__\x01") + "\\0こんにちは、表示です。\r\n\\e", false},
        {"communicate.exe", L"", L"QUIBBET/communicate", L"ソフトｶﾅ",
         std::string("__CoMmUnIcAtE__bOx__\x01") + "ソフトｶﾅ", true},
        {"input.exe", L"OnTestInput", L"QUIBBET/input", L"答え", std::string("OnTestInput\x01") + "答え", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        receivedMessages.clear();
        Process box(SmallProgram(c.exe), c.arguments);
        HWND dialog = WaitForDialog(box.id(), c.title);
        ASSERT_NE(dialog, nullptr);
        HWND field = GetDlgItem(dialog, 1001);
        ASSERT_NE(field, nullptr);

        // An empty text is not sent.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(receivedMessages.empty());
        ASSERT_TRUE(IsWindow(dialog));

        SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
        // Sent, not posted: the box's copy-data message reaches this thread before the
        // click returns.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ASSERT_EQ(receivedMessages.size(), 1u);
        EXPECT_EQ(receivedMessages[0], c.expected);

        if (!c.closesAfterSending) {
            EXPECT_TRUE(IsWindow(dialog));
            SendMessageW(dialog, WM_CLOSE, 0, 0);
        }
        EXPECT_EQ(box.WaitExit(std::chrono::seconds(10)), 0);
    }
}

TEST(CompanionBoxes, ShowANoticeWhenTheMainWindowIsNotRunning) {
    if (FindWindowW(L"QuibbetClass", L"Quibbet"))
        GTEST_SKIP() << "a main window is running";
    Process box(SmallProgram("communicate.exe"), L"");
    HWND dialog = WaitForDialog(box.id(), L"QUIBBET/communicate");
    ASSERT_NE(dialog, nullptr);
    SendMessageW(GetDlgItem(dialog, 1001), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"こんにちは"));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    MessageBoxInfo notice = WaitForMessageBox(box.id());
    ASSERT_NE(notice.window, nullptr);
    EXPECT_EQ(notice.text, L"Quibbetが起動していません。");
    EXPECT_EQ(notice.caption, L"QUIBBET/communicate");
    DismissMessageBox(notice);
    // The box stays, so the text is not lost; the close message ends it.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice.window); }));
    EXPECT_TRUE(IsWindow(dialog));
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(box.WaitExit(std::chrono::seconds(10)), 0);
}

#include "frame/app_win.h"

#include <shellapi.h>

#include <ctime>

#include "comic/page_plan.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/system_clock.h"
#include "frame/text.h"
#include "frame/timers.h"
#include "frame/trace.h"
#include "ghosts/ghost_catalogue.h"
#include "interop/sstp_listener.h"
#include "platform/scoped_win.h"
#include "platform/wide_win.h"
#include "resources/resource.h"
#include "shiori/events.h"
#include "shiori/module_host.h"
#include "shiori/shiori.h"
#include "window/page_image.h"
#include "window/page_image_win.h"
#include "window/paint_win.h"
#include "window/pointer_state.h"

HINSTANCE instanceHandle = nullptr;
HWND mainWindow = nullptr;

namespace {

const wchar_t kClassName[] = L"QuibbetClass";
const wchar_t kWindowTitle[] = L"Quibbet";

std::string ModuleFileName() {
    wchar_t path[1024];
    DWORD n = GetModuleFileNameW(nullptr, path, 1024);
    return FromWide(std::wstring(path, n));
}

int32_t TaskbarHeight(const Rect& screen) {
    // Without a taskbar window the height is taken as 0.
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!taskbar)
        return 0;
    RECT r{};
    GetWindowRect(taskbar, &r);
    int32_t height = r.bottom - r.top;
    // A taskbar as tall as the screen stands at a side and takes no height.
    return height == screen.bottom - screen.top ? 0 : height;
}

void ResetSharedState() {
    frameControlState = FrameControlState{};
    mouseButtonState = 0;
    pressX = pressY = 0;
    settings = Settings{};
    startTick = TickCountNow();
    ResetTimerState(MinuteText(LocalTimeNow()));
    shioriVersion3 = true;
    closePending = false;
    ResetPaintState();
    pressedLinkId.clear();
    pageHitAreas.clear();
    logImageCount = 0;
}

void CloseCompanionWindows() {
    for (const wchar_t* title : {L"QUIBBET/quibbetmsg", L"QUIBBET/communicate", L"QUIBBET/input", L"QUIBBET/script"}) {
        HWND window = FindWindowW(L"#32770", title);
        if (window)
            SendMessageW(window, WM_CLOSE, 0, 0);
    }
}

bool RegisterWindowClass() {
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instanceHandle;
    wc.hIcon = LoadIconW(instanceHandle, L"IDI_QUIBBET");
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassW(&wc) != 0;
}

}  // namespace

bool Initialise(const std::string& commandLine) {
    SeedRandom(static_cast<uint32_t>(time(nullptr)));
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    screenRect = Rect{desktop.left, desktop.top, desktop.right, desktop.bottom};
    SetWindowGeometry(commandLine, screenRect, TaskbarHeight(screenRect));
    Trace("ウィンドウサイズの設定完了");
    ResetSharedState();
    Trace("各種変数初期化完了");
    logFilePrefix = MakeLogFilePrefix(SplitModulePath(ModuleFileName()).folder, LocalTimeNow());
    Trace("主ログファイル名構築完了");
    LoadSoundEffects();
    Trace("効果音ロード完了");
    LoadBackgrounds();
    Trace("背景ロード完了");
    ListInstalledGhosts();
    return true;
}

void Shutdown() {
    StopSstpListener();
    CloseCompanionWindows();
    WriteBootCounts();
    WriteSettings();  // it records the running ghost's name, so before the ghost is unloaded
    UnloadGhost();
    ghostList.clear();
    StopPageTurn();
    StopClockTimer();
    DeletePageBitmaps();
    FinishPageImages();
    ReleaseMedia();
}

bool CreateMainWindow() {
    RegisterWindowClass();
    int32_t x = (screenRect.right - windowWidth) >> 1;
    mainWindow = CreateWindowExW(0, kClassName, kWindowTitle, WS_POPUPWINDOW | WS_MINIMIZEBOX, x, windowTop,
                                 windowWidth, windowHeight, nullptr, nullptr, instanceHandle, nullptr);
    if (!mainWindow)
        return false;
    mainWindowNumber = static_cast<int32_t>(reinterpret_cast<intptr_t>(mainWindow));
    DragAcceptFiles(mainWindow, TRUE);
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    UpdateWindow(mainWindow);  // the first paint boots the first ghost
    return true;
}

int RunProgram(HINSTANCE instance, const std::string& commandLine) {
    instanceHandle = instance;
    programFolder = SplitModulePath(ModuleFileName()).folder;
    traceLogPath = programFolder + "\\T_Log.txt";
    WriteRunSeparator();

    ScopedHandle mutex(CreateMutexW(nullptr, FALSE, L"Quibbet"));
    if (!mutex) {
        Trace("MUTEX作成に失敗しました。");
        return 0;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        mutex.reset();
        Trace("Quibbetはすでに起動しています。二重起動はできません。");
        return 0;
    }
    if (!Initialise(commandLine)) {
        Shutdown();
        mutex.reset();
        Trace("初期化でエラー発生。");
        return 0;
    }
    if (!CreateMainWindow()) {
        Trace("ウィンドウ生成でエラー発生。");
        Shutdown();
        mutex.reset();
        return 0;
    }

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    Shutdown();
    mutex.reset();
    Trace("終了。");
    return static_cast<int>(msg.wParam);
}

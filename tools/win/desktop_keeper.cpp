// desktop_keeper: holds Wine's desktop open for a whole test session.
//
// wineserver closes the desktop one second after the last ordinary process has left it,
// and from that moment no process can open it: a program that starts in that second
// cannot make a window (or dies while starting). Between two tests that second comes
// every time. This program is an ordinary process with a hidden window that waits for
// messages for as long as the session lasts, so the desktop is never left empty.
//
// Argument: a file to create once the window exists, so the caller can wait for it.
// Ends with 1 when it cannot make its window or the file.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR readyFile, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"QuibbetDesktopKeeper";
    if (!RegisterClassW(&windowClass))
        return 1;
    // Never shown: it covers nothing that the tests look at.
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    if (readyFile && *readyFile) {
        HANDLE file = CreateFileW(readyFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        CloseHandle(file);
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

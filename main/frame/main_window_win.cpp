#include "frame/main_window.h"

#include "frame/app_win.h"

void CloseMainWindow() {
    // Posted, so the sender that asked finishes before the window goes away.
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
}

void InvalidateMainWindow() {
    InvalidateRect(mainWindow, nullptr, FALSE);
}

void CaptureMouse() {
    SetCapture(mainWindow);
}

void ReleaseMouse() {
    ReleaseCapture();
}

void DragMainWindow(int32_t x, int32_t y) {
    POINT cursor{};
    GetCursorPos(&cursor);
    SetWindowPos(mainWindow, HWND_TOP, cursor.x - x, cursor.y - y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void MinimizeMainWindow() {
    ShowWindow(mainWindow, SW_MINIMIZE);
}

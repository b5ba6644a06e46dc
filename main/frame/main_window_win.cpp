#include "frame/main_window.h"

#include "frame/app_win.h"

void CloseMainWindow() {
    // Posted, so the sender that asked finishes before the window goes away.
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
}

void InvalidateMainWindow() {
    InvalidateRect(mainWindow, nullptr, FALSE);
}

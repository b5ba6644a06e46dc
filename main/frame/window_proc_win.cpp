#include <windows.h>

#include <shellapi.h>
#include <windowsx.h>

#include <cstdlib>

#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/timers.h"
#include "window/paint_win.h"

namespace {

void OnRightButtonDown(LPARAM position) {
    pressX = LOWORD(position);
    pressY = HIWORD(position);
    mouseButtonState = 2;
    SetCapture(mainWindow);
    frameControlState.rightBarRightPress = std::abs(pressX - rightBarCentreX) < 12 ? 2 : 0;
    InvalidateRect(mainWindow, nullptr, FALSE);
}

void OnRightButtonUp() {
    mouseButtonState = 0;
    ReleaseCapture();
    // A right click on the right edge bar raises OnMouseClick for the right button; the
    // event senders hook in here.
    frameControlState.rightBarRightPress = 0;
    InvalidateRect(mainWindow, nullptr, FALSE);
}

// The archive installer takes the first file of a drop (the others are ignored); until it
// exists a drop is only released.
void OnDropFiles(HDROP drop) {
    DragFinish(drop);
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        case WM_CLOSE:
            DestroyWindow(window);
            // The default procedure would destroy the window a second time.
            return 0;
        case WM_PAINT:
            PaintWindow();
            break;
        case WM_TIMER:
            OnTimerTick(wParam);
            break;
        case WM_RBUTTONDOWN:
            OnRightButtonDown(lParam);
            break;
        case WM_RBUTTONUP:
            OnRightButtonUp();
            break;
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

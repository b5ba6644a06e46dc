#include <windows.h>

#include <shellapi.h>
#include <windowsx.h>

#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/timers.h"
#include "inbox/copy_data_win.h"
#include "install/install_archive.h"
#include "platform/wide_win.h"
#include "shiori/events.h"
#include "window/paint_win.h"
#include "window/pointer_state.h"
#include "window/popup_menu.h"

namespace {

void OnRightButtonDown(LPARAM position) {
    pressX = LOWORD(position);
    pressY = HIWORD(position);
    mouseButtonState = 2;
    SetCapture(mainWindow);
    frameControlState.rightBarRightPress = OnRightBar(pressX) ? 2 : 0;
    InvalidateRect(mainWindow, nullptr, FALSE);
}

void OnRightButtonUp() {
    mouseButtonState = 0;
    ReleaseCapture();
    // The mouse was captured: a press on the bar counts wherever it is released.
    if (frameControlState.rightBarRightPress == 2)
        RaiseOnMouseClickRight();
    frameControlState.rightBarRightPress = 0;
    InvalidateRect(mainWindow, nullptr, FALSE);
}

// The archive installer takes the first file of a drop; the others are ignored.
void OnDropFiles(HDROP drop) {
    std::string path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        wchar_t first[MAX_PATH * 4] = L"";
        UINT length = DragQueryFileW(drop, 0, first, MAX_PATH * 4);
        path = FromWide(std::wstring(first, length));
    }
    DragFinish(drop);
    if (!path.empty())
        InstallArchive(path);
}

// The wheel acts where the pointer is, in window coordinates.
void OnWheel(WPARAM wParam) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(mainWindow, &cursor);
    HandleWheel(cursor.x, cursor.y, static_cast<int16_t>(HIWORD(wParam)));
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
        case WM_COPYDATA:
            HandleCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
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
        case WM_LBUTTONDOWN:
            HandleLeftPress(LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_MOUSEMOVE:
            HandlePointerMove(LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_LBUTTONUP:
            HandleLeftRelease();
            break;
        case WM_MOUSEWHEEL:
            OnWheel(wParam);
            break;
        case WM_KEYUP:
            HandleKeyUp(static_cast<int32_t>(wParam));
            break;
        case WM_SYSKEYUP:
            // Alt and F10 arrive as system keys; the ghost is told of them like any other.
            if (wParam == VK_MENU || wParam == VK_F10)
                HandleKeyUp(static_cast<int32_t>(wParam));
            break;
        case WM_COMMAND:
            HandleCommand(LOWORD(wParam));
            break;
        case WM_CONTEXTMENU:
            // The context-menu key and Shift+F10 open the menu the menu button opens.
            if (lParam == -1) {
                PlaySoundEffect(0);
                ShowPopupMenu();
            }
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The extraction-dialog closer: for ten seconds after its start it closes every dialog
// the archive library shows (class "#32770", title beginning "UNZIP32.DLL"), because the
// main program is blocked inside the library call and cannot do it itself.
#include "resource.h"
#include "small_program.h"

#include <cwchar>

namespace {

constexpr UINT_PTR kScanTimer = 1;
constexpr UINT kScanMilliseconds = 50;
constexpr UINT_PTR kEndTimer = 2;
constexpr UINT kEndMilliseconds = 10000;

// Title prefix and class are compared exactly: a window spelling the name in lower case,
// or a window of another class with this title, is not the library's dialog.
bool IsArchiveDialog(HWND window) {
    wchar_t title[1024] = L"";
    wchar_t className[1024] = L"";
    GetWindowTextW(window, title, 1024);
    GetClassNameW(window, className, 1024);
    return std::wcsncmp(title, L"UNZIP32.DLL", 11) == 0 && std::wcscmp(className, L"#32770") == 0;
}

void CloseArchiveDialogs() {
    HWND window = GetWindow(GetDesktopWindow(), GW_CHILD);
    while (window) {
        // Take the next sibling first: once closed, the window is gone and has none.
        HWND next = GetWindow(window, GW_HWNDNEXT);
        if (IsArchiveDialog(window))
            SendMessageW(window, WM_CLOSE, 0, 0);
        window = next;
    }
}

INT_PTR CALLBACK CloserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* icons = reinterpret_cast<ProgramIcons*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            icons = reinterpret_cast<ProgramIcons*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            icons->Attach(dialog);
            MakeToolWindow(dialog);
            // Just above the top edge of the screen, behind everything: out of sight.
            SetWindowPos(dialog, HWND_BOTTOM, 0, -32, 256, 32, SWP_SHOWWINDOW | SWP_NOACTIVATE);
            SetTimer(dialog, kScanTimer, kScanMilliseconds, nullptr);
            SetTimer(dialog, kEndTimer, kEndMilliseconds, nullptr);
            return TRUE;
        case WM_TIMER:
            if (wParam == kScanTimer) {
                CloseArchiveDialogs();
            } else if (wParam == kEndTimer) {
                KillTimer(dialog, kScanTimer);
                KillTimer(dialog, kEndTimer);
                EndDialog(dialog, 0);
            }
            return TRUE;
        case WM_PAINT:
            return icons && icons->PaintIfMinimised(dialog);
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(icons ? icons->big() : nullptr);
        case WM_COMMAND:
            // The button and Enter do nothing; Escape ends the program.
            if (LOWORD(wParam) == IDCANCEL)
                EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    ProgramIcons icons(instance);
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_HUSHZIP), nullptr, CloserProc, reinterpret_cast<LPARAM>(&icons));
    return 0;
}

// The message window: shows the notice given on the command line (a ghost is booting or
// changing) in a small captionless window until the main program closes it.
#include "notice.h"
#include "resource.h"
#include "small_program.h"

namespace {

struct MessageWindow {
    ProgramIcons* icons;
    std::string notice;
};

INT_PTR CALLBACK MessageWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            state = reinterpret_cast<MessageWindow*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state->icons->Attach(dialog);
            MakeToolWindow(dialog);
            // The main program finds this window by its class and exactly this title.
            SetWindowTextW(dialog, L"QUIBBET/quibbetmsg");
            SetDlgItemTextW(dialog, IDC_NOTICE, ToWide(PrepareNotice(state->notice)).c_str());
            return TRUE;
        case WM_CTLCOLORSTATIC:
            // The notice sits on the white rectangle, so its own background is white too.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
        case WM_PAINT:
            return state && state->icons->PaintIfMinimised(dialog);
        case WM_QUERYDRAGICON:
            return reinterpret_cast<INT_PTR>(state ? state->icons->big() : nullptr);
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                EndDialog(dialog, 0);
            return TRUE;
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    ProgramIcons icons(instance);
    MessageWindow state{&icons, FromWide(commandLine ? commandLine : L"")};
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_QUIBBETMSG), nullptr, MessageWindowProc,
                    reinterpret_cast<LPARAM>(&state));
    return 0;
}

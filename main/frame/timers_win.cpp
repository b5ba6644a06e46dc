#include <windows.h>

#include "frame/app_win.h"
#include "frame/timers.h"

void StartMessageCloseTimer() {
    messageCloseTimerId = SetTimer(mainWindow, kMessageCloseTimer, 1000, nullptr);
}

void StopClockTimer() {
    if (clockTimerId != 0) {
        KillTimer(mainWindow, clockTimerId);
        clockTimerId = 0;
    }
}

namespace {

// The notice program may still be starting: look again every second until its window
// has been found once.
void OnMessageCloseTick() {
    HWND notice = FindWindowW(L"#32770", L"QUIBBET/quibbetmsg");
    if (notice) {
        SendMessageW(notice, WM_CLOSE, 0, 0);
        KillTimer(mainWindow, messageCloseTimerId);
    }
}

}  // namespace

void OnTimerTick(uintptr_t timerId) {
    if (messageCloseTimerId != 0 && timerId == messageCloseTimerId)
        OnMessageCloseTick();
}

#include <windows.h>

#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/system_clock.h"
#include "frame/timers.h"
#include "window/page_state.h"

void StartMessageCloseTimer() {
    messageCloseTimerId = SetTimer(mainWindow, kMessageCloseTimer, 1000, nullptr);
}

void StartClockTimer() {
    if (clockTimerId == 0)
        clockTimerId = SetTimer(mainWindow, kClockTimer, 500, nullptr);
}

void RestartClockTimer() {
    StopClockTimer();
    StartClockTimer();
}

void StopClockTimer() {
    if (clockTimerId != 0) {
        KillTimer(mainWindow, clockTimerId);
        clockTimerId = 0;
    }
}

void StartPageTurn(uint8_t direction) {
    StopPageTurn();
    turnDirection = direction;
    turnProgress = 1.0;
    pageTurnTimer = SetTimer(mainWindow, kPageTurnTimer, 50, nullptr);
}

void StopPageTurn() {
    if (pageTurnTimer != 0) {
        KillTimer(mainWindow, pageTurnTimer);
        pageTurnTimer = 0;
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

void OnClockTick() {
    RECT r{};
    GetWindowRect(mainWindow, &r);
    // A minimised window is not at its full height.
    bool fullHeight = !IsIconic(mainWindow) && r.bottom - r.top >= windowHeight;
    ClockTick(fullHeight, MinuteText(LocalTimeNow()));
    InvalidateRect(mainWindow, nullptr, FALSE);  // the arrow moves
}

}  // namespace

void OnTimerTick(uintptr_t timerId) {
    if (pageTurnTimer != 0 && timerId == pageTurnTimer) {
        if (AdvancePageTurn())
            StopPageTurn();
        InvalidateRect(mainWindow, nullptr, FALSE);
    } else if (messageCloseTimerId != 0 && timerId == messageCloseTimerId) {
        OnMessageCloseTick();
    } else if (clockTimerId != 0 && timerId == clockTimerId) {
        OnClockTick();
    }
}

#include "frame/timers.h"

#include "window/page_state.h"

// Native builds have no window: the timers only keep their ids, so tests can see which
// run, and drive the ticks through the pure halves.
void StartMessageCloseTimer() {
    messageCloseTimerId = kMessageCloseTimer;
}

void StartClockTimer() {
    if (clockTimerId == 0)
        clockTimerId = kClockTimer;
}

void RestartClockTimer() {
    StopClockTimer();
    StartClockTimer();
}

void StopClockTimer() {
    clockTimerId = 0;
}

void StartPageTurn(uint8_t direction) {
    turnDirection = direction;
    turnProgress = 1.0;
    pageTurnTimer = kPageTurnTimer;
}

void StopPageTurn() {
    pageTurnTimer = 0;
}

void OnTimerTick(uintptr_t timerId) {
    if (pageTurnTimer != 0 && timerId == pageTurnTimer && AdvancePageTurn())
        StopPageTurn();
}

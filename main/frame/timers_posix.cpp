#include "frame/timers.h"

// Native builds have no window: the timers only keep their ids.
void StartMessageCloseTimer() {
    messageCloseTimerId = kMessageCloseTimer;
}

void StopClockTimer() {
    clockTimerId = 0;
}

void OnTimerTick(uintptr_t) {}

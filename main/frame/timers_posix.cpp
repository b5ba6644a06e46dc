#include "frame/test_hooks.h"
#include "frame/timers.h"

// Native builds have no window: starting timer 2 is only counted for the tests.
int messageCloseTimerStarts = 0;

void StartMessageCloseTimer() {
    ++messageCloseTimerStarts;
    messageCloseTimerId = kMessageCloseTimer;
}

void StopClockTimer() {
    clockTimerId = 0;
}

void OnTimerTick(uintptr_t) {}

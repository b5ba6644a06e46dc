// The main window's three timers: 1 turns the page, 2 closes the boot notice, 3 is the
// clock of the second and minute events.
#pragma once

#include <cstdint>
#include <string>

constexpr uintptr_t kMessageCloseTimer = 2;

extern uintptr_t pageTurnTimer;        // 0 when no page turn runs
extern double turnProgress;            // 1.0 just started .. 0 done
extern uintptr_t messageCloseTimerId;  // kept after the timer stops
extern uintptr_t clockTimerId;         // 0 when the clock is stopped
extern int32_t arrowPhase;             // 12, 6 or 0
extern bool halfSecondToggle;
extern bool shownFullHeight;
extern std::string lastMinute;  // decimal text of the last local minute seen

// Back to the start-up state (no timers, arrow at rest, the window shown).
void ResetTimerState(const std::string& currentMinute);

// Starts (or restarts) timer 2, which closes the notice window once it has appeared.
void StartMessageCloseTimer();
// Stops the clock timer when it runs.
void StopClockTimer();
// Dispatches a timer message by id; ids of stopped timers are ignored.
void OnTimerTick(uintptr_t timerId);

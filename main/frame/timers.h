// The main window's three timers: 1 turns the page, 2 closes the boot notice, 3 is the
// clock of the second and minute events.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

constexpr uintptr_t kPageTurnTimer = 1;
constexpr uintptr_t kMessageCloseTimer = 2;
constexpr uintptr_t kClockTimer = 3;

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
// Starts the clock timer when it is not running.
void StartClockTimer();
// Starts the clock timer afresh, also when it runs.
void RestartClockTimer();
// Stops the clock timer when it runs.
void StopClockTimer();
// Starts the turn to the page just drawn (restarting a turn under way) in `direction`.
void StartPageTurn(uint8_t direction);
// Stops the page turn when it runs.
void StopPageTurn();
// Dispatches a timer message by id; ids of stopped timers are ignored.
void OnTimerTick(uintptr_t timerId);

// The pure halves of the ticks.

// One step of the page turn; true when the turn has ended (the timer must stop). Ten
// steps of 0.1 from 1.0 leave a tiny rest in double precision, so a turn takes eleven.
bool AdvancePageTurn();
// One clock tick: moves the arrow, notices the window being minimised or restored, and
// once a second while the window is shown raises the minute or the second event.
// `fullHeight` tells whether the window stands at its full height now, `minute` is the
// local minute's decimal text.
void ClockTick(bool fullHeight, const std::string& minute);
// The local minute as the clock compares it: "7" for minute 07.
std::string MinuteText(const std::tm& local);

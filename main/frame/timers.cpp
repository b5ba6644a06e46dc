#include "frame/timers.h"

#include "frame/media.h"
#include "frame/text.h"
#include "shiori/events.h"

uintptr_t pageTurnTimer = 0;
double turnProgress = 0.0;
uintptr_t messageCloseTimerId = 0;
uintptr_t clockTimerId = 0;
int32_t arrowPhase = 0;
bool halfSecondToggle = false;
bool shownFullHeight = true;
std::string lastMinute;

void ResetTimerState(const std::string& currentMinute) {
    pageTurnTimer = 0;
    turnProgress = 0.0;
    clockTimerId = 0;
    arrowPhase = 0;
    halfSecondToggle = false;
    shownFullHeight = true;
    lastMinute = currentMinute;
}

bool AdvancePageTurn() {
    turnProgress -= 0.1;
    if (turnProgress > 0)
        return false;
    turnProgress = 0;
    return true;
}

void ClockTick(bool fullHeight, const std::string& minute) {
    arrowPhase = arrowPhase == 0 ? 12 : arrowPhase - 6;
    if (fullHeight != shownFullHeight) {
        shownFullHeight = fullHeight;
        PlaySoundEffect(2);
        if (fullHeight)
            RaiseOnWindowStateRestore();  // minimising raises nothing
    }
    halfSecondToggle = !halfSecondToggle;
    if (!fullHeight || !halfSecondToggle)
        return;
    // Exactly one event a second; the one in which the minute changes is the minute's.
    if (minute != lastMinute) {
        lastMinute = minute;
        RaiseOnMinuteChange();
    } else {
        RaiseOnSecondChange();
    }
}

std::string MinuteText(const std::tm& local) {
    return IntToText(local.tm_min);
}

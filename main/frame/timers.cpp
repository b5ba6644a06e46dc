#include "frame/timers.h"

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

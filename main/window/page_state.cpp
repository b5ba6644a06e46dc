#include "window/page_state.h"

int pageIndex = 0;
uint8_t turnDirection = 0;
bool firstPaintPending = true;

void ResetPaintState() {
    pageIndex = 0;
    turnDirection = 0;
    firstPaintPending = true;
}

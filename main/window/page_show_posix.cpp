#include "comic/page_show.h"

#include "frame/test_hooks.h"
#include "frame/timers.h"
#include "window/page_state.h"

// Native builds have no bitmaps: the pages are recorded for the tests to read.
std::vector<ShownPage> shownPages;

void ShowPage(const PagePlan& plan, uint8_t turnDirection) {
    shownPages.push_back({plan, turnDirection});
    pageIndex = 1 - pageIndex;
    StartPageTurn(turnDirection);
}

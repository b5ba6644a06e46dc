#include "window/cover_card.h"

#include "comic/comic_model.h"
#include "comic/page_plan.h"
#include "frame/test_hooks.h"
#include "frame/timers.h"
#include "window/page_state.h"

int coverCardsDrawn = 0;

// Native builds have no page bitmaps: the card is counted, and the page state changes as
// it would.
void DrawCoverCard() {
    pagePanels.clear();
    pageHitAreas.clear();
    ++coverCardsDrawn;
    pageIndex = 1 - pageIndex;
    StartPageTurn(0);
}

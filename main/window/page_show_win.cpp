#include "comic/page_show.h"

#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/timers.h"
#include "window/page_draw_win.h"
#include "window/page_image_win.h"
#include "window/page_state.h"
#include "window/paint_win.h"

void ShowPage(const PagePlan& plan, uint8_t turnDirection) {
    HDC page = PageDc(pageIndex);
    if (!page)
        return;  // the window has not been painted yet: there is nothing to draw into
    DrawWholePage(page, plan);
    pageIndex = 1 - pageIndex;
    if (settings.log)
        SavePageImage(page);
    InvalidateRect(mainWindow, nullptr, FALSE);
    StartPageTurn(turnDirection);
    PlaySoundEffect(1);
}

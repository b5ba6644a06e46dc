#include "comic/page_show.h"

#include "frame/app_win.h"
#include "frame/frame.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/timers.h"
#include "platform/scoped_win.h"
#include "window/page_draw_win.h"
#include "window/page_image_win.h"
#include "window/page_state.h"
#include "window/paint_win.h"

void ShowPage(const PagePlan& plan, uint8_t turnDirection) {
    if (!pageBitmaps[pageIndex])
        return;  // the window has not been painted yet: there is nothing to draw into
    {
        ScopedWindowDc window(mainWindow);
        ScopedMemoryDc memory(CreateCompatibleDC(window.get()));
        ScopedSelect select(memory.get(), pageBitmaps[pageIndex]);
        SetBkMode(memory.get(), TRANSPARENT);
        SetBkColor(memory.get(), RGB(255, 255, 255));
        RECT all{clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
        FillRect(memory.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawPagePlan(memory.get(), plan);
        pageIndex = 1 - pageIndex;
        if (settings.log)
            SavePageImage(memory.get());
    }
    InvalidateRect(mainWindow, nullptr, FALSE);
    StartPageTurn(turnDirection);
    PlaySoundEffect(1);
}

#include "frame/test_hooks.h"
#include "window/popup_menu.h"

int popupMenusShown = 0;

void ShowPopupMenu() {
    ++popupMenusShown;
}

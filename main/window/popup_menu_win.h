// The popup menu as built before it is shown.
#pragma once

#include <windows.h>

// Loads "IDR_POPUPMENU" and fills it for this moment: the setting checks, the ghosts
// (reverse order, the running one checked), the site submenus from the module (their
// captions on the popup's items; addresses that are not web addresses greyed) and the
// shells. The popup is submenu 0. The caller destroys the menu.
HMENU BuildPopupMenu();

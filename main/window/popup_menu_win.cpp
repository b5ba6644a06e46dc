#include <windows.h>

#include "frame/app_win.h"
#include "frame/settings.h"
#include "ghosts/shell_catalogue.h"
#include "platform/wide_win.h"
#include "resources/resource.h"
#include "window/popup_menu.h"
#include "window/popup_menu_win.h"

namespace {

// A menu destroyed on every way out.
class LoadedMenu {
  public:
    explicit LoadedMenu(HMENU menu) : menu_(menu) {}
    ~LoadedMenu() {
        if (menu_)
            DestroyMenu(menu_);
    }
    LoadedMenu(const LoadedMenu&) = delete;
    LoadedMenu& operator=(const LoadedMenu&) = delete;
    HMENU get() const { return menu_; }

  private:
    HMENU menu_;
};

void Insert(HMENU menu, UINT position, UINT flags, UINT id, const std::string& text) {
    std::wstring wide = ToWide(MenuEntryText(text));
    InsertMenuW(menu, position, MF_BYPOSITION | MF_STRING | flags, id, wide.c_str());
}

void Check(HMENU menu, UINT id, bool on) {
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// A site submenu: its caption on the popup's item, its entries in front of the separator.
// An address that is not a web address stays in the list, greyed: the user sees the ghost
// offers it, but it cannot be opened.
void FillSites(HMENU popup,
               UINT position,
               const std::string& caption,
               const std::vector<SiteEntry>& sites,
               int32_t base) {
    HMENU submenu = GetSubMenu(popup, static_cast<int>(position));
    std::wstring wide = ToWide(MenuEntryText(caption));
    ModifyMenuW(popup, position, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu),
                wide.c_str());
    for (size_t i = 0; i < sites.size(); ++i) {
        const UINT position = static_cast<UINT>(i);
        if (sites[i].title == "-")
            InsertMenuW(submenu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        else
            Insert(submenu, position, IsOpenableSite(sites[i]) ? 0 : MF_GRAYED, static_cast<UINT>(base) + position,
                   sites[i].title);
    }
}

}  // namespace

HMENU BuildPopupMenu() {
    HMENU menu = LoadMenuW(instanceHandle, IDR_POPUPMENU);
    HMENU popup = GetSubMenu(menu, 0);
    if (!popup)
        return menu;
    HMENU ghosts = GetSubMenu(popup, 5);
    HMENU shells = GetSubMenu(popup, 6);
    HMENU options = GetSubMenu(popup, 8);

    Check(options, ID_MENU_LOG, settings.log != 0);
    Check(options, ID_MENU_SOUND, settings.se != 0);
    Check(options, ID_MENU_VIEW_COLLISION, settings.viewcollision != 0);

    // Each ghost goes in at the top, so the list reads in reverse order.
    const UINT ghostCount = static_cast<UINT>(ghostList.size());
    for (UINT i = 0; i < ghostCount; ++i)
        Insert(ghosts, 0, 0, static_cast<UINT>(kGhostItemBase) + i, GhostMenuText(ghostList[i]));
    for (UINT i = 0; i < ghostCount; ++i)
        if (ghostList[i].name == currentGhost.name)
            CheckMenuItem(ghosts, ghostCount - 1 - i, MF_BYPOSITION | MF_CHECKED);

    FillSites(popup, 2, LoadRecommendSites(), recommendSites, kRecommendItemBase);
    FillSites(popup, 3, LoadPortalSites(), portalSites, kPortalItemBase);

    for (UINT i = 0; i < static_cast<UINT>(shellList.size()); ++i)
        Insert(shells, i, 0, static_cast<UINT>(kShellItemBase) + i,
               ShellMenuText(shellList[i].name, shellList[i].craftman));
    return menu;
}

void ShowPopupMenu() {
    LoadedMenu menu(BuildPopupMenu());
    HMENU popup = GetSubMenu(menu.get(), 0);
    if (!popup)
        return;
    POINT at{8, 32};
    ClientToScreen(mainWindow, &at);
    // Without being the foreground window the menu would not close on a click elsewhere.
    SetForegroundWindow(mainWindow);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, mainWindow, nullptr);
    PostMessageW(mainWindow, WM_NULL, 0, 0);
}

#include "comic/comic_model.h"
#include "comic/compose.h"
#include "comic/url_check.h"
#include "frame/frame.h"
#include "frame/launch.h"
#include "frame/main_window.h"
#include "frame/media.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "ghosts/ghost_boot.h"
#include "ghosts/shell_catalogue.h"
#include "ghosts/shell_loader.h"
#include "ghosts/surface_store.h"
#include "resources/resource.h"
#include "shiori/events.h"
#include "window/cover_card.h"
#include "window/popup_menu.h"

const char kAboutScript[] =
    "\\0このプログラムは「Quibbet」。\\n\\nデスクトップマスコット「伺か」用のキャラクタデータ「ゴースト」のトークを、"
    "漫画として読めるようにするソフトです。\\1お使いのプログラムのバージョンは、2.3 です。\\0"
    "Quibbetの開発者たちが作りました。\\1\\n\\_a[https://quibbet.example/]Quibbetのページ\\_a\\e";

namespace {

int8_t Toggled(int8_t value) {
    return value ? 0 : 1;
}

template <typename T>
const T* Entry(const std::vector<T>& list, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void OpenSite(const SiteEntry* site) {
    if (site && IsOpenableSite(*site))
        OpenWithShell(site->url);
}

void ChangeShell(int32_t index) {
    const ShellInfo* found = Entry(shellList, index);
    if (!found)
        return;
    const ShellInfo shell = *found;  // a failed load unloads the ghost and its shell list
    currentShellDir = shell.dirName;
    // A shell that does not load has unloaded the ghost after its error box: there is no
    // one left to tell of the change.
    if (LoadShell())
        RaiseOnShellChanged(shell.name);
}

}  // namespace

std::string GhostMenuText(const GhostInfo& ghost) {
    auto count = ghostBootCounts.find(ghost.name);
    const int64_t boots = count == ghostBootCounts.end() ? 0 : count->second;
    return ghost.name + "【" + IntToText(SaturateToInt32(boots + 1)) + "】 / " + ghost.craftman;
}

std::string ShellMenuText(const std::string& name, const std::string& craftman) {
    return name + " / " + craftman;
}

std::string MenuEntryText(const std::string& text) {
    size_t end = 0;
    for (size_t i = 0; i < text.size();) {
        size_t length = IsSingleByteChar(static_cast<unsigned char>(text[i])) ? 1 : 2;
        if (i + length > 1023)
            break;
        i += length;
        end = std::min(i, text.size());
    }
    return text.substr(0, end);
}

bool IsOpenableSite(const SiteEntry& site) {
    return IsSafeBrowserAddress(site.url);
}

void HandleCommand(int32_t id) {
    switch (id) {
        case ID_MENU_ABOUT:
            ComposePage(kAboutScript, 0);
            lastScript = kAboutScript;
            return;
        case ID_MENU_CLOSE:
            if (closePending)
                CloseMainWindow();
            else
                RaiseOnClose();
            return;
        case ID_MENU_MINIMIZE:
            PlaySoundEffect(2);
            MinimizeMainWindow();
            return;
        case ID_MENU_SOUND:
            settings.se = Toggled(settings.se);
            return;
        case ID_MENU_LOG:
            settings.log = Toggled(settings.log);
            return;
        case ID_MENU_OPEN_LOG_FOLDER:
            OpenWithShell(programFolder + "qblog");
            return;
        case ID_MENU_RETAKE:
            if (lastScript.empty()) {
                DrawCoverCard();
            } else {
                scriptLines.clear();  // the last talk again from its first page
                ComposePage(lastScript, 0);
            }
            return;
        case ID_MENU_FORCE_QUIT:
            CloseMainWindow();
            return;
        case ID_MENU_SCRIPT_INPUT:
            LaunchProgram(programFolder + "qbsys\\script.exe", std::string());
            return;
        case ID_MENU_VIEW_COLLISION:
            settings.viewcollision = Toggled(settings.viewcollision);
            InvalidateMainWindow();
            return;
        default:
            break;
    }
    if (id >= kGhostItemBase && id < kShellItemBase) {
        if (const GhostInfo* ghost = Entry(ghostList, id - kGhostItemBase)) {
            scriptLines.clear();
            ChangeGhost(*ghost);
        }
    } else if (id >= kShellItemBase && id < kRecommendItemBase) {
        ChangeShell(id - kShellItemBase);
    } else if (id >= kRecommendItemBase && id < kPortalItemBase) {
        OpenSite(Entry(recommendSites, id - kRecommendItemBase));
    } else if (id >= kPortalItemBase) {
        OpenSite(Entry(portalSites, id - kPortalItemBase));
    }
}

// The popup menu of the menu button and the commands chosen in it.
#pragma once

#include <cstdint>
#include <string>

#include "ghosts/ghost_catalogue.h"
#include "window/site_menus.h"

// Ids of the run-time entries: the base plus the entry's index in its list.
constexpr int32_t kGhostItemBase = 0x8100;
constexpr int32_t kShellItemBase = 0xBF00;
constexpr int32_t kRecommendItemBase = 0xC000;
constexpr int32_t kPortalItemBase = 0xC400;

// Fills and shows the menu at the menu button; returns when it has closed (the chosen
// command arrives afterwards as a command message).
void ShowPopupMenu();

// Carries out a command of the menu (the low 16 bits of WM_COMMAND's first word).
void HandleCommand(int32_t id);

// The texts of the run-time entries.
// A ghost: its name, its boot count plus one in 【】, its author.
std::string GhostMenuText(const GhostInfo& ghost);
std::string ShellMenuText(const std::string& name, const std::string& craftman);
// A menu entry's text cut to at most 1023 bytes, never inside a character.
std::string MenuEntryText(const std::string& text);
// Whether a site may be opened: only web addresses, never a program or a path.
bool IsOpenableSite(const SiteEntry& site);

// The talk of "Quibbetについて...".
extern const char kAboutScript[];

// Resource names and command ids of the main program.
#pragma once

// The menu, bitmaps and icon are named resources (not numbered): other programs and our
// tests find them by these names. The resource compiler sees the bare words as names;
// C++ code gets the same names as wide strings for the W loading functions.
#ifndef RC_INVOKED
#define IDR_POPUPMENU L"IDR_POPUPMENU"
#define IDB_BTN L"IDB_BTN"
#define IDB_SHADOW L"IDB_SHADOW"
#define IDI_QUIBBET L"IDI_QUIBBET"
#endif

// Fixed commands of the popup menu.
#define ID_MENU_ABOUT 32782
#define ID_MENU_CLOSE 32783
#define ID_MENU_MINIMIZE 32784
#define ID_MENU_SOUND 32785
#define ID_MENU_LOG 32786
#define ID_MENU_OPEN_LOG_FOLDER 32787
#define ID_MENU_RETAKE 32788
#define ID_MENU_FORCE_QUIT 32790
#define ID_MENU_SCRIPT_INPUT 32791
#define ID_MENU_VIEW_COLLISION 32792

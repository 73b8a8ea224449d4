#pragma once

#include <span>
#include <string_view>

#include "game/menu/records.h"

// The loaded menus: finding, opening, closing, painting and driving them. Names ignore case.

/// How the two modules that host the menu system differ.
struct MenuProfile {
    size_t itemPoolBytes;
    size_t stringPoolBytes;
    bool yieldsToWebBrowser;  ///< Nothing is painted while "web_browserActive" is set.
};
constexpr MenuProfile kClientGameMenus = {1024 * 1024, 128 * 1024, false};
constexpr MenuProfile kUserInterfaceMenus = {4096 * 1024, 384 * 1024, true};

/// Forgets every menu and empties the pools. Works before a display context is bound.
void Menu_InitTables(const MenuProfile& profile);
/// Forgets every menu, but frees nothing.
void Menu_ResetList();

/// In load order.
std::span<MenuRecord> Menus_All();
inline int Menus_Count() { return static_cast<int>(Menus_All().size()); }
MenuRecord* Menus_LookupName(std::string_view name);
/// The first one that is visible and has the focus.
MenuRecord* Menus_FocusedMenu();
/// Visible or not.
MenuRecord* Menus_AtPoint(float x, float y);
/// Whether any is visible or forced.
bool Menus_AnyOpen();
bool Menus_FullScreenShown();

/// Opens every menu of the name, takes the focus from all others, and returns the last one opened.
MenuRecord* Menus_ShowByName(std::string_view name);
inline MenuRecord* Menus_OpenNamed(std::string_view name) { return Menus_ShowByName(name); }
/// Leaves the other menus' focus alone.
void Menus_OpenRecord(MenuRecord& menu);
void Menus_HideByName(std::string_view name);
/// Also ends any editing, dragging and waiting for a key.
void Menus_HideAll();
/// Does nothing for a menu that is not visible.
void Menu_RunOnClose(MenuRecord& menu);
void Menus_StopCinematics();
/// Loads the menus' cinematics and music ahead of their use.
void Menus_CacheAssets();

/// Whether the item's name or its group is this one.
bool Item_AnswersTo(const MenuItem& item, std::string_view name);
/// The first item of this name; groups do not count.
MenuItem* Menu_FindItem(const MenuRecord& menu, std::string_view name);
void Menu_SetItemsVisible(MenuRecord& menu, std::string_view nameOrGroup, bool show);
/// These two work out screen rectangles again, after a menu or an item has moved.
void Menu_PlaceItems(MenuRecord& menu);
void Item_Place(MenuItem& item);

/// Once a frame: follows a drag, and paints the open menus.
void Menus_DrawAll();
/// With `force` also a menu that is not open. Takes null.
void Menu_Draw(MenuRecord* menu, bool force);

/// Moves a menu by (x, y). Without a menu it is the mouse that has moved, to (x, y).
void Menu_ShiftBy(MenuRecord* menu, int x, int y);
/// A typed character has kKeyCharacterFlag. Takes null.
void Menu_HandleKeyPress(MenuRecord* menu, int key, bool down);
/// Gives the key to the menu at the point, or else to the focused one.
void Menus_HandleKeyAt(int key, bool down, int x, int y);

/// Selects a row of the first list with this feeder. Without a menu the named one is meant, or else the focused one.
/// A row of -1 leaves no row of the list selected. Answers whether the menu has such a list.
bool Menu_SelectFeederRow(MenuRecord* menu, int feeder, int row, const char* menuName = nullptr);
/// A scoreboard may lay one feeder out in several lists, one for each shape of the board, and shows one at a time:
/// these act on every list of the menu with the feeder, so that the one shown, and the one shown next, agree.
/// Selects the row as `Menu_SelectFeederRow` does, and answers whether the menu has such a list. Takes null.
bool CG_SelectScoreboardFeederRow(MenuRecord* menu, int feeder, int row);
/// Moves the lists by one row, as an arrow key would.
void CG_ScrollScoreboardFeeder(MenuRecord* menu, int feeder, bool down);

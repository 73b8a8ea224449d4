#pragma once

constexpr char kDefaultMenuList[] = "ui/menus.txt";

/// Loads every menu file that a list names. With `reset` the menus loaded so far are forgotten.
void UI_LoadMenuList(const char* path, bool reset);
/// Starts the module afresh, and opens the menu that had the focus.
void UI_ReloadMenus();

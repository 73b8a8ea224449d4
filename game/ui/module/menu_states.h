#pragma once

// Which menus are up, and whether they or the game have the keys.

/// Takes a UIMenu.
void UI_ActivateMenuState(int state);
/// Takes the keys and pauses the game, or gives both back.
void UI_SetMenuActive(bool active);
/// Closes every menu and returns to the game.
void UI_CloseInGameMenus();
/// Takes the keys from everyone else and leaves only this menu open.
void UI_SwitchToMenu(const char* name);

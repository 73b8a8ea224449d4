/*
 * Moves between the main, in-game and join menus and the game, taking the key catcher and the
 * pause cvar along. Switching to a menu hides all others first, so popups must be shown after it.
 * Everything waits until menus are loaded.
 */
#include "game/ui/module/menu_states.h"

#include "abi/common/keys.h"
#include "game/menu/menus.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/players.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/settings/cvars.h"

namespace {

void OpenMainMenu() {
    UI_SwitchToMenu("main");
    UI_SysStartMusic("music/fla_mp05", nullptr);
    // Follows the switch, which would have hidden the popup.
    if (!UI_CvarValueText("com_errorMessage").empty()) Menus_ShowByName("error_popmenu");
}

void OpenInGameMenu() {
    UI_PublishMousePitch();
    ui_cvGameType.Store(kAnyGameType);
    UI_SysSetCvar("cl_paused", "1");
    UI_RefreshPlayerLists();
    UI_SwitchToMenu("ingame");
    Menus_ShowByName("ingame_about");
}

void OpenJoinMenu() {
    UI_SysSetKeyCatcher(kKeyCatchUi);
    // Falls back to the in-game join menu when the first name cannot be shown.
    if (!Menus_ShowByName("joingame_menu")) Menus_ShowByName("ingame_join");
}

}  // namespace

void UI_ActivateMenuState(int state) {
    if (Menus_Count() == 0) return;
    switch (state) {
        case kUIMenuNone: return UI_CloseInGameMenus();
        case kUIMenuMain: return OpenMainMenu();
        case kUIMenuInGame: return OpenInGameMenu();
        case kUIMenuJoin: return OpenJoinMenu();
    }
}

void UI_SetMenuActive(bool active) {
    const int catcher = UI_SysGetKeyCatcher();
    // Changes just the UI's bit, so other catchers keep theirs, unlike UI_SwitchToMenu, which
    // overwrites the whole value.
    UI_SysSetKeyCatcher(active ? catcher | kKeyCatchUi : catcher & ~kKeyCatchUi);
    if (!active) UI_SysClearKeyStates();
    UI_SetCvarInt("cl_paused", active);
}

void UI_CloseInGameMenus() {
    UI_SetMenuActive(false);
    Menus_HideAll();
}

void UI_SwitchToMenu(const char* name) {
    UI_SysSetKeyCatcher(kKeyCatchUi);
    Menus_HideAll();
    Menus_ShowByName(name);
}

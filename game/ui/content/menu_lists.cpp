/*
 * Loads the menus that a list file names in its "loadmenu" blocks, and can reload everything while
 * returning to the focused menu. The list is read block by block, and each file named in a block
 * is opened and parsed before the next word is read. A menu file that does not open is skipped,
 * but a broken block ends the list.
 */
#include "game/ui/content/menu_lists.h"

#include "base/scope_exit.h"
#include "base/text/text.h"
#include "game/menu/menus.h"
#include "game/menu/parse/menu_file.h"
#include "game/menu/parse/readers.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/exports.h"
#include "game/ui/settings/cvars.h"

namespace {

void LoadMenuFile(const char* path) {
    if (ui_debug.integer) UI_ConsolePrintf("Parsing menu file:%s\n", path);
    const int source = UI_SysScriptLoadSource(path);
    if (!source) return;
    const ScopeExit close([=] { UI_SysScriptFreeSource(source); });
    Menu_ReadDefinitions(source);
}

// An empty token counts as the end, like a failed read.
bool NextWord(int source, ScriptToken& token) { return Script_NextToken(source, token) && token.text[0]; }

/// False when the block is not whole.
bool LoadListedFiles(int source) {
    if (!Script_ReadOpeningBrace(source)) return false;
    for (ScriptToken token; NextWord(source, token);) {
        if (Script_IsMark(token, '}')) return true;
        LoadMenuFile(token.text);
    }
    return false;
}

}  // namespace

void UI_LoadMenuList(const char* path, bool reset) {
    const int startTime = UI_SysMilliseconds();
    int source = UI_SysScriptLoadSource(path);
    // Only a list that replaces the menus falls back: the default list must not be loaded on top of itself.
    if (!source && reset && !B_SameTextNoCase(path, kDefaultMenuList))
        source = UI_SysScriptLoadSource(kDefaultMenuList);
    if (!source) return UI_ConsolePrintf("UI: menu list unavailable: %s\n", path);
    const ScopeExit close([=] { UI_SysScriptFreeSource(source); });

    // The old menus are dropped only once a source is open, so a failed load leaves them in place.
    if (reset) Menu_ResetList();
    for (ScriptToken token; NextWord(source, token) && token.text[0] != '}';) {
        // Other words are passed over. After a broken block the menus read so far stay loaded.
        if (B_SameTextNoCase(token.text, "loadmenu") && !LoadListedFiles(source)) break;
    }
    UI_ConsolePrintf("UI menu load time = %d milli seconds\n", UI_SysMilliseconds() - startTime);
}

void UI_ReloadMenus() {
    const MenuRecord* focused = Menus_FocusedMenu();
    char name[kMaxStringChars];
    // Copied because the focused record need not outlast the reload; the menu is found again by
    // its name.
    B_strncpyz(name, focused && focused->name ? focused->name : "main");
    Menus_HideAll();
    Menus_StopCinematics();
    UI_SysSaveServerCache();
    UI_ModuleInit();
    Menus_ShowByName(name);
}

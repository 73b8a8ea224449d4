/*
 * Loads the HUD's menus in a fixed order: tables, display context, control pictures, then the menu
 * files. The first files come from a list, named by a cvar or by default, whose `loadmenu { ... }`
 * blocks hold paths; the fixed files and the scoreboards of the game type follow. Each file goes
 * through CG_LoadMenuFile, which opens a script source, has the menu system read it and frees it.
 */
#include "game/client/startup/hud_menus.h"

#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/hud/menu_services.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/startup/display_context.h"
#include "game/client/state/state.h"
#include "game/menu/menus.h"
#include "game/menu/parse/menu_file.h"

namespace {

constexpr char kDefaultMenuList[] = "ui/hud.txt";
constexpr size_t kMaxMenuList = 4096;

/// Loaded whatever the player's own list says.
constexpr const char* kFixedMenuFiles[] = {"ui/ingamestats.menu", "ui/comp_spectator.menu",
                                           "ui/comp_spectator_follow.menu"};

void CG_LoadMenuFile(const char* path) {
    int source = CG_SysScriptLoadSource(path);
    // Stands in for a file that cannot be opened; when this fails too, the menu is skipped and
    // loading goes on.
    if (!source) source = CG_SysScriptLoadSource("ui/testhud.menu");
    if (!source) return;
    const ScopeExit close([source] { CG_SysScriptFreeSource(source); });
    Menu_ReadDefinitions(source);
}

void ReadMenuList(const char* path, std::span<char, kMaxMenuList> text) {
    std::optional<size_t> length = CG_ReadTextFile(path, text);
    if (!length) {
        CG_ConsolePrintf("^3menu file not found: %s, using default\n", path);
        length = CG_ReadTextFile(kDefaultMenuList, text);
    }
    if (!length) CG_Abort("^1default menu file not found: ui/hud.txt, unable to continue!\n");
    // A length of 4096 is already refused, so 4095 is the longest list that passes.
    if (*length >= kMaxMenuList) {
        CG_Abort("^1menu file too large: %s is %i, max allowed is %i", path, static_cast<int>(*length),
                 static_cast<int>(kMaxMenuList));
    }
}

void CG_LoadMenuList(const char* path) {
    const int start = CG_SysElapsedMilliseconds();
    char text[kMaxMenuList];
    ReadMenuList(path, text);

    TextCursor cursor(text, path);
    // An empty token means the end of the text, so a block without its closing brace still ends.
    const auto nextInBlock = [&] { return B_NextTokenAnyLine(cursor)[0] && cursor.token[0] != '}'; };
    while (nextInBlock()) {
        if (!B_SameTextNoCase(cursor.token, "loadmenu")) continue;
        if (B_NextTokenAnyLine(cursor)[0] != '{') break;
        while (nextInBlock()) CG_LoadMenuFile(cursor.token);
    }
    CG_ConsolePrintf("UI menu load time = %d milli seconds\n", CG_SysElapsedMilliseconds() - start);
}

}  // namespace

void CG_LoadHudMenus() {
    Menu_InitTables(kClientGameMenus);
    CG_BindDisplayContext();
    Menu_RegisterControlPictures("menu/art/fx_base1");

    CG_LoadMenuList(cg_hudFiles.text[0] ? cg_hudFiles.text : kDefaultMenuList);
    for (const char* path : kFixedMenuFiles) CG_LoadMenuFile(path);
    // Null for a game type without a scoreboard of its own, for which neither file is loaded.
    if (const char* gameType = CG_GametypeShortName(cgs.gameType)) {
        CG_LoadMenuFile(B_FormatTemp("ui/ingame_scoreboard_%s.menu", gameType));
        CG_LoadMenuFile(B_FormatTemp("ui/end_scoreboard_%s.menu", gameType));
    }
}

void CG_AdvanceMenuClock() {
    CG_DisplayContext().realTime = cg.time;
    CG_DisplayContext().frameTime = cg.frameDuration;
}

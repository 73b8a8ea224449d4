/*
 * Runs the console commands that belong to the user interface. The engine hands over the time, the
 * command's name is looked up in a table without regard to case, and the entry's function fetches
 * its own arguments from the engine. The result says whether the command was taken, and false lets
 * the engine offer it elsewhere. Some output and actions need the cvar "developer" to be nonzero.
 */
#include <algorithm>

#include "abi/common/keys.h"
#include "base/text/text.h"
#include "game/menu/menus.h"
#include "game/menu/pools.h"
#include "game/menu/scripts.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/menu_lists.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/exports.h"
#include "game/ui/screen/screen.h"

namespace {

bool IsDeveloper() { return UI_SysCvarFloat("developer") != 0; }

void OpenMenu() {
    if (const EngineText name = UI_Argument(1); !name.empty()) Menus_ShowByName(name);
}

void CloseMenu() {
    if (const EngineText name = UI_Argument(1); !name.empty()) Menus_HideByName(name);
}

void OpenMenuAlone() {
    const EngineText name = UI_Argument(1);
    // Looked up before anything is hidden, so that an unknown name leaves the open menus as they
    // are.
    MenuRecord* menu = Menus_LookupName(name);
    if (!menu) return UI_ConsolePrintf("UI: unknown menu %s\n", name.text);
    Menus_HideAll();
    // The bit is added to those already set, so that others who catch keys keep theirs.
    UI_SysSetKeyCatcher(UI_SysGetKeyCatcher() | kKeyCatchUi);
    Menus_OpenRecord(*menu);
    UI_ConsolePrintf("UI: opened %s (%d items)\n", menu->name, static_cast<int>(menu->items.size()));
}

// A space, semicolon, quote or slash fails the test, so an accepted name stays a single word of
// the "exec" line. An empty name passes, which makes the continuation optional.
bool IsPlainFileName(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return B_IsLetter(c) || B_IsDigit(c) || c == '_' || c == '.' || c == '-'; });
}

// Takes null, so a failed menu lookup can be passed straight in. The menu must be visible, and the
// item needs both a name and an action script. With equal names the first item wins.
MenuItem* FindAvailableAction(const MenuRecord* menu, std::string_view name) {
    if (!menu || !menu->HasAny(kWindowVisible)) return nullptr;
    for (MenuItem* item : menu->items) {
        if (item->action && item->name && B_SameTextNoCase(item->name, name)) return item;
    }
    return nullptr;
}

/// The continuation file runs after whatever commands the action has queued.
void RunMenuAction() {
    if (!IsDeveloper()) return;
    char continuation[kMaxGamePath];
    B_strncpyz(continuation, UI_Argument(3));
    // Tested before the action runs, so that a bad name stops the whole command and not just its
    // second half.
    if (!IsPlainFileName(continuation)) return UI_SysPrintText("UI: invalid continuation filename\n");

    MenuItem* item = FindAvailableAction(Menus_LookupName(UI_Argument(1)), UI_Argument(2));
    if (!item) return UI_SysPrintText("UI: unavailable menu action\n");
    Menu_RunScript(*item, item->action);
    UI_ConsolePrintf("UI: action %s/%s\n", item->parent->name, item->name);
    if (continuation[0]) UI_Executef("exec %s\n", continuation);
}

void ListPlayerModels() {
    for (const Character& character : uiTeams.characters) UI_ConsolePrintf("%s\n", character.ModelName());
}

void ReportPool(const char* name, MenuPoolUse pool) {
    // 512 bytes used out of 2048 print as 25.0%. The sizes are cast to int to match the %i in the
    // format.
    UI_ConsolePrintf("%s Pool is %.1f%% full, %i bytes out of %i used.\n", name,
                     100.0 * static_cast<double>(pool.used) / static_cast<double>(pool.size),
                     static_cast<int>(pool.used), static_cast<int>(pool.size));
}

void ReportMenu(const MenuRecord& menu) {
    UI_ConsolePrintf("UI: menu %s items=%d catcher=%d\n", menu.name, static_cast<int>(menu.items.size()),
                     UI_SysGetKeyCatcher());
    for (const MenuItem* item : menu.items) {
        const auto [r, g, b, a] = item->foreColor;
        // An item may have no name, and %s must not be given null.
        UI_ConsolePrintf("UI: item %s type=%d owner=%d flags=%x color=%g,%g,%g,%g\n", item->name ? item->name : "",
                         item->type, item->ownerDraw, item->flags, r, g, b, a);
    }
}

void Report() {
    UI_SysPrintText("Memory/String Pool Info\n");
    UI_SysPrintText("----------------\n");
    ReportPool("String", Menu_StringPoolUse());
    ReportPool("Memory", Menu_ItemPoolUse());
    // The pools are reported to anyone; the menu's items need developer mode and the name of a
    // known menu.
    if (const MenuRecord* menu = Menus_LookupName(UI_Argument(1)); menu && IsDeveloper()) ReportMenu(*menu);
}

bool RemapShader() {
    // The command itself and three arguments. With any other count the command is left to other
    // takers.
    constexpr int kWordsNeeded = 4;
    if (UI_SysArgumentCount() != kWordsNeeded) return false;
    char oldName[kMaxGamePath], newName[kMaxGamePath];
    B_strncpyz(oldName, UI_Argument(1));
    B_strncpyz(newName, UI_Argument(2));
    UI_SysRemapShader(oldName, newName, UI_Argument(3).text);
    return true;
}

// Gives false although it did its work, so the engine goes on offering the command.
bool TestPostGame() {
    UI_PreparePostGame(true);
    return false;
}

// Turns a function without a result into one that reports the command as taken. The function is a
// template argument, so every use yields a plain function pointer that fits the table.
template <void (*Run)()>
bool Handled() {
    Run();
    return true;
}

struct ConsoleCommand {
    std::string_view name;
    /// False leaves the command to the engine's other takers.
    bool (*run)();
};

// The first match is run, so two names that differ only in case would hide the later one.
constexpr ConsoleCommand kCommands[] = {
    {"menu_open", Handled<OpenMenu>},
    {"menu_close", Handled<CloseMenu>},
    {"ui_test", TestPostGame},
    {"ui_menuaction", Handled<RunMenuAction>},
    {"ui_openmenu", Handled<OpenMenuAlone>},
    {"listPlayerModels", Handled<ListPlayerModels>},
    {"ui_report", Handled<Report>},
    {"ui_load", Handled<UI_ReloadMenus>},
    {"remapShader", RemapShader},
    {"postgame", Handled<UI_RecordGameEnd>},
    {"ui_cache", Handled<Menus_CacheAssets>},
    {"ui_teamOrders", [] { return true; }},  // Taken, so that an old binding does not reach the server.
};

}  // namespace

bool UI_HandleConsoleCommand(int realTime) {
    // A command can come between two frames, so the clock is brought up to date before its
    // function runs.
    uiDisplay.AdvanceClock(realTime);
    const EngineText name = UI_Argument(0);
    for (const ConsoleCommand& command : kCommands) {
        if (B_SameTextNoCase(command.name, name)) return command.run();
    }
    return false;
}

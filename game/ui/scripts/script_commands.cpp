/*
 * Runs the commands that menu scripts name. UI_RunMenuScript takes one word from the script and
 * tries the player commands first, then the table of plain commands, then the table of commands
 * that take one more word; a name found in none of them is reported on the console. The small
 * functions above the tables combine calls to the server browser, the map list and the menus whose
 * order matters. A new command needs a row in the table that fits its argument.
 */
#include "game/ui/scripts/script_commands.h"

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/menu/controls/key_binding.h"
#include "game/menu/menus.h"
#include "game/menu/scripts.h"
#include "game/ui/browser/favourites.h"
#include "game/ui/browser/find_player.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/browser/server_status.h"
#include "game/ui/content/file_lists.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/maps.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/feeders.h"
#include "game/ui/module/menu_states.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/scripts/actions.h"
#include "game/ui/settings/appearance.h"

namespace {

// The flag is a template parameter and not an argument, so that each version is a function without
// parameters and fits the table.
template <bool Full>
void RefreshServers() {
    UI_BeginServerRefresh(Full);
    UI_RebuildServerList();
}

void UpdateFilter() {
    // For local servers a change of filter also starts a full refresh; for other sources the list
    // is only rebuilt from what is already there.
    if (ui_netSource.integer == kSourceLocal) UI_BeginServerRefresh(true);
    UI_RebuildServerList();
    // The rebuilt list may hold other servers in other rows, so the selection goes back to the
    // top.
    UI_SelectServerRow(0);
}

void CloseJoinMenu() {
    // During a refresh the command only stops it and shows what was found so far; the menu stays
    // open, and it takes a second call to go back to the main menu.
    if (uiBrowser.refreshing) {
        UI_StopServerRefresh();
        UI_RebuildServerList();
    } else {
        Menus_HideByName("joinserver");
        Menus_ShowByName("main");
    }
}

void FindPlayer() {
    UI_StartPlayerSearch();
    // Clears the panel so that the status of an earlier server does not stand beside the new
    // search.
    UI_ClearStatusPanel();
    Menu_SelectFeederRow(nullptr, kUiFeederFoundServers, 0);
}

void ShowFoundServerStatus() {
    // The query takes the address that is selected now; the list goes back to row 0 only
    // afterwards.
    UI_StartServerStatusQuery(UI_SelectedSearchAddress());
    Menu_SelectFeederRow(nullptr, kUiFeederFoundServers, 0);
}

/// The vote page's list keeps the row that it highlighted when the page last closed, and a click on the row it holds
/// selects nothing: it is moved to the row chosen here, so that the row highlighted, the map previewed and the map
/// voted on stay one map.
void SelectVoteMapRow(int row) {
    // The choice is stored first and the highlight follows it.
    UI_SelectVoteMap(row);
    Menu_SelectFeederRow(nullptr, kUiFeederVoteMaps, row);
}

void LoadArenas() {
    // Loads only while there are no maps, so opening the page again just returns to row 0. If a
    // load finds nothing, the next call tries again.
    if (uiMaps.empty()) UI_LoadArenaList();
    SelectVoteMapRow(0);
}

/// Runs as the game-type choice's action, in the frame that changed the choice, so the copy of the game type is read
/// again first: the old type would show a map of the other type's list.
void UpdateVoteMapPreview() {
    UI_SysRefreshCvar(&ui_cvGameType);
    // Keeps the chosen row if the new game type still has a map there, and falls back to 0 if not:
    // with five maps on offer, row 3 stays and row 7 becomes 0.
    SelectVoteMapRow(UI_VoteMapAt(ui_mapIndex.integer) == kNoMap ? 0 : ui_mapIndex.integer);
}

void LeaveServer() {
    UI_SysExecuteText("disconnect\n");
    UI_SwitchToMenu("main");
}

void OpenControls() {
    // Asks the engine to pause before the setup menu opens.
    UI_SysSetCvar("cl_paused", "1");
    UI_SwitchToMenu("setup_menu2");
}

void Quit() {
    UI_SysSetCvar("ui_singlePlayerActive", "0");
    UI_SysExecuteText("quit\n");
}

void ClearError() { UI_SysSetCvar("com_errorMessage", ""); }

// The function takes no arguments, so a row that needs a fixed one wraps the call in a lambda.
// Such a lambda must capture nothing, or it would not convert to the pointer.
struct PlainCommand {
    std::string_view name;
    void (*run)();
};

// Names match without regard to case and the first match wins. A name that is also a player
// command would never get here, because those are tried first.
constexpr PlainCommand kPlainCommands[] = {
    // Starting and leaving.
    {"StartServer", UI_StartServer},
    {"JoinServer", UI_JoinSelectedServer},
    {"FoundPlayerJoinServer", UI_JoinFoundServer},
    {"RunDemo", UI_RunDemo},
    {"RunSPDemo", UI_RunSoloDemo},
    {"playMovie", UI_PlayMovie},
    {"RunMod", UI_RunMod},
    {"Brask3", [] { UI_SwitchGame(""); }},
    {"leave", LeaveServer},
    {"Quit", Quit},
    {"clearError", ClearError},
    {"clearComError", ClearError},

    // Lists.
    {"LoadDemos", UI_LoadDemoList},
    {"LoadMovies", UI_LoadMovieList},
    {"LoadMods", UI_LoadModList},
    {"loadArenas", LoadArenas},
    {"loadGameInfo", UI_ReadCurrentGameRecord},

    // The server browser.
    {"RefreshServers", RefreshServers<true>},
    {"RefreshFilter", RefreshServers<false>},
    {"StopRefresh", UI_StopServerRefresh},
    {"UpdateFilter", UpdateFilter},
    {"closeJoin", CloseJoinMenu},
    {"ServerStatus", [] { UI_StartServerStatusQuery(UI_ServerRowAddress(uiBrowser.currentRow)); }},
    {"FindPlayer", FindPlayer},
    {"FoundPlayerServerStatus", ShowFoundServerStatus},
    {"addFavorite", UI_AddFavourite},
    {"deleteFavorite", UI_DeleteFavourite},
    {"createFavorite", UI_CreateFavourite},

    // In a game.
    {"closeingame", UI_CloseInGameMenus},
    {"addBot", UI_AddSelectedBot},
    {"voteMap", UI_VoteForMap},
    {"voteGame", UI_VoteForGameType},
    {"voteKick", UI_VoteToKick},
    {"updateCallvoteMapPreview", UpdateVoteMapPreview},

    // Settings.
    {"Controls", OpenControls},
    {"loadControls", Menu_ReadKeyBindings},
    {"saveControls", [] { Menu_WriteKeyBindings(true); }},
    {"resetDefaults", UI_ResetToDefaults},
    {"setFullScreen", [] { UI_SetFullScreen(true); }},
    {"setWindowed", [] { UI_SetFullScreen(false); }},
    {"toggleFullscreen", [] { UI_SetFullScreen(UI_SysCvarFloat("r_fullscreen") == 0); }},
    {"playerModelChanged", [] { uiSelections.ownModelChanged = true; }},
    {"teamModelChanged", [] { UI_UpdateForcedModelBright(ModelSide::kTeam); }},
    {"openWebGameSettings", [] { UI_UpdateForcedModelBright(ModelSide::kTeam); }},
    {"enemyModelChanged", [] { UI_UpdateForcedModelBright(ModelSide::kEnemy); }},
    {"teamColorDefaults", [] { UI_RestoreDefaultColours(ModelSide::kTeam); }},
    {"enemyColorDefaults", [] { UI_RestoreDefaultColours(ModelSide::kEnemy); }},
};

/// Does nothing without its argument.
struct CommandWithArgument {
    std::string_view name;
    // The argument lives in a local of UI_RunMenuScript that ends with the call, so a function
    // here must not keep the pointer.
    void (*run)(const char* argument);
};

// The argument arrives as text, and a row that needs a number converts it itself, as the sort
// column does.
constexpr CommandWithArgument kCommandsWithArgument[] = {
    {"ServerSort", [](const char* column) { UI_SortServerList(B_TextToInt(column)); }},
    {"orders", UI_GiveOrders},
    {"voiceOrders", UI_GiveVoiceOrderToOne},
    {"voiceOrdersTeam", UI_GiveVoiceOrderToAll},
    {"update", UI_ApplySetting},
};

}  // namespace

void UI_RunMenuScript(TextCursor& script) {
    ScriptWord name;
    // An empty script ends here without a message. So does a player command, even one that found
    // no player to act on.
    if (!Script_TakeWord(script, name) || UI_RunPlayerCommand(name.text)) return;
    for (const PlainCommand& command : kPlainCommands) {
        if (B_SameTextNoCase(command.name, name.text)) return command.run();
    }
    for (const CommandWithArgument& command : kCommandsWithArgument) {
        if (!B_SameTextNoCase(command.name, name.text)) continue;
        // Without the argument nothing runs, and the return below keeps a known name from being
        // reported as unknown.
        if (ScriptWord argument; Script_TakeWord(script, argument)) command.run(argument.text);
        return;
    }
    // Only the name has been taken from the script here; words that follow it are still unread.
    UI_ConsolePrintf("unknown UI script %s\n", name.text);
}

/*
 * Starts servers, connects to them, plays demos and movies and switches mods. The functions take a
 * menu selection, check that its name can stand in a command, set the cvars that the launch
 * depends on and then pass console text to the engine. Starting a server is the longest path: it
 * settles the map, copies the settings, issues the map command, and then raises the client limit
 * and adds a bot for each slot that holds one.
 */
#include <algorithm>

#include "game/menu/menus.h"
#include "game/ui/browser/find_player.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/content/file_lists.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/maps.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/feeders.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/screen/cinematics.h"
#include "game/ui/scripts/actions.h"

namespace {

constexpr int kHighestDedicatedMode = 2;
constexpr int kClientsWithoutSlots = 8;

bool IsUsableName(std::string_view name) { return !name.empty() && UI_IsSafeInCommand(name); }

void LeaveSoloPlay() {
    for (const char* cvar : {"cg_thirdPerson", "cg_cameraOrbit", "ui_singlePlayerActive"}) UI_SysSetCvar(cvar, "0");
}

template <typename Visit>
void ForEachSlot(Visit visit) {
    // Visits blue 1, red 1, blue 2, red 2 and so on, so bots join the two teams in turn.
    for (int number = 1; number <= TeamSlot::kPerTeam; ++number) {
        for (const Team team : {kTeamBlue, kTeamRed}) visit(TeamSlot{team, number});
    }
}

void MakeRoomForSlots() {
    int slots = 0;
    // A slot with a negative value takes no client; the others count, whether or not they hold a
    // bot.
    ForEachSlot([&](TeamSlot slot) { slots += slot.Value() >= 0; });
    // Only ever raises the limit: 10 slots over a limit of 8 give 10, while 6 slots leave it at 8.
    // With no slot in use the limit becomes at least 8.
    UI_SetCvarInt("sv_maxClients", std::max(slots ? slots : kClientsWithoutSlots, UI_CvarInt("sv_maxClients")));
}

void AddBotOfSlot(TeamSlot slot) {
    // Values from kFirstBot up are bots, and the distance from it is the bot's number.
    if (slot.Value() < TeamSlot::kFirstBot) return;
    const char* name = UI_SlotBotName(slot.Value() - TeamSlot::kFirstBot);
    const char* team = IsTeamGame(ui_actualNetGametype.integer) ? UI_TeamWord(slot.team) : "";
    // Quoted: a blank in a name would make its words the skill and the team.
    if (IsUsableName(name)) UI_Executef("addbot \"%s\" %f %s\n", name, UI_SysCvarFloat("g_spSkill"), team);
}

void Connect(const char* address) {
    if (IsUsableName(address)) UI_Executef("connect %s\n", address);
}

bool OffersMap(MapMenu menu, int index) {
    // The menu's rows are not map numbers, so each row is translated before it is compared.
    for (int row = 0; row < UI_CountUsableMaps(menu); ++row) {
        if (UI_UsableMapAt(menu, row) == index) return true;
    }
    return false;
}

/// The Play page opens on the vote's choice of map, which the game type chosen on the page may not offer (the server
/// would refuse it); the page's list then starts with the map that it does offer.
const MapRecord* NetworkMapToStart() {
    if (!OffersMap(MapMenu::kNetwork, ui_currentNetMap.integer)) Menu_SelectFeederRow(nullptr, kUiFeederNetMaps, 0);
    // Asks again after the selection, because an empty list has no row to offer; the caller then
    // gets null and starts nothing.
    return OffersMap(MapMenu::kNetwork, ui_currentNetMap.integer) ? UI_CurrentMap(MapMenu::kNetwork) : nullptr;
}

}  // namespace

void UI_StartServer() {
    if (!IsGameTypeNumber(ui_netGametype.integer)) return;
    const MapRecord* map = NetworkMapToStart();
    // The refusals come before LeaveSoloPlay, so a start that cannot go ahead leaves the solo and
    // server cvars alone.
    if (!map || !IsUsableName(map->loadName)) return;
    LeaveSoloPlay();
    UI_SetCvarInt("dedicated", std::clamp(ui_dedicated.integer, 0, kHighestDedicatedMode));
    UI_SetCvarInt("g_gametype", ui_netGametype.integer);
    UI_SysSetCvar("g_redTeam", UI_CvarValueText("ui_teamName").text);
    UI_SysSetCvar("g_blueTeam", UI_CvarValueText("ui_opponentName").text);
    // The waits hold the map command back for two frames, which lets the client limit set below be
    // in place when the map loads. The addbot commands are issued after it, since bots need a
    // running server.
    UI_Executef("wait ; wait ; map %s %s\n", map->loadName, UI_GameTypeCode(ui_netGametype.integer));
    MakeRoomForSlots();
    ForEachSlot(AddBotOfSlot);
}

void UI_JoinSelectedServer() {
    LeaveSoloPlay();
    Connect(UI_ServerRowAddress(uiBrowser.currentRow).text);
}

void UI_JoinFoundServer() {
    UI_SysSetCvar("ui_singlePlayerActive", "0");
    Connect(UI_SelectedSearchAddress());
}

void UI_RunDemo() {
    const char* const* demo = uiFileLists.demos.Selection();
    if (demo && IsUsableName(*demo)) UI_Executef("demo \"%s\"\n", *demo);
}

void UI_RunSoloDemo() {
    const MapRecord* map = UI_CurrentMap(MapMenu::kSolo);
    if (!uiPostGame.demoAvailable || !map || !IsGameTypeNumber(ui_gametype.integer)) return;
    // Demos are named after map and game type: map "arena" with type 3 plays "arena_3".
    if (IsUsableName(map->loadName)) UI_Executef("demo %s_%i\n", map->loadName, ui_gametype.integer);
}

void UI_PlayMovie() {
    // The preview stops even when no movie is selected.
    UI_StopPreviewCinematic(uiFileLists.moviePreview);
    const char* const* movie = uiFileLists.movies.Selection();
    if (movie && IsUsableName(*movie)) UI_Executef("cinematic \"%s.roq\" 2\n", *movie);
}

void UI_RunMod() {
    if (const ModEntry* mod = uiFileLists.mods.Selection()) UI_SwitchGame(mod->directory);
}

void UI_SwitchGame(const char* directory) {
    // Set before the restart, which is what makes the engine pick up the new directory.
    UI_SysSetCvar("fs_game", directory);
    UI_SysExecuteText("vid_restart;");
}

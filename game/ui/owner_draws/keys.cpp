/*
 * Changes the setting behind an owner draw when the player clicks it or presses enter on it. The
 * handler turns the key into a step of 1 or -1, and a table maps the owner draw to the function
 * that applies it. Most of these go through Stepped, which wraps at both ends of a range, and then
 * store the result in a cvar or in uiSelections. Steps that change which maps or servers are
 * listed also reset the selected row or rebuild the list.
 */
#include <algorithm>

#include "abi/common/keys.h"
#include "game/menu/menus.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/content/bots.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/players.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/feeders.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/screen/cinematics.h"
#include "game/ui/screen/screen.h"
#include "game/ui/settings/appearance.h"

namespace {

/// The value of "color1" for each of the effect colours, in the order of their pictures.
constexpr int kEffectColourCodes[] = {4, 6, 2, 3, 1, 5, 7};

/// Going past either end of first..last arrives at the other.
int Stepped(int value, int step, int first, int last) {
    // Widened so that a cvar near the limits of int cannot overflow. The result lands on the far
    // end whatever the overshoot: in 1..5 a value of 50 steps forward to 1, and 1 steps back to 5.
    const int64_t next = int64_t{value} + step;
    return next > last ? first : next < first ? last : static_cast<int>(next);
}

template <typename List>
int SteppedIn(const List& list, int index, int step) {
    // The list must not be empty, or the last index would be -1; UI_CycleTeamName checks for this
    // first.
    return Stepped(index, step, 0, static_cast<int>(std::size(list)) - 1);
}

void StepCvar(const char* name, int step, int first, int last) {
    UI_SetCvarInt(name, Stepped(UI_CvarInt(name), step, first, last));
}

void StepHandicap(int step) {
    // The step size doubles as the lowest handicap, so zero is out of reach, and stepping past no
    // handicap arrives at the lowest.
    UI_SetCvarInt("handicap", Stepped(UI_Handicap(), step * kUiHandicapStep, kUiHandicapStep, kUiNoHandicap));
}

/// A solo game is neither a Free For All nor a Race.
void StepSoloGameType(int step) {
    // Counted before the new type is stored, because the type decides which maps are usable.
    const int mapsBefore = UI_CountUsableMaps(MapMenu::kSolo);
    int type = Stepped(ui_gametype.integer, step, kGameDuel, kGameTypeCount - 1);
    // Another step the same way passes over Race in either direction.
    if (type == kGameRace) type += step;
    ui_gametype.Store(type);
    UI_SysSetCvar("ui_captureLimit", type == kGameOverload ? "4" : type == kGameHarvester ? "15" : "5");
    UI_SysSetCvar("ui_fragLimit", "10");
    UI_ReadCurrentGameRecord();
    if (UI_CountUsableMaps(MapMenu::kSolo) == mapsBefore) return;
    ui_currentMap.Store(0);
    Menu_SelectFeederRow(nullptr, kUiFeederSoloMaps, 0);
}

void StepNetGameType(int step) {
    ui_netGametype.Store(Stepped(ui_netGametype.integer, step, 0, kGameTypeCount - 1));
    ui_actualNetGametype.Store(ui_netGametype.integer);
    // The old row may mean another map under the new type, so both the cvar and the list box go
    // back to the first.
    ui_currentNetMap.Store(0);
    Menu_SelectFeederRow(nullptr, kUiFeederNetMaps, 0);
}

void StepJoinGameType(int step) {
    ui_joinGametype.Store(Stepped(ui_joinGametype.integer, step, 0, kGameTypeCount - 1));
    UI_RebuildServerList();
}

/// The master is not asked until the player says so.
void StepBrowserSource(int step) {
    int source = Stepped(ui_netSource.integer, step, kSourceLocal, kSourceFavorites);
    // Landing on the alias takes one step more the same way, so it is not stored from here.
    if (source == kSourceInternetAlias) source += step;
    ui_netSource.Store(source);
    UI_RebuildServerList();
    if (source != kSourceInternet) UI_BeginServerRefresh(true);
}

void StepBrowserFilter(int step) {
    uiBrowser.filter = SteppedIn(kServerFilters, uiBrowser.filter, step);
    UI_RebuildServerList();
}

void UI_StepBotSelection(int step) {
    const int total = UI_BotTotal();
    int& bot = uiSelections.bot;
    // With no bots the selection is -1, which BotNameLabel shows as none available. A selection
    // outside the list restarts at 0 instead of stepping.
    bot = total == 0 ? -1 : B_InRange(bot, total) ? Stepped(bot, step, 0, total - 1) : 0;
}

void StepBotSkill(int step) {
    uiSelections.botSkillIndex = Stepped(uiSelections.botSkillIndex, step, 0, kUiSkillCount - 1);
}

void StepOrderedPlayer(int step) {
    UI_RefreshPlayerLists();
    if (!uiPlayers.leadsTeam) return;
    // The range runs one past the last team mate, and that extra row means everyone. With three
    // mates, rows 0 to 2 name them, and row 3 finds no player and stores "Everyone".
    const int row = Stepped(UI_OrderedTeamMateRow(), step, 0, static_cast<int>(uiPlayers.teamMates.size()));
    const ListedPlayer* mate = UI_PlayerAt(uiPlayers.teamMates, row);
    UI_SysSetCvar("cg_selectedPlayerName", mate ? mate->name : "Everyone");
    UI_SetCvarInt("cg_selectedPlayer", row);
}

void StepEffectColour(int step) {
    uiSelections.effectColour = SteppedIn(kEffectColourCodes, uiSelections.effectColour, step);
    // The selection is an index but the cvar gets the code: index 0 is stored as 4, and one step
    // forward stores 6.
    UI_SetCvarInt("color1", kEffectColourCodes[uiSelections.effectColour]);
}

void UI_CycleTeamName(const char* cvar, int step) {
    if (uiTeams.teams.empty()) return;
    // The cvar holds a name, so its place in the list is looked up, stepped and turned back into a
    // name.
    const int team = SteppedIn(uiTeams.teams, UI_TeamIndexByName(UI_CvarValueText(cvar)), step);
    UI_SysSetCvar(cvar, uiTeams.teams[team].name);
}

void UI_CycleOpponent(int step) {
    UI_CycleTeamName("ui_opponentName", step);
    // A second step passes over the player's own team. With a single team both steps arrive at it
    // again.
    if (UI_TeamOfCvar("ui_opponentName") == UI_TeamOfCvar("ui_teamName")) UI_CycleTeamName("ui_opponentName", step);
}

void StepOwnTeam(int step) {
    // Must run while the cvar still names the old team, whose preview would otherwise be left
    // running.
    if (TeamRecord* team = UI_TeamOfCvar("ui_teamName")) UI_StopPreviewCinematic(team->cinematic);
    UI_CycleTeamName("ui_teamName", step);
    UI_CountTeamHeads();
    // Selecting through the feeder also sets the model cvars. It does nothing if there are no
    // characters, so the flag is raised separately below.
    UI_FeederSelectRow(kUiFeederCharacters, 0);
    uiSelections.ownModelChanged = true;
}

void UI_CycleTeamSlot(TeamSlot slot, int step) {
    // Bots follow closed and human, so the upper end moves with the number of bots.
    slot.Store(Stepped(slot.Value(), step, TeamSlot::kClosed, TeamSlot::kHuman + UI_SlotBotCount()));
}

struct Stepper {
    UiOwnerDraw ownerDraw;
    /// Takes 1 or -1.
    void (*step)(int step);
    /// When false the menu goes on to handle the key as if the owner draw had not.
    bool usesKey = true;
};

// The first match is used. The bot team ignores the direction, since flipping between two teams
// comes to the same thing both ways.
constexpr Stepper kSteppers[] = {
    {kUiHandicap, StepHandicap},
    {kUiSoloGameType, StepSoloGameType},
    {kUiNetGameType, StepNetGameType},
    {kUiJoinGameType, StepJoinGameType},
    {kUiSkill, [](int step) { StepCvar("g_spSkill", step, 1, kUiSkillCount); }},
    {kUiBotName, UI_StepBotSelection},
    {kUiBotSkill, StepBotSkill},
    {kUiCrosshair, [](int step) { StepCvar("cg_drawCrosshair", step, 0, kUiCrosshairCount - 1); }},
    {kUiCrosshairColour, [](int step) { StepCvar("cg_crosshairColor", step, 1, kPaletteSize); }},
    {kUiEffectColour, StepEffectColour},
    {kUiTeamName, StepOwnTeam},
    {kUiBlueTeamName, [](int step) { UI_CycleTeamName(UI_TeamNameCvar(kTeamBlue), step); }},
    {kUiRedTeamName, [](int step) { UI_CycleTeamName(UI_TeamNameCvar(kTeamRed), step); }},
    {kUiBrowserSource, StepBrowserSource, false},
    {kUiBrowserFilter, StepBrowserFilter, false},
    {kUiOpponentName, UI_CycleOpponent, false},
    {kUiBotTeam, [](int) { uiSelections.botTeam = OpposingTeam(uiSelections.botTeam); }, false},
    {kUiOrderedPlayer, StepOrderedPlayer, false},
};

}  // namespace

bool UI_HandleOwnerDrawKey(int ownerDraw, OwnerDrawFlags, float&, int key) {
    const bool forward = key == kKeyMouse1 || key == kKeyEnter || key == kKeyPadEnter;
    if (!forward && key != kKeyMouse2) return false;
    const int step = forward ? 1 : -1;

    // Stepping a slot does not return, so the result still comes from the table: false unless an
    // entry matches too.
    if (const std::optional<TeamSlot> slot = TeamSlot::OfOwnerDraw(ownerDraw)) UI_CycleTeamSlot(*slot, step);
    for (const Stepper& stepper : kSteppers) {
        if (stepper.ownerDraw != ownerDraw) continue;
        stepper.step(step);
        return stepper.usesKey;
    }
    return false;
}

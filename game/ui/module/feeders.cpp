/*
 * Answers the list boxes of the menus from a constant table whose entries pair a feeder number
 * with functions that count, describe, picture and select rows. The public functions look an entry
 * up by number, and those that take a row first test it against a fresh count, so the table's
 * functions index their lists without checks of their own. Selecting a row writes to the shared
 * lists, selections and cvars. No rows are kept here, so a row number is good only while the list
 * behind it stays the same.
 */
#include "game/ui/module/feeders.h"

#include "base/text/format.h"
#include "game/ui/browser/find_player.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/browser/server_status.h"
#include "game/ui/content/file_lists.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/players.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/screen/cinematics.h"
#include "game/ui/screen/screen.h"

namespace {

/// Only rows below the count are passed on. `image` and `select` may be null.
struct Feeder {
    UiFeeder number;
    // Runs before a row is touched, so it may also bring the list up to date, as CountPlayers
    // does.
    int (*count)();
    // Called without a null test, like the count, so an entry must supply both.
    const char* (*text)(int row, int column);
    ShaderHandle (*image)(int row);
    void (*select)(int row);
};

template <typename List>
int CountOf(const List& list) {
    return static_cast<int>(list.size());
}

ShaderHandle CharacterImage(int row) {
    Character& character = uiTeams.characters[row];
    return UI_ShaderOnFirstUse(character.headImage, character.iconPath);
}

void SelectCharacter(int row) {
    const Character& character = uiTeams.characters[row];
    UI_SysSetCvar("team_model", character.base);
    UI_SysSetCvar("team_headmodel", B_FormatTemp("*%s", character.name));
    uiSelections.ownModelChanged = true;
}

void SelectPlayerModel(int row) {
    for (const char* cvar : {"model", "headmodel"}) UI_SysSetCvar(cvar, uiTeams.playerModels[row].name);
    uiSelections.ownModelChanged = true;
}

// The row counts usable maps, the index counts all of uiMaps. If the usable ones are 2, 5 and 9,
// row 1 stores 1 in ui_mapIndex and 5 in the menu's own cvar.
void SelectMap(MapMenu menu, int row) {
    // Has to precede the stores below, after which the current map is the new one and the old
    // preview could no longer be found.
    if (MapRecord* previous = UI_CurrentMap(menu)) UI_StopPreviewCinematic(previous->cinematic);
    const int index = UI_UsableMapAt(menu, row);
    ui_mapIndex.Store(row);
    UI_CurrentMapCvar(menu).Store(index);
    MapRecord& map = uiMaps[index];
    // The handle is about to be overwritten, so a preview this map still holds must end first.
    // Choosing the same map again stops it twice.
    UI_StopPreviewCinematic(map.cinematic);
    map.cinematic = UI_StartPreviewCinematic(map.loadName);
    if (menu != MapMenu::kSolo) return;

    UI_ReadCurrentGameRecord();
    UI_SysSetCvar("ui_opponentModel", nullptr);  // Back to its default.
    uiSelections.opponentModelChanged = true;
}

// The menu is a template argument because the table holds plain function pointers, and a lambda
// that captured it could not become one.
template <MapMenu Menu>
constexpr Feeder MapFeeder(UiFeeder number) {
    return {number, [] { return UI_CountUsableMaps(Menu); },
            [](int row, int) { return uiMaps[UI_UsableMapAt(Menu, row)].longName; },
            [](int row) { return UI_LevelShot(uiMaps[UI_UsableMapAt(Menu, row)]); },
            [](int row) { SelectMap(Menu, row); }};
}

// Refreshing here covers the other functions too: FeederWithRow counts before a row is used, so a
// list that has just shrunk turns an old row away.
template <auto List>
int CountPlayers() {
    UI_RefreshPlayerListsWhenStale();
    return CountOf(uiPlayers.*List);
}

template <auto List, auto Selection>
constexpr Feeder PlayerFeeder(UiFeeder number) {
    return {number, CountPlayers<List>, [](int row, int) -> const char* { return (uiPlayers.*List)[row].name; },
            nullptr, [](int row) { uiPlayers.*Selection = row; }};
}

const char* ModText(int row, int) {
    const ModEntry& mod = uiFileLists.mods.entries[row];
    // A mod without a description is listed by its directory.
    return mod.description[0] ? mod.description : mod.directory;
}

void SelectMovie(int row) {
    uiFileLists.movies.selected = row;
    UI_StopPreviewCinematic(uiFileLists.moviePreview);
}

// Lookup goes by number, so the order is free unless a number appears twice, when the first entry
// wins. Functions left out at the end, as for the server status, are null.
constexpr Feeder kFeeders[] = {
    {kUiFeederCharacters, [] { return CountOf(uiTeams.characters); },
     [](int row, int) { return uiTeams.characters[row].base; }, CharacterImage, SelectCharacter},
    {kUiFeederPlayerModels, [] { return CountOf(uiTeams.playerModels); },
     [](int row, int) -> const char* { return uiTeams.playerModels[row].name; },
     [](int row) { return uiTeams.playerModels[row].icon; }, SelectPlayerModel},
    MapFeeder<MapMenu::kSolo>(kUiFeederSoloMaps),
    MapFeeder<MapMenu::kNetwork>(kUiFeederNetMaps),
    {kUiFeederVoteMaps, UI_CountVoteMaps, [](int row, int) { return uiMaps[UI_VoteMapAt(row)].longName; }, nullptr,
     UI_SelectVoteMap},
    {kUiFeederServers, [] { return CountOf(uiBrowser.rows); }, UI_ServerColumnText, nullptr, UI_SelectServerRow},
    {kUiFeederServerStatus, UI_StatusPanelLineCount, UI_StatusPanelText},
    {kUiFeederFoundServers, UI_SearchResultCount, [](int row, int) { return UI_SearchResultText(row); }, nullptr,
     UI_SelectSearchResult},
    PlayerFeeder<&PlayerLists::players, &PlayerLists::selectedPlayer>(kUiFeederPlayers),
    PlayerFeeder<&PlayerLists::teamMates, &PlayerLists::selectedTeamMate>(kUiFeederTeamMates),
    {kUiFeederMods, [] { return CountOf(uiFileLists.mods.entries); }, ModText, nullptr,
     [](int row) { uiFileLists.mods.selected = row; }},
    {kUiFeederDemos, [] { return CountOf(uiFileLists.demos.entries); },
     [](int row, int) { return uiFileLists.demos.entries[row]; }, nullptr,
     [](int row) { uiFileLists.demos.selected = row; }},
    {kUiFeederMovies, [] { return CountOf(uiFileLists.movies.entries); },
     [](int row, int) { return uiFileLists.movies.entries[row]; }, nullptr, SelectMovie},
};

// Numbers arrive as floats and must match exactly, which small whole numbers can: 4.0 finds the
// network maps, 4.5 finds nothing.
const Feeder* FindFeeder(float number) {
    for (const Feeder& feeder : kFeeders) {
        if (static_cast<float>(feeder.number) == number) return &feeder;
    }
    return nullptr;
}

// Null for an unknown number and for a row outside the list, so an empty list refuses even row 0.
const Feeder* FeederWithRow(float number, int row) {
    const Feeder* feeder = FindFeeder(number);
    return feeder && B_InRange(row, feeder->count()) ? feeder : nullptr;
}

}  // namespace

int UI_FeederRowCount(float number) {
    const Feeder* feeder = FindFeeder(number);
    return feeder ? feeder->count() : 0;
}

const char* UI_FeederRowText(float number, int row, int column, ShaderHandle& image) {
    // Set before the lookup, so the caller gets a value for an unknown feeder or a bad row as
    // well.
    image = kNoFeederImage;
    const Feeder* feeder = FeederWithRow(number, row);
    return feeder ? feeder->text(row, column) : "";
}

ShaderHandle UI_FeederRowImage(float number, int row) {
    const Feeder* feeder = FeederWithRow(number, row);
    return feeder && feeder->image ? feeder->image(row) : 0;
}

void UI_FeederSelectRow(float number, int row) {
    const Feeder* feeder = FeederWithRow(number, row);
    if (feeder && feeder->select) feeder->select(row);
}

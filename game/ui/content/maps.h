#pragma once

#include "abi/game/game_type.h"
#include "game/menu/records.h"
#include "game/ui/settings/cvars.h"

// The maps that the arena files name. The menus list every game type in the order of its number, so a position in a
// list of game types is that type's number.

struct MapRecord {
    const char* longName;
    const char* loadName;
    const char* imagePath;
    uint32_t typeBits;  ///< A bit for each game type that it can be played in.
    int cinematic;
    ShaderHandle levelShot;
};
inline FixedVector<MapRecord, 128> uiMaps;

/// In place of a game type's number.
constexpr int kAnyGameType = -1;
constexpr int kNoMap = -1;
constexpr bool IsGameTypeNumber(int number) { return number >= 0 && number < kGameTypeCount; }

/// As arena files and votes spell it; empty for a number that is no game type.
const char* UI_GameTypeCode(int type);
/// For the "type" of an arena. One that names no game type is for Free For All.
uint32_t UI_GameTypeBits(const char* typeText);

void UI_LoadArenaList();
void UI_ForEachMapName(void (*visit)(const char* name));
/// 0 when the map has none.
ShaderHandle UI_LevelShot(MapRecord& map);

/// The two menus that start a game. Each has its own game type and its own current map.
enum class MapMenu { kSolo, kNetwork };

UiCvar& UI_CurrentMapCvar(MapMenu menu);
/// Null when the cvar lies outside the list.
MapRecord* UI_CurrentMap(MapMenu menu);
/// The maps that suit the menu's game type: their number, and the index of one of them or kNoMap.
int UI_CountUsableMaps(MapMenu menu);
int UI_UsableMapAt(MapMenu menu, int row);

/// The same for the game type of a map vote.
int UI_CountVoteMaps();
int UI_VoteMapAt(int row);
/// Makes the row's map the current one of the network menu, and shows it as the browser's preview.
void UI_SelectVoteMap(int row);

#pragma once

#include "abi/bot/botlib_error.h"
#include "abi/bot/goals.h"
#include "engine/botlib/goals/item_config.h"

// The items that lie about in the level: those of the map, and those that appear during play.

enum LevelItemFlag {
    kItemNotInFreeForAll = 0x1,
    kItemNotInTeamGames = 0x2,
    kItemNotInSinglePlayer = 0x4,
    kItemNotForBots = 0x8,
    kItemRoam = 0x10,  ///< A place worth visiting, where nothing lies.
};

struct LevelItem {
    int number = 0;
    int itemInfo = 0;  ///< Its place in the item configuration.
    int flags = 0;     ///< LevelItemFlag bits.
    float roamWeight = 0;
    Vec3 origin = {};
    int goalArea = 0;  ///< From where a bot picks it up; 0 when it cannot.
    Vec3 goalOrigin = {};
    int entity = 0;     ///< 0 until the game has reported it.
    float timeout = 0;  ///< When a dropped item is forgotten; 0 for one of the map.

    bool IsDropped() const { return timeout != 0; }
    const ItemInfo& Info() const;
    bool IsInGameType() const;
    GoalRecord AsGoal() const;
};

/// Reads the item configuration.
BotLibError BotGoal_SetupItems();
void BotGoal_ShutdownItems();
/// Null when none is loaded.
const ItemConfig* BotGoal_ItemConfig();

/// Collects the items, locations and camp spots of a newly loaded map.
void BotGoal_InitLevelItems();
/// Follows the game's item entities as they appear, move and vanish.
void BotGoal_UpdateEntityItems();

/// Newest first.
std::span<const LevelItem> BotGoal_LevelItems();
/// Null when there is none.
const LevelItem* BotGoal_FindLevelItem(int number);
/// Empty when there is no such item.
const char* BotGoal_NameOfItem(int number);
void BotGoal_ItemName(int number, char* buffer, int size);
/// The number of the next item of that name after the one numbered `after` (negative: the first); -1 for none.
int BotGoal_LevelItem(int after, const char* name, GoalRecord& goal);

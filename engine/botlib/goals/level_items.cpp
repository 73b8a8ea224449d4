/*
 * Keeps the list of items in the level and matches it with the entities that the game reports.
 * BotGoal_SetupItems loads the item configuration and the game type, BotGoal_InitLevelItems then
 * fills the list from the map, and BotGoal_UpdateEntityItems links entities to these items or adds
 * dropped ones. They share one ItemWorld, and the order counts: without a configuration no items
 * are collected, and before the second call the room for items is 0. Items refer to their
 * configuration record by index, and their number serves as the goal number elsewhere.
 */
#include "engine/botlib/goals/level_items.h"

#include "abi/game/entity_state.h"
#include "abi/world/contents.h"
#include "engine/botlib/goals/map_spots.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/support/helpers.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/map_entities.h"
#include "engine/botlib/world/world.h"

namespace {

// Values of the variable "g_gametype".
constexpr int kSinglePlayerGame = 2;
constexpr int kFirstTeamGame = 3;

/// A suspended item with no floor within this distance is only reached by jump pad.
constexpr float kJumpReach = 32;
/// An entity this near to an item of the map is that item.
constexpr float kSameItemDistance = 30;
constexpr float kDroppedItemLifetime = 30;
constexpr int kNoItemInfo = -1;

// Pairs a key of a map entity with the flag that a value other than 0 sets.
struct FlagKey {
    const char* key;
    LevelItemFlag flag;
};
constexpr FlagKey kFlagKeys[] = {{"notfree", kItemNotInFreeForAll},
                                 {"notteam", kItemNotInTeamGames},
                                 {"notsingle", kItemNotInSinglePlayer},
                                 {"notbot", kItemNotForBots}};

// Configuration and excluding flag last from setup to shutdown, while the items, their limit and
// the count of map items are set anew for a map.
struct ItemWorld {
    std::optional<ItemConfig> config;
    LevelItemFlag excludingFlag = kItemNotInFreeForAll;  ///< Keeps an item out of this game type.
    BotVector<LevelItem> items;
    size_t maxItems = 0;
    int mapItemCount = 0;
};

Immortal<ItemWorld> level;

// Dereferences the configuration without a test, so callers have to make sure that one is loaded.
// The first match wins.
template <typename Predicate>
int FindItemInfo(Predicate matches) {
    const ItemConfig& config = *level->config;
    const auto found = std::find_if(config.begin(), config.end(), matches);
    return found == config.end() ? kNoItemInfo : static_cast<int>(found - config.begin());
}

// The pointer leads into the vector, so adding or erasing an item makes it stale.
template <typename Predicate>
LevelItem* FindItem(Predicate matches) {
    const auto found = std::find_if(level->items.begin(), level->items.end(), matches);
    return found == level->items.end() ? nullptr : &*found;
}

bool HasRoomForItem() {
    if (level->items.size() < level->maxItems) return true;
    BotLib_Fatal("out of level items\n");
    return false;
}

// New items go to the front, so the list runs from newest to oldest. The insertion moves the
// others, which ends the use of earlier pointers to them.
void AddItem(const LevelItem& item) { level->items.insert(level->items.begin(), item); }

// Needs a valid itemInfo, as the box comes from the configuration. A goalArea of 0 means that no
// reachable area was found; such an item gets no weight when a bot chooses.
void PlaceAt(LevelItem& item, Vec3 origin) {
    item.origin = origin;
    item.goalArea = AAS_BestReachableArea(origin, item.Info().Box(), item.goalOrigin);
}

int IntKey(int mapEntity, const char* key) {
    int value = 0;
    AAS_BSPEntityInt(mapEntity, key, value);
    return value;
}

/// None for an entity that is no item, or has no origin.
std::optional<LevelItem> ReadMapItem(int mapEntity) {
    const char* const className = AAS_BSPEntityText(mapEntity, "classname");
    if (!className) return std::nullopt;

    LevelItem item;
    item.itemInfo = FindItemInfo([className](const ItemInfo& info) { return B_SameText(info.classname, className); });
    if (item.itemInfo == kNoItemInfo) {
        BotLib_LogWrite("entity %s unknown item\r\n", className);
        return std::nullopt;
    }
    if (!AAS_BSPEntityVector(mapEntity, "origin", item.origin)) {
        BotLib_Error("item %s without origin\n", className);
        return std::nullopt;
    }
    for (const auto& [key, flag] : kFlagKeys) {
        if (IntKey(mapEntity, key)) item.flags |= flag;
    }
    // A roam item is a place to wander to; its own weight later multiplies the bot's weight for
    // it.
    if (B_SameText(className, "item_botroam")) {
        item.flags |= kItemRoam;
        AAS_BSPEntityFloat(mapEntity, "weight", item.roamWeight);
    }
    return item;
}

bool HangsInTheAir(const LevelItem& item) {
    // An item in water counts as reachable in the normal way, even with no floor close below.
    if (AAS_ContentsAtPoint(item.origin) & kContentsWater) return false;
    const Vec3 below = item.origin - kVecUp * kJumpReach;
    // The box is swept 32 units down. A fraction of 1 means that it met nothing, so the item
    // hangs.
    return AAS_HostTrace(item.origin, item.Info().Box(), below, kSkipNoEntity, kMaskDeadSolid).fraction >= 1;
}

/// False when no jump pad leads to it.
bool AimThroughJumpPad(LevelItem& item) {
    // The goal area is that of the jump pad, while the goal's origin stays at the item itself.
    item.goalArea = AAS_JumpPadAreaTowardBox(item.origin, item.Info().Box());
    item.goalOrigin = item.origin;
    BotLib_LogWrite("item %s reachable from jumppad area %d\r\n", item.Info().classname, item.goalArea);
    return item.goalArea != 0;
}

void PlaceOnFoot(LevelItem& item, bool suspended) {
    const char* const className = item.Info().classname;
    Vec3 origin = item.origin;
    // Suspended items keep their height. When settling fails, the message is all that follows, and
    // the item is still placed and listed.
    if (!suspended && !AAS_SettleToFloor(origin, item.Info().Box())) {
        BotLib_Message("%s in solid at (%1.1f %1.1f %1.1f)\n", className, origin.x, origin.y, origin.z);
    }
    PlaceAt(item, origin);
    if (!item.goalArea) {
        BotLib_Message("%s not reachable for bots at (%1.1f %1.1f %1.1f)\n", className, origin.x, origin.y, origin.z);
    }
}

void CollectMapItems() {
    for (const ItemInfo& info : *level->config) {
        // Entities are matched to items by model index, and those without one are passed over, so
        // such an item cannot be linked to an entity.
        if (info.modelindex == 0) BotLib_LogWrite("item %s has modelindex 0\n", info.classname);
    }
    for (int mapEntity = AAS_BSPEntityAfter(0); mapEntity; mapEntity = AAS_BSPEntityAfter(mapEntity)) {
        std::optional<LevelItem> item = ReadMapItem(mapEntity);
        if (!item) continue;
        const bool suspended = IntKey(mapEntity, "spawnflags") & kItemSpawnSuspended;
        const bool hanging = suspended && HangsInTheAir(*item);
        // A hanging item that no jump pad leads to is left out of the list altogether.
        if (hanging && !AimThroughJumpPad(*item)) continue;
        if (!HasRoomForItem()) return;

        if (!hanging) PlaceOnFoot(*item, suspended);
        // Counted only for items that are really added, so the numbers of map items run from 1 to
        // mapItemCount without gaps.
        item->number = ++level->mapItemCount;
        AddItem(*item);
    }
    BotLib_Message("found %d level items\n", level->mapItemCount);
}

/// The level item that an entity stands for already, or else the one of the map that it has come to rest at.
LevelItem* ItemOfEntity(const AreaEntityInfo& entity) {
    const auto hasModel = [&](const LevelItem& item) { return item.Info().modelindex == entity.details.modelIndex; };
    // The link is looked up before the distance, because a linked item may have moved away from
    // its old place.
    if (LevelItem* const linked = FindItem([&](const LevelItem& item) { return item.entity == entity.number; })) {
        if (hasModel(*linked)) return linked;
        // The game has used the entity for something else.
        level->items.erase(level->items.begin() + (linked - level->items.data()));
    }
    // Takes an item that is unlinked, belongs to the game type, has the same model and lies less
    // than 30 units away.
    return FindItem([&](const LevelItem& item) {
        return !item.entity && item.IsInGameType() && hasModel(item) &&
               Distance(item.origin, entity.origin) < kSameItemDistance;
    });
}

void AddDroppedItem(const AreaEntityInfo& entity) {
    // Numbers of dropped items start above those of the map: with 40 map items, entity 70 becomes
    // item 110. The two kinds cannot clash, and the same entity gets the same number again.
    LevelItem item = {.number = level->mapItemCount + entity.number,
                      .entity = entity.number,
                      .timeout = AAS_ClockSeconds() + kDroppedItemLifetime};
    item.itemInfo = FindItemInfo([&](const ItemInfo& info) { return info.modelindex == entity.details.modelIndex; });
    if (item.itemInfo == kNoItemInfo || !HasRoomForItem()) return;
    PlaceAt(item, entity.origin);
    // An item in an area with a jump pad is not listed. One with no reachable area is, so that
    // later updates find it by its entity and can place it again if it moves.
    if (!item.goalArea || !AAS_AreaHasJumpPad(item.goalArea)) AddItem(item);
}

void FollowEntity(const AreaEntityInfo& entity) {
    LevelItem* const item = ItemOfEntity(entity);
    if (!item) return AddDroppedItem(entity);
    item->entity = entity.number;
    // Finding the goal area is repeated only when the item has moved.
    if (item->origin != entity.origin) PlaceAt(*item, entity.origin);
}

}  // namespace

const ItemInfo& LevelItem::Info() const { return (*level->config)[static_cast<size_t>(itemInfo)]; }

bool LevelItem::IsInGameType() const { return !(flags & level->excludingFlag); }

// The goal carries the item's number, by which the avoid list and the name lookup know it, and the
// entity, which is 0 for a map item not linked yet.
GoalRecord LevelItem::AsGoal() const {
    const int goalFlags = kGoalItem | (IsDropped() ? kGoalDropped : 0);
    return {goalOrigin, goalArea, Info().mins, Info().maxs, entity, number, goalFlags, itemInfo};
}

BotLibError BotGoal_SetupItems() {
    level.Reset();
    // Types 0 and 1 keep the default and leave out "notfree" items, 2 leaves out "notsingle" ones,
    // and 3 and above leave out "notteam" ones.
    const int gameType = BotLib_VarInt("g_gametype", "0");
    if (gameType == kSinglePlayerGame) level->excludingFlag = kItemNotInSinglePlayer;
    if (gameType >= kFirstTeamGame) level->excludingFlag = kItemNotInTeamGames;

    level->config = BotGoal_ReadItemConfig(BotLib_VarText("itemconfig", "items.c"));
    if (level->config) return kBotLibOk;
    BotLib_Fatal("couldn't load item config\n");
    return kBotLibCannotLoadItemConfig;
}

void BotGoal_ShutdownItems() {
    level.Reset();
    BotGoal_FreeMapSpots();
}

const ItemConfig* BotGoal_ItemConfig() { return level->config ? &*level->config : nullptr; }

// Starts the list over for a map, so links to entities of the map before are dropped with the
// items.
void BotGoal_InitLevelItems() {
    BotGoal_CollectMapSpots();
    level->items.clear();
    level->maxItems = BotLib_VarTableSize("max_levelitems", "256");
    level->mapItemCount = 0;
    // The areas are all that placing an item needs. The links come only with the first frames after the map load,
    // and nothing asks for the items again then.
    if (level->config && AAS_WorldLoaded()) CollectMapItems();
}

void BotGoal_UpdateEntityItems() {
    // Expired items go before the entities are walked. A dropped item that is still lying there is
    // therefore added again in the same call, with another 30 seconds.
    std::erase_if(level->items,
                  [](const LevelItem& item) { return item.IsDropped() && item.timeout < AAS_ClockSeconds(); });
    if (!level->config) return;

    for (int number = AAS_NextValidEntity(0); number; number = AAS_NextValidEntity(number)) {
        if (AAS_EntityType(number) != ET_ITEM || !AAS_EntityModelindex(number)) continue;
        AreaEntityInfo entity;
        AAS_EntityInfo(number, entity);
        // Only an entity that has come to rest is followed, so an item still in flight is not
        // placed at a point that it is about to leave.
        if (entity.origin == entity.previousOrigin) FollowEntity(entity);
    }
}

// The span looks into the list itself, so it holds only until the list next changes.
std::span<const LevelItem> BotGoal_LevelItems() { return level->items; }

// Null when no item has the number, for example after a dropped item has expired.
const LevelItem* BotGoal_FindLevelItem(int number) {
    return FindItem([number](const LevelItem& item) { return item.number == number; });
}

const char* BotGoal_NameOfItem(int number) {
    const LevelItem* const item = BotGoal_FindLevelItem(number);
    return item ? item->Info().name : "";
}

void BotGoal_ItemName(int number, char* buffer, int size) { BotLib_CopyOut(buffer, size, BotGoal_NameOfItem(number)); }

// Steps through the items of one name. A negative number starts at the front; otherwise the search
// resumes behind the item with that number, and the returned number is passed in for the next
// step. If that item has left the list, the answer is -1 even though others of the name remain.
int BotGoal_LevelItem(int after, const char* name, GoalRecord& goal) {
    bool searching = after < 0;
    for (const LevelItem& item : level->items) {
        if (searching && item.IsInGameType() && B_SameTextNoCase(item.Info().name, B_TextOrEmpty(name))) {
            goal = item.AsGoal();
            return item.number;
        }
        // Set after the test above, so the item that the caller already has is not returned again.
        searching |= item.number == after;
    }
    return -1;
}

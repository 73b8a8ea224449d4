/*
 * Keeps the level's record of which items can appear, and where the bases are. G_ResetItemRegistry
 * clears the marks, RegisterItem sets them as items spawn, and G_SaveItemRegistry publishes them
 * as one string, so it belongs after the registrations. G_CheckTeamItemsPresent reads the same
 * marks, and G_NearerBase relies on the positions stored by G_RecordFlagBases.
 */
#include "game/server/items/item_registry.h"

#include <algorithm>

#include "game/server/entities/search.h"
#include "game/server/items/item_timers.h"
#include "game/server/items/quad_hog.h"
#include "game/server/level/level.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/obelisks.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

void WarnIfMissing(bool isPresent, const char* classname) {
    if (!isPresent) G_ConsolePrintf("^3WARNING: No %s in map\n", classname);
}

// Goes by the registry, which spawning fills only after its filters. A flag that the map has but
// the settings disable is therefore reported too.
void CheckFlag(const char* classname) {
    WarnIfMissing(level.itemRegistered[BG_ItemIndex(*BG_ItemByClassname(classname))], classname);
}

// Obelisks are looked up among the entities, not in the item registry.
void CheckObelisk(const char* classname) { WarnIfMissing(G_FirstOfClass(classname), classname); }

Vec3 BasePosition(Team team) {
    const GameEntity* flag = G_BaseFlag(team);
    return flag ? flag->state.origin : kVecZero;
}

}  // namespace

void RegisterItem(const ItemRecord* item) {
    if (!item) G_RaiseError("RegisterItem: NULL");
    level.itemRegistered[BG_ItemIndex(*item)] = true;
}

// Wipes every mark, so it must run before the map's items register. Health is added under the same
// cvar that makes G_DropDamagedHealth scatter it.
void G_ResetItemRegistry() {
    std::fill_n(level.itemRegistered, itemTableCount, false);
    if (g_dropDamagedHealth.integer) {
        RegisterItem(BG_FindItem(kItemHealth, kHealthTagMedium));
        RegisterItem(BG_FindItem(kItemHealth, kHealthTagSmall));
    }
    if (G_QuadHogActive()) RegisterItem(BG_ItemForPowerupNum(kPowerupQuad));
    // A nonzero com_build registers the runes even when g_runes is off.
    if (g_runes.integer || G_SysCvarIntValue("com_build")) {
        for (int rune = kRuneScout; rune <= kRuneArmorRegen; ++rune) RegisterItem(BG_ItemForPersistantPowerup(rune));
    }
    if (G_GameType() == kGameHarvester) {
        RegisterItem(&G_SkullItem(kTeamRed));
        RegisterItem(&G_SkullItem(kTeamBlue));
    }
}

void G_SaveItemRegistry() {
    // One character per item index: with five items, of which 1 and 3 are registered, the text is
    // "01010". The extra element keeps the terminating zero.
    char marks[itemTableCount + 1] = {};
    int count = 0;
    for (int index = 0; index < itemTableCount; ++index) {
        marks[index] = level.itemRegistered[index] ? '1' : '0';
        count += level.itemRegistered[index];
    }
    G_ConsolePrintf("%i items registered\n", count);
    G_SysStoreConfigstring(kConfigItems, marks);
}

void G_CheckTeamItemsPresent() {
    G_InitFlagStates();
    G_InitObelisks();
    const GameType type = G_GameType();
    if (G_IsFlagGame()) {
        CheckFlag(kRedFlagClass);
        CheckFlag(kBlueFlagClass);
    }
    if (type == kGameOneFlag) CheckFlag(kNeutralFlagClass);
    if (type == kGameOverload || type == kGameHarvester) {
        CheckObelisk(kRedObeliskClass);
        CheckObelisk(kBlueObeliskClass);
    }
    if (type == kGameHarvester) CheckObelisk(kNeutralObeliskClass);
}

// Run this once the map's items exist. A missing flag leaves its base at the zero vector, and
// without either flag every point counts as blue. The item counts start after the client slots.
void G_RecordFlagBases() {
    level.redBasePosition = BasePosition(kTeamRed);
    level.blueBasePosition = BasePosition(kTeamBlue);
    std::fill_n(level.itemKindCount, itemTableCount, 0);
    for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
        if (G_HasItemTimer(entity)) ++level.itemKindCount[BG_ItemIndex(*entity.item)];
    }
}

Team G_NearerBase(Vec3 point) {
    const bool isRed = DistanceSquared(point, level.redBasePosition) < DistanceSquared(point, level.blueBasePosition);
    return isRed ? kTeamRed : kTeamBlue;
}

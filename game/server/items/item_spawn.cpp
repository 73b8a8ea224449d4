/*
 * Takes a map item from its spawn keys to something players can pick up, and brings it back later.
 * G_SpawnMapItem filters it, G_SpawnForcedItem registers it and waits a little, and
 * FinishSpawningItem settles it on the floor and shows or hides it. RespawnItem then makes it
 * appear, whether called by a timer, by use or for a key, and picks at random when the item
 * belongs to a team. The `item` pointer and the entity type together tell whether a team member
 * can be picked.
 */
#include "game/server/items/item_spawn.h"

#include "base/math/random.h"
#include "base/text/format.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_registry.h"
#include "game/server/items/item_timers.h"
#include "game/server/items/pickup.h"
#include "game/server/items/quad_hog.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

// A powerup's `speed` is set when its sounds are heard only around it.

namespace {

constexpr float kMapItemBounce = 0.5f;
constexpr float kLongestSettlingFall = 4096;
/// Items wait for the movers that they may rest on.
constexpr int kSettlingFrames = 2;
// Used when sv_fps is not positive.
constexpr int kFallbackSettlingMsec = 40;

bool FlagSpawns(const ItemRecord& flag) {
    const GameType type = G_GameType();
    // Tested before the general flag check, which would also admit the neutral flag.
    if (type == kGameAttackDefend) return flag.tag != kPowerupNeutralFlag;
    return G_IsFlagGame() || type == kGameOverload;
}

bool GameTypeHasItems() {
    const GameType type = G_GameType();
    return !g_instaGib.integer && type != kGameRace && type != kGameClanArena && type != kGameDomination &&
           type != kGameAttackDefend && type != kGameRedRover;
}

// The normal rule is one kind or the other: packs when g_ammoPack is set, single ammo when it
// isn't. g_ammoPackHack admits both here; G_SpawnMapItem then discards the map's own packs and
// G_SpawnForcedItem turns the rest into packs.
bool AmmoSpawns(const ItemRecord& ammo) {
    if (!g_spawnItemAmmo.integer || g_infiniteAmmo.integer) return false;
    return g_ammoPackHack.integer || (ammo.tag == kAmmoPackTag) == (g_ammoPack.integer != 0);
}

bool KindSpawns(const ItemRecord& item) {
    switch (item.itemType) {
        case kItemWeapon: return g_spawnItemWeapons.integer;
        case kItemAmmo: return AmmoSpawns(item);
        case kItemArmor: return g_spawnItemArmor.integer;
        case kItemHealth: return g_spawnItemHealth.integer;
        case kItemPowerup: return g_spawnItemPowerup.integer && !G_QuadHogActive();
        case kItemHoldable: return g_spawnItemHoldable.integer;
        case kItemRune:
        case kItemKey: return true;
        default: return false;
    }
}

// Reads the spawn keys, so it is valid only while this entity is being spawned. An item marked for
// race by its `gametype` key skips every other filter in that mode, including the disabling cvar.
bool PassesFilters(const ItemRecord& item) {
    if (G_GameType() == kGameRace && (G_GametypeMask(G_SpawnKeyText("gametype")) & G_GametypeBit(kGameRace))) {
        return true;
    }
    // Flags bypass the item rules of the game type; attack and defend, for instance, has flags but
    // no other items.
    const bool allowed = item.IsFlag() ? FlagSpawns(item) : GameTypeHasItems() && KindSpawns(item);
    return allowed && !G_SysCvarIntValue(B_FormatTemp("disable_%s", item.classname));
}

void PublishBase(const GameEntity& entity, const ItemRecord& item) {
    if (!item.IsFlag() || item.tag == kPowerupNeutralFlag) return;
    // This is the position given by the map, before the item falls to the floor.
    const Vec3 at = entity.state.origin;
    G_StoreConfigText(item.tag == kPowerupRedFlag ? kConfigRedBase : kConfigBlueBase, "\\x\\%f\\y\\%f\\z\\%f", at.x,
                      at.y, at.z);
}

// Lets a trigger bring out an item that FinishSpawningItem hid because it has a `targetname`.
void G_ItemUse(GameEntity& entity, GameEntity*, GameEntity*) { RespawnItem(entity); }

/// False when the item is stuck in something.
bool FallToFloor(GameEntity& entity) {
    Vec3 origin = entity.state.origin;
    // Suspended items keep the height the map gave them and aren't tested for being stuck.
    if (!(entity.spawnflags & kSpawnSuspended)) {
        const TraceResult fall = G_SysSweepBox(origin, entity.mins, entity.maxs, origin - kVecUp * kLongestSettlingFall,
                                               entity.Number(), kMaskSolid);
        if (fall.startSolid) return false;
        origin = fall.endPos;
        // Remembers the support, so that G_ItemRunFrame can tell when the item has lost it.
        entity.state.groundEntityNum = fall.entityNum;
    }
    G_PlaceEntityAt(entity, G_RestingPoint(origin));
    return true;
}

void RemoveStuckItem(GameEntity& entity) {
    G_ConsolePrintf("FinishSpawningItem: %s startsolid at %s\n", entity.classname, G_VectorText(entity.state.origin));
    if (!entity.moverTeamHead) return G_ReleaseEntity(entity);
    // The rest of its team hangs on it.
    entity.itemDisabled = true;
    // The entity stays as a link in the chain, but without an item CanAppear turns it down.
    entity.item = nullptr;
}

/// False for what is disabled, or has not settled yet.
bool CanAppear(const GameEntity& entity) { return entity.item && entity.state.eType == ET_ITEM; }

// Counts the members that can appear, then walks to a random one. A nonzero count guarantees that
// the second walk stops before the end of the chain.
GameEntity* DrawFromTeam(const GameEntity& entity) {
    if (!entity.moverTeamHead) G_RaiseError("RespawnItem: bad teammaster");
    int count = 0;
    for (const GameEntity* member = entity.moverTeamHead; member; member = member->moverTeamNext) {
        count += CanAppear(*member);
    }
    if (count == 0) return nullptr;

    // Only members that can appear use up a skip, because the test short-circuits. With A, a
    // disabled B, and C, the count is 2; a draw of 1 passes A, steps over B for free and stops at
    // C.
    int skips = BG_Rand15() % count;
    GameEntity* member = entity.moverTeamHead;
    while (!CanAppear(*member) || skips-- > 0) member = member->moverTeamNext;
    return member;
}

// Undoes the hiding and the timer state, then links the entity with its contents restored.
// Clearing the think time cancels a pending respawn, and `spawnedAt` is what the pickup timing is
// measured from.
void Appear(GameEntity& entity) {
    entity.state.eFlags &= ~kEntityNoDraw;
    entity.serverFlags &= ~kSendToNobody;
    entity.entityFlags &= ~kFlagItemTimer;
    entity.contents = kContentsTrigger;
    entity.spawnedAt = level.levelTime;
    entity.thinkTime = 0;
    G_SysWorldLink(entity);

    const bool isLocal = entity.speed != 0;
    if (entity.item->itemType == kItemPowerup) G_RespawnSound(entity.state.pos.trBase, kPowerupRespawnSound, isLocal);
    if (entity.item->Is(kItemHoldable, kHoldableKamikaze)) {
        G_RespawnSound(entity.state.pos.trBase, "sound/items/kamikazerespawn.wav", isLocal);
    }
    G_AddEvent(entity, EV_ITEM_RESPAWN);
    G_BroadcastItemTimer(entity);
}

}  // namespace

void G_ShapeItem(GameEntity& entity, const ItemRecord& item) {
    entity.item = &item;
    entity.state.eType = ET_ITEM;
    entity.state.modelindex = BG_ItemIndex(item);
    entity.mins = kItemMins;
    entity.maxs = G_ItemMaxs(item.IsFlag());
    entity.contents = kContentsTrigger;
    entity.touchAction = G_TouchItem;
}

// The entity remains in use, but it is neither drawn nor solid to a touch until Appear reverses
// both.
void G_HideItem(GameEntity& entity) {
    entity.state.eFlags |= kEntityNoDraw;
    entity.contents = 0;
}

void G_RespawnSound(Vec3 origin, const char* sound, bool isLocal) {
    G_BroadcastEvent(origin, isLocal ? EV_GENERAL_SOUND : EV_GLOBAL_SOUND).state.eventParm = G_SoundConfigIndex(sound);
}

void G_SpawnMapItem(GameEntity& entity, const ItemRecord& item) {
    const bool isSurplusPack = g_ammoPackHack.integer && item.Is(kItemAmmo, kAmmoPackTag);
    // A refused item isn't released here; it only keeps the mark, which RespawnItem checks.
    entity.itemDisabled = isSurplusPack || !PassesFilters(item);
    if (entity.itemDisabled) return;

    PublishBase(entity, item);
    if (item.itemType == kItemPowerup) entity.speed = G_SpawnKeyFloat("noglobalsound");
    G_SpawnForcedItem(entity, item);
}

// Applies no filters, so a caller can place an item that the settings would refuse. With
// g_ammoPackHack any ammo becomes a pack, which is why the registration and model index use
// `entity.item` and not `item`.
void G_SpawnForcedItem(GameEntity& entity, const ItemRecord& item) {
    const bool becomesPack = g_ammoPackHack.integer && item.itemType == kItemAmmo;
    entity.item = becomesPack ? BG_FindItem(kItemAmmo, kAmmoPackTag) : &item;
    RegisterItem(entity.item);
    entity.state.modelindex = BG_ItemIndex(*entity.item);
    entity.bounceFactor = kMapItemBounce;
    // At 25 ms a frame the wait is 50 ms.
    const int delay = sv_fps.integer > 0 ? kSettlingFrames * G_ServerFrameMsec() : kFallbackSettlingMsec;
    // Until this think runs the entity isn't yet an ET_ITEM, so its team can't pick it.
    entity.ThinkAt(G_LevelTimePlus(delay), FinishSpawningItem);

    // The index itself isn't needed here; asking for it now registers the sound before the first
    // respawn.
    if (item.itemType == kItemPowerup) G_SoundConfigIndex(kPowerupRespawnSound);
    if (item.itemType == kItemRune) entity.state.generic1 = entity.spawnflags;
    G_BroadcastItemTimer(entity);
}

void FinishSpawningItem(GameEntity& entity) {
    const ItemRecord& item = *entity.item;
    // Must come before the fall, which sweeps with the bounds that this sets.
    G_ShapeItem(entity, item);
    entity.useAction = G_ItemUse;
    entity.thinkTime = 0;
    if (!FallToFloor(entity)) return RemoveStuckItem(entity);

    // Team slaves and triggered items start hidden with no timer, and wait for a RespawnItem call
    // on the team or on themselves.
    if ((entity.entityFlags & kFlagTeamSlave) || entity.targetname) return G_HideItem(entity);
    if (item.itemType == kItemPowerup || item.itemType == kItemKey) {
        G_HideItem(entity);
        // No think is scheduled, so in the warmup of a training map the item stays hidden until
        // something else respawns it.
        if (level.trainingMap && G_InWarmup()) return;
        const int delay = item.itemType == kItemKey ? level.keySpawnDelay : level.powerupSpawnDelay;
        return entity.ThinkAt(G_LevelTimePlusSeconds(delay), RespawnItem);
    }
    entity.spawnedAt = level.levelTime;
    G_SysWorldLink(entity);
}

void RespawnItem(GameEntity& entity) {
    // A disabled item on its own has nothing to show, but a disabled team member may still bring
    // out one of its team-mates.
    if (entity.itemDisabled && !entity.moverTeamHead) return;
    GameEntity* chosen = entity.team ? DrawFromTeam(entity) : &entity;
    // Nobody in the team can appear, or a lone item hasn't settled yet.
    if (!chosen || !CanAppear(*chosen)) return;
    // An alternative takes the place of this one's timer.
    if (entity.entityFlags & kFlagItemTimer) entity.serverFlags |= kSendToNobody;
    Appear(*chosen);
}

// Dropped copies disappear and the map's own keys come back. Both are found by class name, which
// G_LaunchItem copies from the item. A key without an item does nothing.
void G_RespawnKeys(DoorKey key) {
    const ItemRecord* item = BG_FindItem(kItemKey, key);
    if (!item) return;
    for (GameEntity& entity : G_EntitiesOfClass(item->classname)) {
        if (G_IsDropped(entity)) {
            G_ReleaseEntity(entity);
        } else {
            RespawnItem(entity);
        }
    }
}

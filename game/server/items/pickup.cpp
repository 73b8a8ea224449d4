/*
 * Carries out the touch of an item: whether it is taken, who is told, and when it comes back.
 * G_TouchItem asks G_MayTakeItem, lets G_GiveItem apply the effect, and hands the delay this
 * returns to TakeAway, which hides the entity and schedules RespawnItem. A map item keeps its
 * entity while it is away, whereas a transient one is marked for release once its pickup event has
 * run out.
 */
#include "game/server/items/pickup.h"

#include <algorithm>

#include "base/math/random.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "game/server/items/item_effects.h"
#include "game/server/items/item_spawn.h"
#include "game/server/items/item_timers.h"
#include "game/server/items/quad_hog.h"
#include "game/server/level/amounts.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/items/pickup_rules.h"

namespace {

/// The `wait` of an item that can be taken once in a level.
constexpr float kWaitForever = -1;

/// Only the map's own items come back: those that the game has launched or placed are marked in `modelindex2`.
bool IsTransient(const GameEntity& item) { return item.state.modelindex2 != 0; }

void BroadcastPickup(const GameEntity& item, const GameEntity& player) {
    GameEntity& event = G_SpawnEventEntity(item.state.pos.trBase, EV_GLOBAL_ITEM_PICKUP);
    event.state.eventParm = item.state.modelindex;
    event.state.otherEntityNum = player.Number();
    // An item with a nonzero `speed` is announced to its taker alone.
    if (item.speed != 0) {
        G_SendOnlyTo(event, player);
    } else {
        event.serverFlags |= kSendBroadcast;
    }
}

/// Not above 0 for never.
int SecondsUntilReturn(const GameEntity& item, int usualSeconds) {
    if (IsTransient(item)) return kItemNeverReturns;
    // The map's `wait` replaces the usual delay, and 0 leaves the usual one in force.
    int seconds = item.wait != 0 ? B_FloatToInt(item.wait) : usualSeconds;
    if (seconds < 0) return kItemNeverReturns;
    if (item.random != 0) {
        // A large `random` could bring the sum to 0 or below, which callers read as never, so the
        // result is held at 1 second or more.
        seconds = std::max(B_FloatToInt(static_cast<float>(seconds) + item.random * BG_RandomSigned()), 1);
    }
    if (bot_gauntletOnly.integer) G_Raise(seconds, bot_itemDelayTime.integer);
    return seconds;
}

/// The clients draw the count-down where the item was.
void LeaveTimer(GameEntity& item, int seconds) {
    item.serverFlags &= ~kSendToNobody;
    item.entityFlags |= kFlagItemTimer;
    item.state.time = item.thinkTime;
    item.state.time2 = G_Saturated(G_SecondsToMsec(seconds));
    item.state.generic1 = item.team != nullptr;
}

// The order matters: kSendToNobody is set first, and LeaveTimer clears it again for an item whose
// count-down the clients must still receive. A delay not above 0 leaves `thinkTime` at 0, so no
// return is scheduled.
void TakeAway(GameEntity& item, int usualSeconds) {
    G_HideItem(item);
    item.serverFlags |= kSendToNobody;
    item.releaseAfterEvent = IsTransient(item);
    item.thinkTime = 0;
    if (item.wait == kWaitForever) {
        // ExpireEvent unlinks the entity later, so that the pickup event attached to it can still
        // reach the clients.
        item.unlinkWithEvent = true;
        return;
    }
    if (const int seconds = SecondsUntilReturn(item, usualSeconds); seconds > 0) {
        item.ThinkAt(G_LevelTimePlusSeconds(seconds), RespawnItem);
        if (g_itemTimers.integer && item.item->timerTracked) LeaveTimer(item, seconds);
    }
    G_BroadcastItemTimer(item);
    G_SysWorldLink(item);
}

}  // namespace

void G_PickupEvent(GameEntity& player, const GameEntity& item) {
    if (player.client->predictsPickups && item.item->itemType != kItemPowerup) {
        G_AddPlayerEvent(player, EV_ITEM_PICKUP, item.state.modelindex);
    } else {
        G_AddEvent(player, EV_ITEM_PICKUP, item.state.modelindex);
    }
}

bool G_MayTakeItem(const GameEntity& item, const GameEntity& toucher) {
    // The null checks come first because the rules below read the item's state and the toucher's
    // client.
    if (!item.item || !toucher.client || toucher.health <= 0 || G_CountingDown()) return false;
    const PickupRules rules = {G_GameType(), G_InWarmup(), armor_tiered.integer != 0, g_weaponRespawn.integer};
    return BG_CanItemBeGrabbed(rules, item.state, toucher.client->ps, level.levelTime);
}

void G_TouchItem(GameEntity& item, GameEntity& toucher) {
    if (!G_MayTakeItem(item, toucher)) return;
    const ItemType type = item.item->itemType;
    G_LogLine("Item: %i %s\n", toucher.Number(), item.item->classname);

    const int respawnSeconds = G_GiveItem(item, toucher);
    // Giving the item may have released its entity, in which case nothing more may be read from
    // it.
    if (!item.inUse) return;
    ++item.pickupCount;
    // Where the map's items stay, a dropped one is still taken only once.
    if (respawnSeconds == kItemStays && (type == kItemTeam || !IsTransient(item))) return;

    G_PickupEvent(toucher, item);
    G_QuadHogPing(toucher);
    if (G_GameType() == kGameOneFlag) G_NeutralFlagPing(toucher);
    if (type == kItemPowerup || type == kItemTeam) BroadcastPickup(item, toucher);
    G_FireTargets(item, &toucher);
    // Firing the targets can release the item as well, hence the second check.
    if (item.inUse) TakeAway(item, respawnSeconds);
}

#include "game/server/items/item_timers.h"

#include "game/server/entities/events.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_registry.h"
#include "game/server/level/level.h"
#include "game/server/settings/cvars.h"

namespace {

/// The spawn flag by which a map keeps an item off the timers.
constexpr int kSpawnWithoutTimer = 0x100;
/// The side of an item of which the map has only one.
constexpr int kSideShared = 3;

/// Lets the spectator's display sort the items by base.
void AddSide(entityState& timer, const GameEntity& item) {
    if (level.itemKindCount[BG_ItemIndex(*item.item)] < 2) {
        timer.otherEntityNum2 = kSideShared;
        return;
    }
    const Team side = G_NearerBase(item.currentOrigin);
    const Vec3 base = side == kTeamRed ? level.redBasePosition : level.blueBasePosition;
    timer.otherEntityNum2 = side;
    timer.time2 = B_FloatToInt(DistanceSquared(item.currentOrigin, base));
}

void G_SendItemTimer(const GameClient& client, const GameEntity& item) {
    if (!g_specItemTimers.integer || !G_HasItemTimer(item)) return;
    if (!client.IsConnected() || !(client.ps.eFlags & kEntitySpectator)) return;

    // As a broadcast it arrives even when the item is out of sight.
    GameEntity& event = G_BroadcastEvent(item.currentOrigin, EV_ITEM_PICKUP_SPEC);
    G_SendOnlyTo(event, client.Entity());
    event.state.time = item.thinkTime;
    event.state.otherEntityNum = item.Number();
    event.state.modelindex = BG_ItemIndex(*item.item);
    event.state.modelindex2 = item.team != nullptr;
    if (G_GameType() == kGameCaptureTheFlag) AddSide(event.state, item);
}

}  // namespace

bool G_HasItemTimer(const GameEntity& entity) {
    const ItemRecord* item = entity.item;
    if (!item || !item->timerTracked || item->itemType == kItemHoldable || item->Is(kItemArmor, kArmorTagGreen)) {
        return false;
    }
    return !G_IsDropped(entity) && !entity.placedByGame && !(entity.spawnflags & kSpawnWithoutTimer);
}

void G_BroadcastItemTimer(const GameEntity& item) {
    for (const GameClient& client : G_ClientSlots()) G_SendItemTimer(client, item);
}

void G_SendAllItemTimers(int clientNum) {
    for (const GameEntity& entity : G_EntitiesInUse(kMaxClients)) G_SendItemTimer(gameClients[clientNum], entity);
}

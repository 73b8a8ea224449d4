/*
 * Runs the mode in which a single quad is fought over, and the pings that reveal a carrier's
 * position. G_QuadHogSpawn looks each time whether a quad is held or lies linked in the world, and
 * launches one at a drawn spawn point if not. A quad nobody takes releases itself after
 * g_quadHogIdle seconds, which lets a later call launch the next. The pings share one pattern: a
 * tick adds up milliseconds in the client, and the ping itself resets them.
 */
#include "game/server/items/quad_hog.h"

#include "base/math/random.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_spawn.h"
#include "game/server/items/pickup.h"
#include "game/server/level/amounts.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr float kSpawnPointDraws = 16;

const ItemRecord& Quad() { return *BG_ItemForPowerupNum(kPowerupQuad); }

bool QuadIsInPlay() {
    for (const GameEntity& player : G_ClientEntities()) {
        if (!player.client->IsWatching() && player.client->HasPowerup(kPowerupQuad)) return true;
    }
    for (const GameEntity& quad : G_EntitiesOfClass(Quad().classname)) {
        if (quad.linked) return true;
    }
    return false;
}

/// A draw beyond the map's points falls on the first.
const GameEntity* DrawSpawnPoint() {
    constexpr char kPointClass[] = "info_player_deathmatch";
    // Draws of 0 and 1 both take the first point, and a draw of 5 takes the fifth. With four
    // points on the map, 5 runs past the loop and falls back to the first.
    int steps = B_FloatToInt(BG_RandomFraction() * kSpawnPointDraws);
    for (const GameEntity& point : G_EntitiesOfClass(kPointClass)) {
        if (--steps <= 0) return &point;
    }
    return G_FirstOfClass(kPointClass);
}

void G_QuadHogTouch(GameEntity& quad, GameEntity& toucher) {
    // G_TouchItem makes the same check, but the announcement must not go out for a touch that
    // takes nothing.
    if (!G_MayTakeItem(quad, toucher)) return;
    G_SendCenterPrint(kAllClients, "%s is the ^5Quad Hog!", toucher.client->playerName);
    G_TouchItem(quad, toucher);
}

void Ping(const GameClient& carrier, int rate, int subject) {
    GameEntity& event = G_BroadcastEvent(carrier.ps.origin, EV_POI);
    event.state.powerups = rate;
    event.state.generic1 = subject;
}

}  // namespace

bool G_QuadHogActive() { return g_quadHog.integer && G_GameType() == kGameFreeForAll; }

GameEntity& G_QuadHogLaunch(Vec3 origin, Vec3 velocity) {
    GameEntity& quad = G_LaunchItem(Quad(), origin, velocity);
    // The touch and the think that G_LaunchItem gave the entity are replaced here, so this must
    // follow the launch.
    quad.touchAction = G_QuadHogTouch;
    quad.ThinkAt(G_LevelTimePlusSeconds(g_quadHogIdle.integer), G_ReleaseEntity);
    return quad;
}

void G_QuadHogSpawn() {
    if (!G_QuadHogActive() || G_MatchEnded() || QuadIsInPlay()) return;
    const GameEntity* point = DrawSpawnPoint();
    if (!point) return;
    G_QuadHogLaunch(point->state.origin, kVecZero);
    G_RespawnSound(point->state.origin, kPowerupRespawnSound, false);
    G_SendCenterPrint(kAllClients, " ^5Quad ^7respawned!");
}

void G_QuadHogPing(GameEntity& player) {
    GameClient& client = *player.client;
    if (!G_QuadHogActive() || !client.HasPowerup(kPowerupQuad)) return;
    // The carrier is named by client number here, whereas the neutral flag's ping names the
    // carrier's team.
    Ping(client, g_quadHogPingRate.integer, client.Number());
    client.quadPingTimer = 0;
}

void G_NeutralFlagPing(GameEntity& player) {
    GameClient& client = *player.client;
    if (!client.HasPowerup(kPowerupNeutralFlag)) return;
    Ping(client, g_neutralFlagPingRate.integer, client.currentTeam);
    client.flagPingTimer = 0;
}

void G_QuadHogPingTick(GameEntity& player, int msec) {
    // The timer also grows for a player without the quad, because the ping then returns before
    // resetting it; G_Raise saturates, so it cannot overflow. At a rate of 1000 and ticks of 50
    // ms, a carrier is shown on every twentieth tick.
    G_Raise(player.client->quadPingTimer, msec);
    if (player.client->quadPingTimer >= g_quadHogPingRate.integer) G_QuadHogPing(player);
}

void G_NeutralFlagPingTick(GameEntity& player, int msec) {
    G_Raise(player.client->flagPingTimer, msec);
    if (player.client->flagPingTimer >= g_neutralFlagPingRate.integer) G_NeutralFlagPing(player);
}

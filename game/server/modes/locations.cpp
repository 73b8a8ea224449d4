/*
 * Names the places of a map and tells each team where its players are. Every target_location
 * schedules the same think, and the first to run numbers them all, publishes their names and fills
 * `level.locations`. Until then the list is empty and G_NearestLocation gives null. G_SendTeamInfo
 * stores the number of the nearest place in each player's state and sends the list of team-mates.
 */
#include "game/server/modes/locations.h"

#include <utility>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/world/map_classes.h"

namespace {

constexpr int kLinkDelayMsec = 200;
// The square of the diagonal of a cube with sides of 8192, to compare with squared distances
// without a root.
constexpr float kFarthestSquared = 3 * Square(8192.0f);
constexpr int kOverlayMembers = 8;

/// The first location to think numbers them all.
void LinkLocations(GameEntity&) {
    if (std::exchange(level.locationsLinked, true)) return;
    G_SysStoreConfigstring(kConfigLocations, "unknown");
    int number = 0;
    for (GameEntity& location : G_EntitiesOfClass("target_location")) {
        // Number 0 is taken by "unknown", so the highest number given is kMaxLocations - 1 and
        // further locations are ignored.
        if (++number == kMaxLocations) break;
        location.health = number;
        G_SysStoreConfigstring(kConfigLocations + number, location.message ? location.message : "");
        level.locations.push_back(&location);
    }
}

void SendOverlay(const GameClient& receiver) {
    char members[kMaxStringChars] = "";
    int count = 0;
    for (const GameClient& client : G_PresentClients()) {
        if (client.currentTeam != receiver.currentTeam || client.ps.pm_type == kPlayerSpectator) continue;
        // The receiver is listed too. Clients 0 and 5 give a count of 2 and the text " 0 5".
        B_AppendFormat(members, " %i", client.Number());
        if (++count == kOverlayMembers) break;
    }
    G_SendCommand(receiver.Number(), "tinfo %i %s", count, members);
}

}  // namespace

void SP_target_location(GameEntity& entity) {
    G_PlaceEntityAt(entity, entity.state.origin);
    // The others must have spawned when the first one thinks, because a location that comes later
    // is not added.
    entity.ThinkAt(G_LevelTimePlus(kLinkDelayMsec), LinkLocations);
}

GameEntity* G_NearestLocation(const GameEntity& entity) {
    GameEntity* nearest = nullptr;
    float nearestSquared = kFarthestSquared;
    // Of two that are equally near, the one with the lower number wins.
    for (size_t index = level.locations.size(); index-- > 0;) {
        GameEntity* location = level.locations[index];
        const float squared = DistanceSquared(entity.currentOrigin, location->currentOrigin);
        // An equal distance is accepted and replaces the earlier find, which is why the loop runs
        // downwards. The visibility test is a coarse one, not a clear line of sight, and is
        // reached only by candidates that are near enough.
        if (squared > nearestSquared || !G_SysPotentiallyVisible(entity.currentOrigin, location->currentOrigin))
            continue;
        nearest = location;
        nearestSquared = squared;
    }
    return nearest;
}

bool G_LocationText(const GameEntity& entity, std::span<char> out) {
    const GameEntity* location = G_NearestLocation(entity);
    // Without a location `out` is left untouched, so the caller has to check the result.
    if (location) B_strncpyz(out, B_TextOrEmpty(location->message));
    return location;
}

void G_SendTeamInfo() {
    if (G_InIntermission() || level.teamInfoTime <= 0 || level.teamInfoTime > level.levelTime) return;
    // Disarms the timer; nothing more is sent until `teamInfoTime` is set again.
    level.teamInfoTime = -1;
    for (GameEntity& player : G_ClientEntities()) {
        GameClient& client = *player.client;
        if (!client.IsConnected() || !IsRedOrBlue(client.currentTeam)) continue;
        const GameEntity* location = G_NearestLocation(player);
        // 0 selects the "unknown" text.
        client.ps.location = location ? location->health : 0;
        SendOverlay(client);
    }
}

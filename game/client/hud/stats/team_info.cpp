/*
 * Copies the vitals of the players in a snapshot into cgs.clients, and clears the HUD records kept
 * for a match. The entities are read first and the snapshot's own player state last, so for that
 * client the player state's health, armor, weapon and powerups win.
 */
#include "abi/game/entity_state.h"
#include "abi/game/powerups.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/panels/item_timers.h"
#include "game/client/hud/stats/stats.h"
#include "game/client/state/state.h"
#include "game/shared/player_events.h"

namespace {

/// A snapshot with more entities than this is not read for the team's vitals.
constexpr int kMaxTeamInfoEntities = 384;

// The number must be a client's before it can index cgs.clients. An entity that merely carries a
// client's number in clientNum fails the equality.
bool IsPlayerEntity(const entityState& entity) {
    return IsClientNumber(entity.number) && entity.number == entity.clientNum &&
           (entity.eType == ET_PLAYER || entity.eType == ET_INVISIBLE);
}

int WeaponOrNone(int weapon) { return B_InRange(weapon, kWeaponCount) ? weapon : kWeaponNone; }

}  // namespace

void CG_UpdateTeamInfoFromSnapshot(const SnapshotRecord& snapshot) {
    if (snapshot.entityCount > kMaxTeamInfoEntities) return;
    for (const entityState& entity : CG_EntitiesOf(snapshot)) {
        if (!IsPlayerEntity(entity)) continue;
        ClientInfo& client = cgs.clients[entity.number];
        client.location = B_InRange(entity.location, kMaxLocations) ? entity.location : 0;
        client.health = entity.health;
        client.armor = entity.armor;
        client.weapon = WeaponOrNone(entity.weapon);
        client.powerups = entity.powerups;
    }
    const playerState& player = snapshot.player;
    if (!IsClientNumber(player.clientNum)) return;
    // The location is not written here, so it stays as the loop or an earlier snapshot left it.
    ClientInfo& own = cgs.clients[player.clientNum];
    own.health = player.stats[kStatHealth];
    own.armor = player.stats[kStatArmor];
    own.weapon = WeaponOrNone(player.weapon);
    own.powerups = BG_PowerupBits(player);
}

void CG_ResetHudMatchRecords() {
    CG_InitScoreInfo();
    cg.fragLimitWarnings = 0;
    CG_ClearDuelPair();
    CG_ClearItemTimers();
}

/*
 * Runs the obelisks of Overload, which are shot down, and of Harvester, where skulls are
 * delivered, along with the skulls that players carry. SpawnObelisk gives the body its actions by
 * game type. In Overload the think of the body goes in a circle: G_ObeliskRegenerate repeats while
 * it stands, destruction puts a delayed G_ObeliskRestore in its place, and that starts the
 * regeneration again. Show copies the health to the drawn entity. The skull count is packed into
 * the player's `generic1`.
 */
#include "game/server/modes/obelisks.h"

#include <algorithm>

#include "game/server/combat/rewards.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/items/item_effects.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/credits.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/shared/player_body.h"

// An obelisk is two entities: the map's, which the clients draw, and a body that is shot or touched. The body's
// `spawnflags` is its team and its `activator` the drawn one. A skull's `spawnflags` is its team too.

namespace {

constexpr Vec3 kObeliskMins = {-15, -15, 0};
constexpr Vec3 kObeliskMaxs = {15, 15, 87};
constexpr float kLongestFall = 4096;

constexpr int kFullGauge = 255;
constexpr int kDamagePerPoint = 10;
constexpr int kAlarmMsec = 20000;
constexpr int kMostSkulls = 62;
constexpr int kSkullsForAchievement = 3;

/// The `frame` of the drawn entity.
enum ObeliskLook { kObeliskIntact, kObeliskHurt, kObeliskDestroyed };

/// By Team: when an attack on its obelisk was last announced.
int alarmTimes[kTeamCount];

Team OwnerOf(const GameEntity& body) { return static_cast<Team>(body.spawnflags); }

void Show(GameEntity& body, ObeliskLook look) {
    const int full = g_obeliskHealth.integer;
    entityState& drawn = body.activator->state;
    // Scales the health to the gauge: 1250 of 2500 gives 1250 * 255 / 2500 = 127. The product is
    // taken in 64 bits because a large health setting could overflow an int, and a setting of 0
    // must not be divided by.
    drawn.modelindex2 = full > 0 ? G_Saturated(int64_t{body.health} * kFullGauge / full) : 0;
    drawn.frame = look;
}

void G_ObeliskRegenerate(GameEntity& body) {
    // Set before the early return, so that an undamaged obelisk keeps thinking and can heal later.
    body.thinkTime = G_LevelTimePlusSeconds(g_obeliskRegenPeriod.integer);
    if (body.health >= g_obeliskHealth.integer) return;
    G_AddEvent(body, EV_POWERUP_REGEN);
    body.health = std::min(B_SaturatingAdd(body.health, g_obeliskRegenAmount.integer), g_obeliskHealth.integer);
    // Healing also brings back the intact look, which lets the next hit play the pain event again.
    Show(body, kObeliskIntact);
}

void G_ObeliskRestore(GameEntity& body) {
    // Undoes what destruction switched off. It serves for the first spawn as well, so a new
    // obelisk and a rebuilt one start alike.
    body.takeDamage = true;
    body.health = g_obeliskHealth.integer;
    body.ThinkAt(G_LevelTimePlusSeconds(g_obeliskRegenPeriod.integer), G_ObeliskRegenerate);
    Show(body, kObeliskIntact);
}

void G_ObeliskHurt(GameEntity& body, GameEntity& attacker, int damage) {
    // Has to look at the frame before Show changes it. Further hits are silent until the obelisk
    // has regenerated once.
    if (body.activator->state.frame == kObeliskIntact) G_AddEvent(body, EV_OBELISKPAIN);
    Show(body, kObeliskHurt);
    // One point for every 10 damage and at least one for a hit: 45 gives 4, and 5 gives 1.
    G_AddScore(attacker, body.currentOrigin, std::max(damage / kDamagePerPoint, 1));
}

void G_ObeliskDestroyed(GameEntity& body, GameEntity&, GameEntity& attacker, int, MeansOfDeath) {
    // The ruin takes no damage until G_ObeliskRestore, so it cannot be destroyed twice.
    body.takeDamage = false;
    body.ThinkAt(G_LevelTimePlusSeconds(g_obeliskRespawnDelay.integer), G_ObeliskRestore);
    body.activator->state.modelindex2 = kFullGauge;
    body.activator->state.frame = kObeliskDestroyed;
    G_AddEvent(*body.activator, EV_OBELISKEXPLODE);
    // Clears the alarm times of all teams, so the next attack on either obelisk is announced
    // without waiting.
    G_InitObelisks();

    const Team scorers = OpposingTeam(OwnerOf(body));
    // Destruction without a player behind it still scores for the other team; only the personal
    // credit is left out.
    if (attacker.client) G_CreditObeliskCaptures(attacker, body.currentOrigin, 1);
    G_TeamGesture(scorers);
    G_AddToTeamScore(scorers, 1);
}

void G_SkullDelivery(GameEntity& body, GameEntity& player) {
    GameClient* client = player.client;
    // Skulls are handed in at the enemy's obelisk; touching one's own does nothing.
    if (!client || OpposingTeam(client->currentTeam) != OwnerOf(body)) return;
    const int skulls = SkullCount(client->ps.generic1);
    if (skulls == 0) return;
    // Emptied at once, as a player who stays in the trigger touches it again and must not score
    // twice. `skulls` keeps the number for the rest.
    client->ps.generic1 = WithSkullCount(client->ps.generic1, 0);

    const Team team = client->currentTeam;
    G_SendPrint(kAllClients, "%s%s TEAM^3 CAPTURED %i skull%s!^7 (brought by %s)\n", G_TeamColor(team),
                G_TeamLabel(team), skulls, skulls == 1 ? "" : "s", client->playerName);
    G_CreditObeliskCaptures(player, body.currentOrigin, skulls);
    if (skulls >= kSkullsForAchievement) G_GrantAchievement(player, kAchievementSkullHaul);
    G_TeamGesture(team);
    G_AddToTeamScore(team, skulls);
    // The clients hear a capture by the team that brought the skulls, as for a flag.
    G_CaptureSound(team, body.state.pos.trBase, player);
}

// Drops the body's box to the floor and gives the place where it rests. It needs `mins` and `maxs`
// to be set already, and notes the entity below as the ground. A suspended obelisk stays where the
// map has put it, and so does one that starts in something solid, after a warning.
Vec3 FloorBelow(GameEntity& body, const GameEntity& drawn) {
    const Vec3 origin = drawn.state.origin;
    if (drawn.spawnflags & kSpawnSuspended) return origin;
    // A map may put it exactly on the floor.
    const Vec3 start = origin + kVecUp;
    // Begins one unit up, since a box that touches the floor might count as starting inside it.
    const TraceResult fall =
        G_SysSweepBox(start, body.mins, body.maxs, start - kVecUp * kLongestFall, body.Number(), kMaskSolid);
    body.state.groundEntityNum = fall.startSolid ? kEntityNone : fall.entityNum;
    if (!fall.startSolid) return fall.endPos;
    G_ConsolePrintf("SpawnObelisk: %s startsolid at %s\n", drawn.classname, G_VectorText(origin));
    return origin;
}

GameEntity& SpawnObelisk(GameEntity& drawn, Team team) {
    GameEntity& body = G_Spawn();
    body.mins = kObeliskMins;
    body.maxs = kObeliskMaxs;
    body.entityFlags = kFlagNoKnockback;
    body.spawnflags = team;
    // Must be set before G_ObeliskRestore, which reaches the drawn entity through it.
    body.activator = &drawn;
    if (G_GameType() == kGameOverload) {
        body.contents = kContentsSolid;
        body.dieAction = G_ObeliskDestroyed;
        body.painAction = G_ObeliskHurt;
        G_ObeliskRestore(body);
    } else {
        // A trigger does not block, so players can walk into it to deliver.
        body.contents = kContentsTrigger;
        body.touchAction = G_SkullDelivery;
    }
    body.state.origin = FloorBelow(body, drawn);
    G_PlaceEntityAt(body, body.state.origin);
    G_SysWorldLink(body);
    return body;
}

void SpawnDrawnObelisk(GameEntity& entity, Team team) {
    entity.state.eType = ET_TEAM_OBJECT;
    entity.state.modelindex = team;
    G_SysWorldLink(entity);
}

/// In the flag modes it is only the plinth of a base.
void SpawnTeamObelisk(GameEntity& entity, Team team) {
    const GameType type = G_GameType();
    // Relies on the order of GameType: everything up to Team Deathmatch has no use for an obelisk.
    if (type <= kGameTeamDeathmatch) return G_ReleaseEntity(entity);
    if (type == kGameOverload || type == kGameHarvester) SpawnObelisk(entity, team);
    SpawnDrawnObelisk(entity, team);
}

}  // namespace

void G_InitObelisks() { std::fill_n(alarmTimes, kTeamCount, 0); }

void G_SpawnRedObelisk(GameEntity& entity) { SpawnTeamObelisk(entity, kTeamRed); }
void G_SpawnBlueObelisk(GameEntity& entity) { SpawnTeamObelisk(entity, kTeamBlue); }

void G_SpawnNeutralObelisk(GameEntity& entity) {
    const GameType type = G_GameType();
    if (type != kGameOneFlag && type != kGameHarvester) return G_ReleaseEntity(entity);
    // Keeps the body, not the drawn entity. One Flag gets the drawn one alone.
    if (type == kGameHarvester) level.neutralObelisk = &SpawnObelisk(entity, kTeamFree);
    SpawnDrawnObelisk(entity, kTeamFree);
}

bool G_ObeliskHitAllowed(GameEntity& target, GameEntity& attacker) {
    // The die action is what tells an Overload obelisk from other targets. Those, and hits without
    // a player behind them, are allowed.
    if (target.dieAction != G_ObeliskDestroyed || !attacker.client) return true;
    const Team owner = OwnerOf(target);
    if (attacker.client->currentTeam == owner) return false;
    // 0 stands for no attack announced yet. After an alarm at 30000, a hit at 45000 is silent and
    // one at 50001 sounds again; silent hits do not move the time.
    if (alarmTimes[owner] == 0 || G_MsecSince(alarmTimes[owner]) > kAlarmMsec) {
        alarmTimes[owner] = level.levelTime;
        G_TeamSoundEvent(owner == kTeamRed ? kTeamSoundRedBaseAttacked : kTeamSoundBlueBaseAttacked,
                         target.state.pos.trBase);
    }
    return true;
}

// Any team but red gets the blue skull. The result is dereferenced unchecked, so both names have
// to be in the item table.
const ItemRecord& G_SkullItem(Team team) { return *BG_ItemByPickupName(team == kTeamRed ? "Red Skull" : "Blue Skull"); }

int G_SkullsCarried(const GameClient& client) {
    // Freeze Tag keeps its thaw bits in the same `generic1`, so outside Harvester the field must
    // not be read as a count.
    return G_GameType() == kGameHarvester ? SkullCount(client.ps.generic1) : 0;
}

void G_CollectSkull(const GameEntity& skull, GameEntity& player) {
    playerState& state = player.client->ps;
    const int carried = SkullCount(state.generic1);
    // A skull of the player's own team, or one beyond the limit of 62, adds nothing, yet the
    // pickup event below still plays.
    if (skull.spawnflags != player.client->currentTeam && carried < kMostSkulls) {
        state.generic1 = WithSkullCount(state.generic1, carried + 1);
    }
    G_PickupEvent(player, skull);
}

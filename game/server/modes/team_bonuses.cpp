/*
 * Pays extra points when a kill helps the killer's team with its flag, obelisk or skulls.
 * G_NoteCarrierHurt stamps the time on a player who hurts an enemy flag carrier, and
 * G_TeamKillBonuses later reads that stamp when the player is killed. The bonuses are tried in the
 * order carrier kill, carrier rescue, base defence, escort, and the first that pays ends the
 * search. Domination leaves this path early for a bonus of its own.
 */
#include "game/server/combat/rewards.h"
#include "game/server/entities/search.h"
#include "game/server/items/powerups.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/credits.h"
#include "game/server/modes/domination.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/obelisks.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

// The points for kills that serve the objective.

namespace {

constexpr int kCarrierKillPoints = 20;
constexpr int kCarrierRescuePoints = 5;
constexpr int kBaseDefencePoints = 10;
constexpr int kEscortPoints = 2;
/// For this long after hurting a carrier, a player counts as its attacker.
constexpr int kCarrierDangerMsec = 8000;
constexpr float kDefenceRadius = 1000;

bool CarriesEnemyFlag(const GameClient& client) {
    return client.HasPowerup(G_FlagPowerup(OpposingTeam(client.currentTeam)));
}

bool AreEnemies(const GameEntity& a, const GameEntity& b) { return a.client && b.client && !G_SameTeam(a, b); }

bool IsNear(const GameEntity& a, const GameEntity& b) {
    return Distance(a.currentOrigin, b.currentOrigin) < kDefenceRadius;
}

bool Sees(const GameEntity& a, const GameEntity& b) {
    return G_SysPotentiallyVisible(a.currentOrigin, b.currentOrigin);
}

/// Each of these gives true when it has paid.
bool RewardCarrierKill(const GameEntity& target, GameEntity& attacker) {
    const GameClient& victim = *target.client;
    const bool hasFlag =
        G_GameType() == kGameOneFlag ? victim.HasPowerup(kPowerupNeutralFlag) : CarriesEnemyFlag(victim);
    const int skulls = G_SkullsCarried(victim);
    if (!hasFlag && skulls == 0) return false;

    GameClient& killer = *attacker.client;
    killer.carrierFraggedAt = level.levelTime;
    ++killer.carrierFragCount;
    // A flag pays a flat 20 points, while skulls pay by the square of their number: three skulls
    // give 20 * 9 = 180. A victim with both is paid for as a flag carrier.
    G_AddScore(attacker, target.currentOrigin, kCarrierKillPoints * (hasFlag ? 1 : Square(skulls)));

    const NamedPowerup* powerup = G_ForemostPowerup(victim);
    G_SendPrint(kAllClients, "%s^3 fragged %s's %s%s%s carrier!\n", killer.playerName, G_TeamLabel(victim.currentTeam),
                powerup ? powerup->shortName : "", powerup ? " " : "", hasFlag ? "flag" : "skull");
    // The carrier is dead, so killing a mate who had hurt him must no longer count as a rescue.
    for (GameEntity& mate : G_ClientEntities()) {
        if (mate.client->currentTeam == killer.currentTeam) mate.client->carrierHurtAt = 0;
    }
    return true;
}

bool RewardCarrierRescue(GameEntity& target, GameEntity& attacker) {
    // Here the target is the one who did the hurting: had he hit a carrier at 60000, his death at
    // 65000 would still pay, but at 70000 it would not.
    if (!G_HappenedWithin(target.client->carrierHurtAt, kCarrierDangerMsec)) return false;
    target.client->carrierHurtAt = 0;
    ++attacker.client->carrierDefenceCount;
    G_AwardDefence(attacker, target, kCarrierRescuePoints);
    return true;
}

bool RewardBaseDefence(const GameEntity& base, const GameEntity& target, GameEntity& attacker) {
    // Both tests measure from the base to the victim, so it doesn't matter where the killer stood.
    if (!IsNear(base, target) || !Sees(base, target)) return false;
    // Only the defending side earns this in Attack and Defend: while red attacks, the killer must
    // be blue.
    if (G_GameType() == kGameAttackDefend && attacker.client->currentTeam != OpposingTeam(G_AdAttackingTeam()))
        return false;
    ++attacker.client->baseDefenceCount;
    G_AwardDefence(attacker, target, kBaseDefencePoints);
    return true;
}

// Looks only at the first carrier found on the killer's team, and returns after him whether or not
// he earned a bonus. A killer who is that carrier gets nothing for escorting himself.
void RewardEscort(const GameEntity& target, GameEntity& attacker) {
    for (const GameEntity& carrier : G_ClientEntities()) {
        if (!G_SameTeam(carrier, attacker) || carrier.client->IsWatching() || !CarriesEnemyFlag(*carrier.client))
            continue;
        if (&carrier != &attacker && IsNear(carrier, attacker) && (Sees(carrier, target) || Sees(carrier, attacker))) {
            ++attacker.client->carrierDefenceCount;
            G_AwardDefence(attacker, target, kEscortPoints);
        }
        return;
    }
}

const GameEntity* GuardedObject(Team team) {
    if (G_IsFlagGame()) return G_BaseFlag(team);
    // Overload has an obelisk for each team; otherwise the one under kTeamFree serves both sides.
    return G_FirstOfClass(G_ObeliskClass(G_GameType() == kGameOverload ? team : kTeamFree));
}

}  // namespace

void G_NoteCarrierHurt(GameEntity& target, GameEntity& attacker) {
    // The stamp goes on the attacker, not on the carrier, because it is the attacker's death that
    // is rewarded.
    if (AreEnemies(target, attacker) && CarriesEnemyFlag(*target.client))
        attacker.client->carrierHurtAt = level.levelTime;
}

void G_TeamKillBonuses(GameEntity& target, GameEntity& attacker) {
    if (!G_IsObjectiveGame() || !AreEnemies(target, attacker)) return;
    if (G_GameType() == kGameDomination) return G_DomDefenceBonus(attacker, target);
    if (RewardCarrierKill(target, attacker) || RewardCarrierRescue(target, attacker)) return;

    const GameEntity* base = GuardedObject(attacker.client->currentTeam);
    // When there is no object to guard, neither base defence nor escort is considered.
    if (base && !RewardBaseDefence(*base, target, attacker)) RewardEscort(target, attacker);
}

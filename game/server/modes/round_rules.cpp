/*
 * Decides how much of a hit counts and what a death sets off while rounds are being played. Damage
 * passes through G_RoundDamageAllowed, which may lower both amounts and has ScoreDamage turn them
 * into score. A death goes through G_RoundPlayerDied, which may switch the victim's side and warn
 * the last player standing. Whether the round is over is left to the round machine.
 */
#include <algorithm>

#include "game/server/entities/events.h"
#include "game/server/level/amounts.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/round_machine.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

// What a hit and a death mean during a round.

namespace {

constexpr int kDamagePerPoint = 100;

/// A hit makes one point at most; the rest carries over.
void ScoreDamage(GameClient& attacker, int damage) {
    // With 60 held, a hit for 250 gives one point and leaves 210, so the next hit scores again
    // however small it is.
    G_Raise(attacker.damagePoints, damage);
    if (attacker.damagePoints < kDamagePerPoint) return;
    attacker.damagePoints -= kDamagePerPoint;

    const bool isRedRover = G_GameType() == kGameRedRover;
    G_Raise(attacker.ps.persistant[kPersistScore], isRedRover ? g_rrDamageScoreBonus.integer : 1);
    if (isRedRover) G_Raise(attacker.roundScore, g_rrDamageScoreBonus.integer);
    G_CalculateRanks();
}

void WarnLastStanding(Team team) {
    const LivingCounts living = G_RoundLivingCounts();
    if (!g_lastManStandingWarning.integer || living.players[team] != 1 || living.players[OpposingTeam(team)] == 0)
        return;
    for (const GameClient& client : G_ConnectedClients()) {
        if (client.currentTeam != team || client.ps.pm_type != kPlayerNormal) continue;
        G_TeamSoundEvent(kTeamSoundLastStanding).state.modelindex2 = team;
        return G_SendCenterPrint(client.Number(), "%s\n", g_lastManStandingMessage.text);
    }
}

}  // namespace

bool G_RoundDamageAllowed(GameEntity& attacker, GameEntity& target, int& take, int& saved) {
    const bool isSelf = &attacker == &target;
    const bool isTeam = G_SameTeam(attacker, target);
    const int flags = dmflags.integer;
    // Comes before the warmup check, so the flags hold in warmup too.
    if ((isSelf && (flags & kNoSelfHealthDamage)) || (isTeam && (flags & kNoTeamHealthDamage))) take = 0;
    if ((isSelf && (flags & kNoSelfArmorDamage)) || (isTeam && (flags & kNoTeamArmorDamage))) saved = 0;
    if (G_InWarmup()) return true;
    if (!G_RoundIsLive()) return false;

    const bool damageScores = G_GameType() != kGameRedRover || g_rrDamageScoreBonus.integer;
    if (damageScores && attacker.client && target.client && target.health > 0 && !isTeam) {
        // Overkill earns nothing: with 30 health left, a hit for 100 counts 30. Both amounts are
        // references, so the caller gets the lowered values as well.
        take = std::min(take, target.health);
        saved = std::min(saved, target.client->ps.stats[kStatArmor]);
        ScoreDamage(*attacker.client, B_SaturatingAdd(take, saved));
    }
    return true;
}

void G_RoundPlayerDied(GameEntity& victim) {
    if (G_InWarmup() || G_MatchEnded() || level.roundState != kRoundInProgress) return;
    // Read before G_RrChangeSides switches it, because the warning is for the side that lost a
    // player.
    const Team team = victim.client->currentTeam;
    if (G_GameType() != kGameRedRover || G_RrChangeSides(victim)) WarnLastStanding(team);
}

/*
 * Decides when play has earned a platform achievement, and passes weapon hits and shots on to the
 * platform's counters. The checks read totals that are kept on the client, and their grants go
 * through G_GrantAchievement, which first asks whether the player already holds the achievement.
 * G_StatCountersEnabled holds back only the counters, not the achievements.
 */
#include "game/server/stats/achievements.h"

#include <algorithm>

#include "game/server/combat/damage.h"
#include "game/server/level/level.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"

namespace {

constexpr int kRailKillsNeeded = 15;
constexpr int kGauntletKillsNeeded = 5;
constexpr double kAccuracyNeeded = 0.6;
constexpr int kTripleCount = 3;

/// By Weapon: the platform's number for its counter of hits, or 0. That for its shots lies a fixed way beyond.
constexpr int kHitStatistics[kWeaponCount] = {0, 0, 14, 15, 16, 17, 18, 19, 20, 21, 0, 22, 23, 24, 25};
// The weapon at index 2 counts hits under 14 and shots under 26. Hits use 14 to 25 and shots 26 to
// 37, so the two ranges do not meet.
constexpr int kHitsToShots = 12;

bool G_StatCountersEnabled() { return G_GameType() != kGameRace && !G_InWarmup() && !level.quietTeamMove; }

// IsWeapon stands first because it guards the table index. A zero entry means that the platform
// has no counter for the weapon.
bool IsCounted(int weapon) { return IsWeapon(weapon) && kHitStatistics[weapon] != 0 && G_StatCountersEnabled(); }

}  // namespace

bool G_HasAnyPowerup(const GameClient& client) {
    // Slots below kPowerupQuad are skipped. A slot counts when its end time is not zero; the time
    // is not compared with the clock.
    return std::ranges::any_of(std::span(client.ps.powerups).subspan(kPowerupQuad),
                               [](int endTime) { return endTime != 0; });
}

bool G_IsAirborne(const GameClient& client) {
    return client.ps.groundEntityNum == kEntityNone || client.HasPowerup(kPowerupFlight);
}

bool G_LacksAchievement(const GameEntity& player, Achievement achievement) {
    // An entity without a client gives false, so a grant to it does nothing.
    return player.client && !G_SysHasAchievement(player.Number(), achievement);
}

void G_GrantAchievement(const GameEntity& player, Achievement achievement) {
    if (G_LacksAchievement(player, achievement)) G_SysAwardAchievement(player.Number(), achievement);
}

void G_CheckKillAchievements(const GameEntity& victim, const GameEntity& attacker, MeansOfDeath means) {
    if (!victim.client || !attacker.client) return;
    const GameClient& dead = *victim.client;
    const GameClient& killer = *attacker.client;
    const Weapon weapon = G_WeaponOfDeath(means);
    const bool byGauntlet = weapon == kWeaponGauntlet;
    const bool byRail = weapon == kWeaponRailgun;
    // This and the next flag both rule out suicides and differ only in the team test they use;
    // each achievement below depends on the one it names.
    const bool enemy = &victim != &attacker && !G_SameTeam(victim, attacker);
    const bool opponent = &victim != &attacker && !G_EntitiesOnSameTeam(victim, attacker);
    const auto grantIf = [&](Achievement achievement, bool earned) {
        if (earned) G_GrantAchievement(attacker, achievement);
    };

    // The weapon test comes before the lookup, so the kill count is read only for a railgun. Kills
    // past the fifteenth qualify again, which G_GrantAchievement absorbs.
    grantIf(kAchievementRailKills, byRail && killer.statWeaponKills[weapon] >= kRailKillsNeeded);
    grantIf(kAchievementKillFromAir, enemy && G_IsAirborne(killer));
    grantIf(kAchievementKillOnLastHealth, enemy && attacker.health == 1);
    grantIf(kAchievementQuadKilledBare, enemy && dead.HasPowerup(kPowerupQuad) && !G_HasAnyPowerup(killer));
    grantIf(kAchievementGauntletKills, byGauntlet && killer.statWeaponKills[weapon] >= kGauntletKillsNeeded);
    // A victim with the flight powerup is enough, whatever the weapon. Otherwise it takes the
    // gauntlet with both players airborne.
    grantIf(kAchievementAerialKill,
            dead.HasPowerup(kPowerupFlight) || (byGauntlet && G_IsAirborne(killer) && G_IsAirborne(dead)));
    grantIf(kAchievementQuadGauntleted, byGauntlet && dead.HasPowerup(kPowerupQuad));
    grantIf(kAchievementAirRocket, opponent && weapon == kWeaponRocketLauncher && G_IsAirborne(dead));
    grantIf(kAchievementRailOnLastHealth, opponent && byRail && dead.statLastHealth == 1);
}

void G_CheckAccuracyAchievement(const GameClient& client) {
    double shots = 0;
    double hits = 0;
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        shots += client.weaponShots[weapon];
        hits += client.weaponHits[weapon];
    }
    // Without shots there is nothing to divide by, and hits alone are enough. 6 hits from 10 shots
    // just qualify; no shots and no hits do not.
    if (shots > 0 ? hits / shots >= kAccuracyNeeded : hits > 0)
        G_GrantAchievement(client.Entity(), kAchievementAccuracy);
}

void G_CheckAllRounderAchievements(const GameClient& client) {
    if (G_GameType() != kGameCaptureTheFlag) return;
    // The smallest of the three decides: 3 captures, 4 assists and 1 defend give 1, which earns
    // the first achievement but not the triple.
    const int fewest = std::min({client.statCaptures, client.statAssists, client.statDefends});
    if (fewest > 0) G_GrantAchievement(client.Entity(), kAchievementAllRounder);
    if (fewest >= kTripleCount) G_GrantAchievement(client.Entity(), kAchievementTripleAllRounder);
}

void G_CountWeaponHitStat(const GameClient& client, int weapon) {
    if (IsCounted(weapon)) G_SysAddClientStat(client.Number(), kHitStatistics[weapon], 1);
}

void G_AddWeaponShotStat(const GameEntity& player, int weapon, int amount) {
    // Shots are added by amount, while a call for a hit adds one.
    if (player.client && IsCounted(weapon))
        G_SysAddClientStat(player.Number(), kHitStatistics[weapon] + kHitsToShots, amount);
}

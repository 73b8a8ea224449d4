/*
 * Scores the kill of an enemy and decides which medals, awards and achievements it earns.
 * G_RewardKill runs the steps in a fixed order, because some read counters that earlier ones raise
 * and the excellent check needs the time of the previous kill. There are two ways to show a
 * reward: G_CountAward raises a persistent count and sets a sprite flag on the player, while
 * G_AwardMedal broadcasts an event with the medal's new total. Both report to the statistics.
 * G_CountRampage stands apart and keeps its own time and count.
 */
#include "game/server/combat/rewards.h"

#include <utility>

#include "base/text/text.h"
#include "game/server/clients/inventory.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/events.h"
#include "game/server/items/quad_hog.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/document.h"
#include "game/server/stats/event_documents.h"
#include "game/shared/player_body.h"

namespace {

constexpr int kAwardShownMsec = 2000;
constexpr int kExcellentMsec = 3000;
constexpr int kRampageMsec = 3000;
constexpr int kComboMsec = 1500;
constexpr int kGibsBeforeRampage = 2;
constexpr int kDeathsForRevenge = 3;
constexpr int kKillsForQuadGod = 10;

constexpr int kQuadKillsForAchievement = 10;
constexpr int kExcellentsForAchievement = 3;
constexpr int kAirShotgunsForAchievement = 5;

/// The total that the statistics report with a medal. Their readers have always had the telefrags with a QUADGOD.
int ReportedTotal(const GameClient& client, Medal medal) {
    if (medal == kMedalFirstFrag) return 1;
    return client.medalCounts[medal == kMedalQuadGod ? kMedalPerforated : medal];
}

/// Quad Hog is played in Free For All only; elsewhere the setting leaves the score alone.
void ScoreKill(GameEntity& victim, GameEntity& attacker) {
    const Vec3 origin = victim.currentOrigin;
    // With Quad Hog on, a kill is worth a point only if g_quadHog is 1 and the killer or the
    // victim holds the quad. The return also skips the Red Rover penalty.
    if (G_QuadHogActive()) {
        const bool involvesHog = attacker.client->HasPowerup(kPowerupQuad) || victim.client->HasPowerup(kPowerupQuad);
        if (g_quadHog.integer == 1 && involvesHog) G_AddScore(attacker, origin, 1);
        return;
    }
    G_AddScore(attacker, origin, G_IsInfected(*victim.client) ? g_rrInfectedZombieFragBonus.integer : 1);
    if (G_GameType() == kGameRedRover && g_rrDeathScorePenalty.integer) {
        // The setting is added as it stands, so it takes a negative value to cost the victim
        // points.
        G_AddScore(victim, origin, g_rrDeathScorePenalty.integer);
    }
}

void CountPowerupKill(GameEntity& attacker) {
    GameClient& client = *attacker.client;
    if (client.HasPowerup(kPowerupBattleSuit)) ++client.ps.stats[kStatBattleSuitKills];
    if (!client.HasPowerup(kPowerupQuad)) return;
    ++client.ps.stats[kStatQuadKills];
    // Two counters rise here: the stat serves RewardQuadGod, and quadKillTotal serves the
    // achievement.
    if (++client.quadKillTotal >= kQuadKillsForAchievement) G_GrantAchievement(attacker, kAchievementQuadKills);
}

void RewardFirstFrag(GameEntity& attacker) {
    // The stored name doubles as the mark that the first frag is taken. Kills in warmup leave it
    // free.
    if (level.firstFragName[0] != '\0' || G_InWarmup()) return;
    B_strncpyz(level.firstFragName, attacker.client->playerName);
    attacker.client->ps.persistant[kPersistPlayerEvents] ^= kPlayerEventFirstFrag;
    G_AwardMedal(attacker, kMedalFirstFrag);
}

void RewardGauntlet(GameEntity& victim, GameEntity& attacker) {
    if (G_IsInfected(*attacker.client)) return;
    G_CountAward(attacker, kPersistGauntletKills, kEntityAwardGauntlet, "GAUNTLET");
    victim.client->ps.persistant[kPersistPlayerEvents] ^= kPlayerEventGauntlet;
    if (G_GameType() == kGameDuel) G_GrantAchievement(attacker, kAchievementDuelGauntlet);
}

void RewardExcellent(GameEntity& attacker) {
    // Reads the time of the kill before this one. Kills at 1000, 3000 and 5500 ms have gaps of
    // 2000 and 2500, so the second and the third each earn an award.
    if (!G_HappenedWithin(attacker.client->lastKillTime, kExcellentMsec)) return;
    G_CountAward(attacker, kPersistExcellents, kEntityAwardExcellent, "EXCELLENT");
    if (attacker.client->ps.persistant[kPersistExcellents] >= kExcellentsForAchievement) {
        G_GrantAchievement(attacker, kAchievementExcellents);
    }
}

void RewardRevenge(GameEntity& victim, GameEntity& attacker) {
    ++victim.client->timesKilledBy[attacker.Number()];
    // Any kill settles the score and sets the count back to 0, even below three. If B has killed A
    // three times, A's next kill of B finds 3 and earns the medal; the one after finds 0.
    const int suffered = std::exchange(attacker.client->timesKilledBy[victim.Number()], 0);
    if (suffered >= kDeathsForRevenge) G_AwardMedal(attacker, kMedalRevenge);
}

/// Whether the attacker's rail finished what another of its weapons had just begun.
bool IsCombo(const GameClient& victim, const GameEntity& attacker) {
    const Weapon opener = G_WeaponOfDeath(victim.prevHurtMod);
    // The last hurt is taken to be the fatal rail, so G_RecordPain must have run for it by now and
    // moved the opener into the prev fields. Plasma at 10000 ms and a rail at 11200 make a combo;
    // a gap of 1500 is already too long.
    return opener != kWeaponNone && opener != kWeaponRailgun && victim.prevHurtBy == attacker.Number() &&
           int64_t{victim.lastHurtTime} - victim.prevHurtTime < kComboMsec;
}

/// Off the ground and out of liquid. Flight does not count: a flyer standing on the floor is no air shot.
bool IsInOpenAir(const GameEntity& player) {
    return player.client->ps.groundEntityNum == kEntityNone && player.liquidDepth == kLiquidDry;
}

bool IsHighInTheAir(const GameEntity& player) {
    const Vec3 origin = player.client->ps.origin;
    const Vec3 below = origin - kVecUp * g_midAirMinHeight.value;
    // The sweep goes straight down by g_midAirMinHeight and leaves out the player. A fraction of 1
    // means that it met nothing solid.
    return IsInOpenAir(player) && G_SysSweepPoint(origin, below, player.Number(), kMaskSolid).fraction == 1;
}

void RewardMeans(const GameEntity& victim, GameEntity& attacker, MeansOfDeath means) {
    if (G_WeaponOfDeath(means) == kWeaponRailgun && IsCombo(*victim.client, attacker)) {
        G_AwardMedal(attacker, kMedalComboKill);
    }
    switch (means) {
        case MOD_SHOTGUN:
            // The counter rises only when the first test holds, so shots at grounded or wet
            // victims don't count toward the five.
            if (IsInOpenAir(victim) && ++attacker.client->airShotgunKills >= kAirShotgunsForAchievement) {
                G_GrantAchievement(attacker, kAchievementAirShotguns);
            }
            break;
        // Only direct hits are listed; the splash means fall through to the default and earn no
        // midair medal.
        case MOD_GRENADE:
        case MOD_ROCKET:
        case MOD_PLASMA:
        case MOD_VOZ:
        case MOD_NAIL:
            if (IsHighInTheAir(victim)) G_AwardMedal(attacker, kMedalMidair);
            break;
        case MOD_RAILGUN_HEADSHOT: G_AwardMedal(attacker, kMedalHeadshot); break;
        case MOD_TELEFRAG: G_AwardMedal(attacker, kMedalPerforated); break;
        case MOD_KAMIKAZE: G_GrantAchievement(attacker, kAchievementKamikazeKill); break;
        default: break;
    }
}

void RewardQuadGod(GameEntity& attacker) {
    const int kills = attacker.client->ps.stats[kStatQuadKills];
    // Zero must be ruled out, as 0 % 10 is also 0. The medal comes at 10, 20 and so on. The
    // powerup test stops a count that rests at 10 after the quad has ended from paying again on a
    // later kill.
    if (attacker.client->HasPowerup(kPowerupQuad) && kills > 0 && kills % kKillsForQuadGod == 0) {
        G_AwardMedal(attacker, kMedalQuadGod);
    }
}

}  // namespace

void G_ShowAward(GameClient& client, EntityStateFlag award) {
    // All award bits are cleared first, so that two sprites never show together.
    client.ps.eFlags = (client.ps.eFlags & ~kEntityAwards) | award;
    client.awardShownUntil = G_LevelTimePlus(kAwardShownMsec);
}

void G_CountAward(GameEntity& player, PersistentStat count, EntityStateFlag award, const char* medalName) {
    G_ShowAward(*player.client, award);
    G_StatsPlayerMedal(player, medalName, ++player.client->ps.persistant[count]);
}

void G_AwardMedal(GameEntity& player, Medal medal) {
    // Guards the index into medalCounts below; a number out of range does nothing.
    if (!B_InRange(medal, kMedalCount)) return;
    GameClient& client = *player.client;
    GameEntity& event = G_BroadcastEvent(client.ps.origin, EV_AWARD);
    event.state.clientNum = player.Number();
    event.state.generic1 = medal;
    event.state.modelindex2 = ++client.medalCounts[medal];
    client.awardShownUntil = G_LevelTimePlus(kAwardShownMsec);
    G_StatsPlayerMedal(player, G_StatsMedalName(medal), ReportedTotal(client, medal));
}

void G_RewardKill(GameEntity& victim, GameEntity& attacker, MeansOfDeath means) {
    ScoreKill(victim, attacker);
    // Must come before RewardQuadGod, which tests the count that is raised here.
    CountPowerupKill(attacker);
    RewardFirstFrag(attacker);
    if (means == MOD_GAUNTLET) RewardGauntlet(victim, attacker);
    RewardExcellent(attacker);
    RewardRevenge(victim, attacker);
    RewardMeans(victim, attacker, means);
    RewardQuadGod(attacker);
    // Stays last: set any earlier, it would make each kill look like a quick second one to
    // RewardExcellent.
    attacker.client->lastKillTime = level.levelTime;
}

void G_CountRampage(const GameEntity& victim, GameEntity& attacker) {
    GameClient& client = *attacker.client;
    // The time is renewed before the check for teammates, so a suicide or team kill that bursts
    // the victim also moves the window.
    const int64_t gap = G_MsecSince(std::exchange(client.rampageTime, level.levelTime));
    if (&victim == &attacker || G_SameTeam(victim, attacker)) return;

    if (client.rampageCount < kGibsBeforeRampage) {
        // The first gib counts whatever the gap. Gibs at 1000, 3000 and 5000 ms take the count to
        // 1 and 2, and the third earns the medal and starts again from 0. A longer gap leaves the
        // count as it is.
        if (client.rampageCount == 0 || gap <= kRampageMsec) ++client.rampageCount;
    } else if (gap < kRampageMsec) {
        client.rampageCount = 0;
        G_AwardMedal(attacker, kMedalRampage);
    }
}

/*
 * Tells the log and the clients about a death, and enters it in the statistics and scores. Deaths
 * fall into three kinds that recur throughout: a kill of an enemy, a kill of a teammate, and a
 * death by one's own hand or the world. G_AnnounceDeath and G_CheckNearCapture look at what the
 * victim still carries, so they must run before those things are taken away. While
 * level.quietTeamMove is set, the log line and the death count remain but the obituary and the
 * statistics are skipped.
 */
#include "game/server/combat/obituary.h"

#include <algorithm>

#include "game/server/combat/damage.h"
#include "game/server/combat/rewards.h"
#include "game/server/commands/complaints.h"
#include "game/server/entities/events.h"
#include "game/server/entities/search.h"
#include "game/server/items/powerups.h"
#include "game/server/level/level.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/obelisks.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/event_documents.h"
#include "game/server/stats/match_report.h"
#include "game/shared/names.h"

namespace {

constexpr float kNearCaptureDistance = 200;
constexpr int kNearCapturesForAchievement = 2;

bool IsEnemyKill(const GameEntity& victim, const GameEntity& attacker) {
    return attacker.client && &attacker != &victim && !G_SameTeam(victim, attacker);
}

/// True when it counts for the attacker.
bool MarkNearCapture(GameEntity& victim, GameEntity& attacker, const GameEntity* goal) {
    if (!goal || Distance(victim.client->ps.origin, goal->state.origin) >= kNearCaptureDistance) return false;
    // The bit is flipped rather than set, so that a second event also changes the value that
    // clients see. The victim's bit flips even if the world did the killing.
    victim.client->ps.persistant[kPersistPlayerEvents] ^= kPlayerEventNearCapture;
    if (!attacker.client) return false;
    attacker.client->ps.persistant[kPersistPlayerEvents] ^= kPlayerEventNearCapture;
    if (attacker.client->currentTeam == victim.client->currentTeam) return false;
    ++attacker.client->holyShits;
    return true;
}

void AnnounceShotgunKill(const GameEntity& victim, const GameEntity& attacker) {
    GameEntity& event = G_SpawnEventEntity(victim.currentOrigin, EV_SHOTGUN_KILL);
    event.state.generic1 = attacker.client->shotgunHitDamage[victim.Number()];
    event.state.otherEntityNum = attacker.Number();
    event.state.otherEntityNum2 = victim.Number();
}

/// The team modes have their own message for those who carry a flag or skulls.
void AnnouncePowerupCarrier(const GameClient& victim, const GameClient& killer) {
    if (victim.CarriesFlag() || G_SkullsCarried(victim) > 0) return;
    if (const NamedPowerup* powerup = G_ForemostPowerup(victim)) {
        G_SendPrint(kAllClients, "%s%s killed the %s carrier!^7\n", killer.playerName, G_NewsColor(), powerup->name);
    }
}

bool IsHazard(MeansOfDeath means) {
    // Depends on the order of the MeansOfDeath values: whatever lies from MOD_WATER to MOD_FALLING
    // counts as a hazard.
    return (means >= MOD_WATER && means <= MOD_FALLING) || means == MOD_TARGET_LASER || means == MOD_TRIGGER_HURT;
}

void ScoreTeamKill(GameEntity& victim, GameEntity& attacker, MeansOfDeath means) {
    G_ComplaintOffer(victim, attacker, means);
    G_AddScore(attacker, victim.currentOrigin, -1);
    ++attacker.client->statTeamKills;
    ++victim.client->statTeamKilled;
}

}  // namespace

void G_CheckNearCapture(GameEntity& victim, GameEntity& attacker) {
    const GameClient& client = *victim.client;
    const Team enemies = client.currentTeam == kTeamRed ? kTeamBlue : kTeamRed;
    if (client.CarriesFlag()) {
        // In Capture the Flag a carrier runs home, so for a red player the goal is the red base
        // flag. In the other modes the goal is the enemy's base, here the blue one.
        const GameEntity* goal = G_BaseFlag(G_GameType() == kGameCaptureTheFlag ? OpposingTeam(enemies) : enemies);
        // A base flag that is sent to nobody is not at its stand, and the carrier could not have
        // scored there.
        const bool stands = goal && !(goal->serverFlags & kSendToNobody);
        // MarkNearCapture returns true only for an attacker with a client, so it has to come
        // before the read of holyShits.
        if (stands && MarkNearCapture(victim, attacker, goal) &&
            attacker.client->holyShits >= kNearCapturesForAchievement) {
            G_GrantAchievement(attacker, kAchievementNearCaptureKills);
        }
    }
    // Carried skulls go to the enemy's obelisk. These kills raise the same counter, but the
    // achievement is granted only in the flag branch.
    if (client.ps.generic1 != 0) MarkNearCapture(victim, attacker, G_FirstOfClass(G_ObeliskClass(enemies)));
}

void G_ObituaryEvent(const GameEntity& victim, int killerNumber, MeansOfDeath means) {
    GameEntity& event = G_BroadcastEvent(victim.currentOrigin, EV_OBITUARY);
    event.state.eventParm = means;
    event.state.otherEntityNum = victim.Number();
    event.state.otherEntityNum2 = killerNumber;
}

void G_AnnounceDeath(const GameEntity& victim, const GameEntity& attacker, MeansOfDeath means) {
    // Killers outside the range of client numbers, such as map entities, are logged and announced
    // as the world.
    const bool isWorld = !IsClientNumber(attacker.Number());
    const int killer = isWorld ? kEntityWorld : attacker.Number();
    const char* killerName = isWorld ? "<world>" : attacker.client ? attacker.client->playerName : "<non-client>";
    const char* meansName = BG_MeansOfDeathName(means);

    if (means == MOD_SHOTGUN && attacker.client) AnnounceShotgunKill(victim, attacker);
    G_LogLine("Kill: %i %i %i: %s killed %s by %s\n", killer, victim.Number(), means, killerName,
              victim.client->playerName, meansName ? meansName : "<bad obituary>");
    if (IsEnemyKill(victim, attacker)) AnnouncePowerupCarrier(*victim.client, *attacker.client);
    if (!level.quietTeamMove) G_ObituaryEvent(victim, killer, means);
}

void G_CountDeath(GameEntity& victim, GameEntity& attacker, MeansOfDeath means) {
    GameClient& dead = *victim.client;
    ++dead.ps.persistant[kPersistDeaths];
    if (level.quietTeamMove) return;

    G_StatsPlayerKill(victim, attacker, means);
    G_CheckKillAchievements(victim, attacker, means);
    const Weapon weapon = G_WeaponOfDeath(means);
    if (IsEnemyKill(victim, attacker)) {
        ++attacker.client->statKills;
        // Kills without a weapon, such as a telefrag, go into the kWeaponNone slot; the table of
        // deaths below leaves them out.
        ++attacker.client->statWeaponKills[weapon];
        ++attacker.client->statStreak;
    }
    if (means != MOD_SWITCHTEAM) {
        ++dead.statDeaths;
        if (weapon != kWeaponNone) ++dead.statWeaponDeaths[weapon];
        // The streak has to be folded into the best one before it is cleared: with a best of 5 and
        // a streak of 7, the best becomes 7 and the streak 0.
        dead.statBestStreak = std::max(dead.statBestStreak, dead.statStreak);
        dead.statStreak = 0;
    }
    if (IsRoundGame(G_GameType())) G_RecordScorer(attacker);
}

void G_ScoreDeath(GameEntity& victim, GameEntity& attacker, MeansOfDeath means) {
    if (attacker.client) {
        attacker.client->lastKilledClient = victim.Number();
        // Without a client behind the death, killedBy keeps its earlier value.
        victim.client->killedBy = attacker.Number();
    }
    if (IsEnemyKill(victim, attacker)) {
        G_RewardKill(victim, attacker, means);
    } else if (attacker.client && &attacker != &victim) {
        ScoreTeamKill(victim, attacker, means);
    } else {
        G_AddScore(victim, victim.currentOrigin, -1);
        // Each death in this branch costs a point, but fewer count as suicides. Dying by one's own
        // rocket is not one, for a client attacker needs MOD_SUICIDE; without a client, the means
        // must be a hazard.
        if (attacker.client ? means == MOD_SUICIDE : IsHazard(means)) ++victim.client->statSuicides;
    }
    G_TeamKillBonuses(victim, attacker);
}

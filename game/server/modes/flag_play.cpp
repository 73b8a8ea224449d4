/*
 * Handles what happens when a player touches a flag or a capture zone: taking the enemy's flag,
 * returning one's own and scoring a capture. G_PickupTeamItem sorts the touch by game type and
 * team and passes it to G_TakeFlag or G_TouchOwnFlag; G_CaptureZoneTouch leads to the latter as
 * well. The carried flag is a powerup on the client, and removing it is what turns a touch into a
 * capture. Times noted on the clients when flags are returned or carriers killed decide later who
 * earns an assist.
 */
#include <utility>

#include "base/text/text.h"
#include "game/server/combat/rewards.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_effects.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/credits.h"
#include "game/server/modes/flag_state.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/obelisks.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/match_report.h"

// Taking, returning and capturing flags.

namespace {

constexpr int kTakePoints = 10;
constexpr int kReturnPoints = 10;
constexpr int kTeamCapturePoints = 25;
constexpr int kAssistPoints = 10;
constexpr int kAssistMsec = 10000;
constexpr int kDefendersForAchievement = 3;

/// By the flag's Team.
constexpr int MatchStatistics::*kFlagPickups[] = {&MatchStatistics::neutralFlagPickups,
                                                  &MatchStatistics::redFlagPickups, &MatchStatistics::blueFlagPickups};

// A flag from its stand always pays and starts the relay count at 0. A dropped one raises the
// count, and pays only with g_droppedFlagBonus set and if the player is not the flag's
// `activator`.
void RewardTaking(const GameEntity& flag, GameEntity& player, Team flagTeam) {
    GameClient& client = *player.client;
    if (G_IsDropped(flag)) {
        ++client.flagRelayCount;
        if (g_droppedFlagBonus.integer && flag.activator != &player)
            G_AddScore(player, flag.currentOrigin, kTakePoints);
    } else {
        client.flagRelayCount = 0;
        G_AddScore(player, flag.currentOrigin, kTakePoints);
        G_CountForTeam(client, kTeamFlagPickups);
        ++(client.*kFlagPickups[flagTeam]);
    }
}

int G_TakeFlag(GameEntity& flag, GameEntity& player, Team flagTeam) {
    if (G_MatchEnded()) return kItemStays;
    GameClient& client = *player.client;
    client.ps.powerups[G_FlagPowerup(flagTeam)] = kPowerupForever;
    // Starts the carrying time that AnnounceCapture prints. It begins anew with each carrier,
    // which is why a relayed flag is announced as "held for" instead of "captured in".
    client.playTimer = 0;
    client.flagTakenAt = level.levelTime;
    if (flagTeam == kTeamFree) {
        G_SendPrint(kAllClients, "%s^3 got the flag!\n", client.playerName);
        G_SetFlagState(flagTeam, client.currentTeam == kTeamRed ? kFlagTakenByRed : kFlagTakenByBlue, &player);
    } else {
        G_SendPrint(kAllClients, "%s^3 got the %s flag!\n", client.playerName, G_TeamLabel(flagTeam));
        G_SetFlagState(flagTeam, kFlagTaken, &player);
    }
    RewardTaking(flag, player, flagTeam);
    // The neutral flag belongs to no side, so it is announced under the taker's team.
    G_AnnounceFlagTaken(flagTeam == kTeamFree ? client.currentTeam : flagTeam, flag, player);

    // The touch bonus is given once until the mark is cleared, and picking up a dropped flag does
    // not earn it.
    if (G_GameType() == kGameAttackDefend && !G_IsDropped(flag) && !level.adTouchBonusGiven) {
        level.adTouchBonusGiven = true;
        G_AddToTeamScore(client.currentTeam, g_adTouchScoreBonus.integer);
    }
    return kItemNeverReturns;
}

void RecoverFlag(const GameEntity& flag, GameEntity& player) {
    GameClient& client = *player.client;
    G_SendPrint(kAllClients, "%s^3 returned the %s flag!\n", client.playerName, G_TeamLabel(client.currentTeam));
    ++client.flagRecoveryCount;
    // RewardTeam looks at this time: a capture within the next 10 seconds earns this player an
    // assist.
    client.flagReturnedAt = level.levelTime;
    G_AddScore(player, flag.currentOrigin, kReturnPoints);
    G_ReturnFlag(client.currentTeam);
}

void AnnounceCapture(const GameClient& capturer) {
    const Team team = capturer.currentTeam;
    G_SendPrint(kAllClients, "%s%s TEAM^3 CAPTURED the flag!^7 (%s %s %s)\n", G_TeamColor(team), G_TeamLabel(team),
                capturer.playerName, capturer.flagRelayCount == 0 ? "captured in" : "held for",
                G_ClockText(capturer.playTimer));
}

void GrantCaptureAchievements(const GameEntity& capturer, int newScore) {
    const Team enemies = OpposingTeam(capturer.client->currentTeam);
    if (G_GameType() == kGameAttackDefend) {
        const int defenders = G_TeamConnectedHeadcount(kIgnoreNobody, enemies);
        // All connected enemies must be alive, and there must be at least three of them.
        if (defenders >= kDefendersForAchievement && G_RoundLivingCounts().players[enemies] == defenders) {
            G_GrantAchievement(capturer, kAchievementCapturePastFullDefense);
        }
    }
    // The capture must reach the limit exactly and win by one: with a limit of 5 that is 5 to 4.
    // The team's stored score does not include this capture yet, so `newScore` is used.
    if (G_GameType() == kGameCaptureTheFlag && newScore == capturelimit.integer &&
        int64_t{newScore} - level.teamScores[enemies] == 1) {
        G_GrantAchievement(capturer, kAchievementDecidingCapture);
    }
}

void RewardTeam(GameEntity& capturer, Vec3 origin) {
    for (GameEntity& player : G_ClientEntities()) {
        GameClient& client = *player.client;
        // Opponents get nothing, but their `carrierHurtAt` is cleared, so that hurting the old
        // carrier no longer counts.
        if (client.currentTeam != capturer.client->currentTeam) {
            client.carrierHurtAt = 0;
            continue;
        }
        if (&player != &capturer) G_AddScore(player, origin, kTeamCapturePoints);
        // A recent return and a recent kill of the carrier together still make one assist. A
        // teammate who returned the flag 4 seconds ago gets 25 + 10 = 35 points. The capturer can
        // earn this part too.
        if (G_HappenedWithin(client.flagReturnedAt, kAssistMsec) ||
            G_HappenedWithin(client.carrierFraggedAt, kAssistMsec)) {
            ++capturer.client->assistCount;
            G_CreditAssist(player, origin, kAssistPoints);
        }
    }
}

/// `goal` is the flag at which the capture is made; a capture zone may lack one.
void Capture(const GameEntity* goal, GameEntity& player, int amount) {
    const Team team = player.client->currentTeam;
    const Vec3 origin = goal ? goal->currentOrigin : player.currentOrigin;
    // Worked out ahead, because the achievements need the new score before the team is given it.
    const int newScore = B_SaturatingAdd(level.teamScores[team], amount);
    AnnounceCapture(*player.client);
    G_RecordTeamScorer(player);
    G_TeamGesture(team);

    // The players are paid first: the team's point may end the match, after which nobody scores.
    G_CreditCapture(player, origin, kCapturePoints);
    RewardTeam(player, origin);
    GrantCaptureAchievements(player, newScore);
    G_AddToTeamScore(team, amount);

    if (!goal) {
        G_ConsolePrintf("Warning:  NULL passed to Team_CaptureFlagSound\n");
    } else if (capturelimit.integer == 0 || newScore < capturelimit.integer || G_InWarmup()) {
        G_CaptureSound(team, goal->state.pos.trBase, player);
    }
    if (G_GameType() == kGameAttackDefend) level.adFlagCaptured = true;
    G_AllFlagsHome();
}

/// With `isThrown` the flag has arrived without the player.
void G_TouchOwnFlag(const GameEntity* flag, GameEntity& player, bool isThrown, int amount) {
    if (G_MatchEnded()) return;
    const bool isOneFlag = G_GameType() == kGameOneFlag;
    // One's own dropped flag is returned, not captured at. A flag with `releaseAfterEvent` set is
    // already on its way out and must not be returned a second time.
    if (!isOneFlag && flag && G_IsDropped(*flag) && !flag->releaseAfterEvent) return RecoverFlag(*flag, player);

    const Powerup prize = G_FlagPowerup(isOneFlag ? kTeamFree : OpposingTeam(player.client->currentTeam));
    // Takes the flag away and tells in the same step whether it was there, so a second touch
    // cannot capture again. A flag thrown in counts without being carried, but only in One Flag.
    const bool carries = std::exchange(player.client->ps.powerups[prize], 0) != 0;
    if (carries || (isOneFlag && isThrown)) Capture(flag, player, amount);
}

}  // namespace

int G_PickupTeamItem(GameEntity& item, GameEntity& player) {
    const GameType type = G_GameType();
    if (type == kGameOverload || type == kGameHarvester) {
        if (type == kGameHarvester) G_CollectSkull(item, player);
        // In these modes the item is used up by the touch, and skulls are credited before the
        // entity is released.
        G_ReleaseEntity(item);
        return kItemStays;
    }
    if (!item.item->IsFlag()) {
        G_SendPrint(player.Number(), "Don't know what team the flag is on.\n");
        return kItemStays;
    }

    const Team team = player.client->currentTeam;
    const Team flagTeam = G_TeamOfFlag(item.item->tag);
    // Defenders cannot touch either flag, so they cannot return a dropped one by hand.
    if (type == kGameAttackDefend && G_AdAttackingTeam() != team) return kItemStays;
    if (flagTeam == (type == kGameOneFlag ? kTeamFree : OpposingTeam(team))) return G_TakeFlag(item, player, flagTeam);
    // In One Flag the flag goes to the enemy's base.
    if (flagTeam == (type == kGameOneFlag ? OpposingTeam(team) : team)) {
        // Touching this flag leaves it in place for the caller; a return or a capture moves the
        // flags itself.
        G_TouchOwnFlag(&item, player, false, type == kGameAttackDefend ? g_adCaptureScoreBonus.integer : 1);
    }
    return kItemStays;
}

// Players capture in the zone of the opposing team. A zone whose team is neither "red" nor "blue",
// in any case of letters, does nothing.
void G_CaptureZoneTouch(GameEntity& zone, GameEntity& other) {
    const std::string_view side = B_TextOrEmpty(zone.team);
    const Team zoneTeam = B_SameTextNoCase(side, "red")    ? kTeamRed
                          : B_SameTextNoCase(side, "blue") ? kTeamBlue
                                                           : kTeamFree;
    const bool isThrown = other.item && other.item->itemType == kItemTeam &&
                          (G_GameType() == kGameCaptureTheFlag || G_GameType() == kGameOneFlag);
    // A flag that flies into the zone is credited to its `parent`, who may be missing or no longer
    // a player; hence the checks that follow.
    GameEntity* player = isThrown ? other.parent : &other;
    if (zoneTeam == kTeamFree || !player || !player->inUse || !player->client) return;
    if (!player->client->IsConnected() || player->client->currentTeam != OpposingTeam(zoneTeam)) return;
    // The zone's `count` is the score for the capture. The base flag serves as the place of the
    // capture and may be null, which Capture allows for.
    G_TouchOwnFlag(G_BaseFlag(zoneTeam), *player, isThrown, zone.count);
}

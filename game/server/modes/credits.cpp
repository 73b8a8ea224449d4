/*
 * Pays players for captures, assists and defences. A constant Credit ties together the places
 * where one kind of deed is recorded; Count raises the counters and shows the award, and Grant
 * adds the medal report and the points.
 */
#include "game/server/modes/credits.h"

#include "game/server/combat/rewards.h"
#include "game/server/entities/events.h"
#include "game/server/stats/event_documents.h"

namespace {

// `statistic` is a pointer to a member, so the same code can raise a different field of the
// client's statistics for each kind.
struct Credit {
    int MatchStatistics::*statistic;
    PersistentStat count;
    EntityStateFlag award;
    const char* medalName;
};

constexpr Credit kCapture = {&MatchStatistics::statCaptures, kPersistCaptures, kEntityAwardCapture, "CAPTURE"};
constexpr Credit kAssist = {&MatchStatistics::statAssists, kPersistAssists, kEntityAwardAssist, "ASSIST"};
constexpr Credit kDefence = {&MatchStatistics::statDefends, kPersistDefends, kEntityAwardDefend, "DEFENSE"};

void Count(GameClient& client, const Credit& credit, int times) {
    client.*credit.statistic += times;
    client.ps.persistant[credit.count] += times;
    G_ShowAward(client, credit.award);
}

void Grant(GameEntity& player, const Credit& credit, Vec3 origin, int points) {
    // Counting comes first, because the medal is reported with the new total.
    Count(*player.client, credit, 1);
    G_StatsPlayerMedal(player, credit.medalName, player.client->*credit.statistic);
    G_AddScore(player, origin, points);
}

}  // namespace

void G_CreditCapture(GameEntity& player, Vec3 origin, int points) {
    ++player.client->captureCount;
    Grant(player, kCapture, origin, points);
}

void G_CreditAssist(GameEntity& player, Vec3 origin, int points) { Grant(player, kAssist, origin, points); }

void G_AwardDefence(GameEntity& attacker, const GameEntity& target, int points) {
    Grant(attacker, kDefence, target.currentOrigin, points);
}

void G_CreditObeliskCaptures(GameEntity& player, Vec3 origin, int count) {
    // Uses Count instead of Grant: with a `count` of 3 both counters rise by 3 and the score by
    // 300, but the award is shown once.
    Count(*player.client, kCapture, count);
    G_AddScore(player, origin, kCapturePoints * count);
}

void G_CaptureSound(Team team, Vec3 origin, const GameEntity& player) {
    G_SendToAllBut(G_TeamSoundEvent(team == kTeamBlue ? kTeamSoundBlueCaptured : kTeamSoundRedCaptured, origin),
                   player);
}

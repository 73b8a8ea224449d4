/*
 * Finds the best player in each category and publishes the client number for the scoreboard. Each
 * measuring function turns a client's statistics into a Merit, and PublishBest compares these over
 * the playing clients. G_UpdateScoreboardLeaders picks the categories that suit the game type.
 */
#include <utility>

#include "abi/game/configstrings.h"
#include "game/server/level/level.h"
#include "game/server/match/ranks.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

namespace {

/// How good a player was at something, and what decides between equals.
using Merit = std::pair<int64_t, int64_t>;

// In whole percent, rounded down: 37 hits from 80 shots make 46. Between equal percentages, more
// shots win. Without a shot the value is 0, which PublishBest passes over.
Merit Accuracy(const GameClient& client) {
    return {client.shotsFired != 0 ? client.accuracyHits * int64_t{100} / client.shotsFired : 0, client.shotsFired};
}

// Between equal damage the player with fewer shots wins, hence the minus sign.
Merit Damage(const GameClient& client) { return {client.statDamageGiven, -client.shotsFired}; }

// Four yellow armors, two red ones and a quad make 200 + 200 + 480 = 880.
Merit ItemControl(const GameClient& client) {
    constexpr int64_t kGreenArmorWorth = 25;
    constexpr int64_t kYellowArmorWorth = 50;
    constexpr int64_t kMajorItemWorth = 100;
    constexpr int64_t kPowerupWorth = 480;
    return {kGreenArmorWorth * client.greenArmor.pickups + kYellowArmorWorth * client.yellowArmor.pickups +
                kMajorItemWorth * (client.redArmor.pickups + client.megaHealth.pickups) +
                kPowerupWorth * (client.quadPickups + client.battleSuitPickups),
            0};
}

constexpr int64_t kSupportWorth = 10;

int64_t Support(const GameClient& client) { return kSupportWorth * (client.statAssists + client.statDefends); }

Merit Offense(const GameClient& client) {
    constexpr int64_t kCaptureWorth = 100;
    return {kCaptureWorth * client.statCaptures + kSupportWorth * client.statAssists, client.Score()};
}

Merit Defense(const GameClient& client) { return {Support(client), client.Score()}; }

// A streak of 6 with 20 kills and 15 deaths gives 11; 3 assists or defends add 30 and a capture
// 25, in all 66. Many deaths can make the sum negative, which rules the player out.
Merit Overall(const GameClient& client) {
    constexpr int64_t kCaptureWorth = 25;
    const int fighting = client.statBestStreak + client.statKills - client.statDeaths;
    return {Support(client) + fighting + kCaptureWorth * client.statCaptures, client.Score()};
}

void PublishBest(int configstring, Merit (*measure)(const GameClient&)) {
    const GameClient* best = nullptr;
    for (const GameClient& client : G_PlayingClients()) {
        const Merit merit = measure(client);
        // Pairs compare by their first value and use the second only when the first are equal.
        // Since a newcomer must be strictly better, the client met first keeps the place in a full
        // tie.
        if (merit.first > 0 && (!best || merit > measure(*best))) best = &client;
    }
    if (best) {
        G_StoreConfigInt(configstring, best->Number());
    } else {
        // With no merit above 0, the empty text removes an earlier winner.
        G_SysStoreConfigstring(configstring, "");
    }
}

bool HasItems(GameType type) {
    return type != kGameRace && type != kGameClanArena && type != kGameDomination && type != kGameAttackDefend &&
           type != kGameRedRover;
}

bool HasObjectives(GameType type) {
    // The range depends on the order of the GameType values: a type placed between these two
    // counts as having objectives.
    return (type >= kGameCaptureTheFlag && type <= kGameHarvester) || type == kGameDomination ||
           type == kGameAttackDefend;
}

}  // namespace

void G_UpdateScoreboardLeaders() {
    // With nobody playing, the last published leaders stay in place. The same holds for a category
    // that is skipped below.
    if (level.playingCount == 0) return;
    PublishBest(kConfigBestAccuracy, Accuracy);
    PublishBest(kConfigMostDamage, Damage);
    if (HasItems(G_GameType())) PublishBest(kConfigBestItemControl, ItemControl);
    if (!HasObjectives(G_GameType())) return;
    PublishBest(kConfigBestOffense, Offense);
    PublishBest(kConfigBestDefense, Defense);
    PublishBest(kConfigBestOverall, Overall);
}

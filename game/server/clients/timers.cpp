/*
 * Turns the milliseconds of each command into whole steps of healing, decay and counting. What
 * does not fill a step stays in a residual on the client, so the pace does not depend on how long
 * the commands are. Once-a-second effects run first, then the pings, the scout's decay and the
 * configurable regeneration, each of which keeps its own time. Later steps see the health and
 * armor that earlier ones have left.
 */
#include "game/server/clients/timers.h"

#include <algorithm>

#include "game/server/clients/vitals.h"
#include "game/server/entities/events.h"
#include "game/server/items/quad_hog.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/settings/cvars.h"

namespace {

/// The regeneration powerup heals quickly to a little above the maximum, and then slowly to twice the maximum.
constexpr int kQuickHealing = 15;
constexpr double kQuickHealingLimit = 1.1;
constexpr int kSlowHealing = 5;
constexpr double kSlowHealingLimit = 2;
constexpr int kRuneArmorGain = 10;
constexpr int kScoutArmorLimit = 50;
constexpr int kScoutDecayMsec = 500;
constexpr int kArmorPerTier = 50;

struct PossessionCounter {
    Powerup powerup;
    TeamCounter counter;
};

// Pairs each powerup with the team counter that grows by one for every second a player holds it.
constexpr PossessionCounter kPossessionCounters[] = {
    {kPowerupQuad, kTeamQuadSeconds},
    {kPowerupBattleSuit, kTeamBattleSuitSeconds},
    {kPowerupRegeneration, kTeamRegenerationSeconds},
    {kPowerupHaste, kTeamHasteSeconds},
    {kPowerupInvisibility, kTeamInvisibilitySeconds},
};

// Would lower a value that is already above the limit, so callers rule that case out first.
int RaisedUpTo(int value, int gain, int limit) { return std::min(B_SaturatingAdd(value, gain), limit); }

void CountPossession(const GameClient& client) {
    if (!IsTeamGame(G_GameType()) || G_GameType() == kGameClanArena) return;
    auto& counters = level.teamCounters[client.currentTeam];
    for (const auto& [powerup, counter] : kPossessionCounters) counters[counter] += client.HasPowerup(powerup);
    counters[kTeamFlagSeconds] += client.CarriesFlag();
}

void HealByPowerup(GameEntity& player, int maxHealth) {
    // With a maximum of 100, health of 98 goes to 110, since 113 is cut to the quick limit. From
    // there it rises by 5 a second up to 200.
    const bool quick = player.health < maxHealth;
    const int limit = B_FloatToInt(maxHealth * (quick ? kQuickHealingLimit : kSlowHealingLimit));
    if (player.health >= limit) return;
    G_SetHealth(player, RaisedUpTo(player.health, quick ? kQuickHealing : kSlowHealing, limit));
    G_AddEvent(player, EV_POWERUP_REGEN);
}

bool HealthDecays() {
    // In round-based modes health decays only while a round is running and no change of round
    // state is due.
    return !G_IsRoundBasedType(G_GameType()) || (level.roundState == kRoundInProgress && level.nextRoundStateTime == 0);
}

bool ArmorDecays(const playerState& ps) {
    if (G_GameType() == kGameClanArena) return armor_tiered.integer;
    // The scout is left out because DecayScoutArmor drains that armor at its own pace.
    return !armor_tiered.integer && ps.stats[kStatRune] != kRuneScout;
}

void TickSecond(GameEntity& player) {
    const GameClient& client = *player.client;
    // A reference, so the decay test at the end looks at the armor as it stands after the rune's
    // gain.
    const auto& stats = client.ps.stats;
    const int maxHealth = stats[kStatMaxHealth];
    CountPossession(client);

    if (client.HasPowerup(kPowerupRegeneration)) {
        HealByPowerup(player, maxHealth);
    } else if (player.health > maxHealth && HealthDecays()) {
        G_SetHealth(player, player.health - 1);
    }

    if (stats[kStatRune] == kRuneArmorRegen && stats[kStatArmor] < maxHealth) {
        // With a maximum of 100, armor of 95 becomes 100, or 105 when armor is tiered. The test
        // above still ends the gain at the maximum.
        G_SetArmor(player, RaisedUpTo(stats[kStatArmor], kRuneArmorGain, armor_tiered.integer ? INT32_MAX : maxHealth));
        G_AddEvent(player, EV_POWERUP_ARMORREGEN);
    }
    if (stats[kStatArmor] > maxHealth && ArmorDecays(client.ps)) G_SetArmor(player, stats[kStatArmor] - 1);
}

/// Adds time to a timer, and takes out the whole periods that it then holds.
int TakePeriods(int& residual, int msec, int period) {
    // A residual of 700 plus 450 ms with a period of 1000 gives 1 and keeps 150. The period must
    // not be 0, as it is the divisor.
    const int total = B_SaturatingAdd(residual, msec);
    residual = total % period;
    return total / period;
}

void DecayScoutArmor(GameEntity& player, int msec) {
    GameClient& client = *player.client;
    const int armor = client.ps.stats[kStatArmor];
    // Takes a point per 500 ms while armor is above 50. Below that the residual rests unchanged.
    if (G_GameType() == kGameClanArena || client.ps.stats[kStatRune] != kRuneScout || armor <= kScoutArmorLimit) return;
    G_SetArmor(player, armor - TakePeriods(client.scoutArmorResidual, msec, kScoutDecayMsec));
}

bool UnhurtFor(const GameClient& client, int msec) { return level.levelTime - client.lastDamagedTime > msec; }

void RegenerateHealth(GameEntity& player, int msec) {
    // The rate is the number of milliseconds per point, so 0 or less has to be stopped before it
    // is used as a period.
    if (g_regenHealth.integer == 0 || g_regenHealthRate.integer <= 0) return;
    GameClient& client = *player.client;
    const int limit = client.ps.stats[kStatMaxHealth];
    // Full health switches the regeneration off, and it stays off until the flag is set again.
    if (player.health >= limit) client.healthRegenReset = false;
    // A damage time of 0 means not yet hurt. The armor version has no such test.
    if (!client.healthRegenReset || client.lastDamagedTime == 0 || !UnhurtFor(client, g_regenHealth.integer)) return;
    const int gain = TakePeriods(client.healthRegenResidual, msec, g_regenHealthRate.integer);
    G_SetHealth(player, RaisedUpTo(player.health, gain, limit));
}

void RegenerateArmor(GameEntity& player, int msec) {
    if (g_regenArmor.integer == 0 || g_regenArmorRate.integer <= 0) return;
    GameClient& client = *player.client;
    const auto& stats = client.ps.stats;
    // Each tier is worth 50 points: tier 0 fills to 50 and tier 2 to 150.
    const int limit = armor_tiered.integer ? (stats[kStatArmorTier] + 1) * kArmorPerTier : stats[kStatMaxHealth];
    if (stats[kStatArmor] >= limit) client.armorRegenReset = false;
    if (!client.armorRegenReset || !UnhurtFor(client, g_regenArmor.integer)) return;
    // No time is gathered while armor waits for health, so the wait is not paid out in one go.
    if (g_regenArmorAfterHealth.integer && player.health < stats[kStatMaxHealth]) return;
    const int gain = TakePeriods(client.armorRegenResidual, msec, g_regenArmorRate.integer);
    G_SetArmor(player, RaisedUpTo(stats[kStatArmor], gain, limit));
}

}  // namespace

void G_ClientSecondTick(GameEntity& player, int msec) {
    GameClient& client = *player.client;
    client.playTimer = B_SaturatingAdd(client.playTimer, msec);
    // The periods are taken once, as the loop starts. A command that completes no second runs no
    // tick, and one that completed several would run them all.
    for (int seconds = TakePeriods(client.secondResidual, msec, kMsecPerSecond); seconds > 0; --seconds)
        TickSecond(player);
    // These run with every command and are given its milliseconds, not whole seconds.
    G_QuadHogPingTick(player, msec);
    G_NeutralFlagPingTick(player, msec);
    DecayScoutArmor(player, msec);
    RegenerateHealth(player, msec);
    RegenerateArmor(player, msec);
}

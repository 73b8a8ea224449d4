/*
 * Changes and reads the statistics and achievements that Steam holds for a client's account.
 * Callers name a client by slot, and SV_ClientAccountNumber turns that into an account, where 0
 * ends the work. Changed statistics are marked in the client's identity and stored later by
 * SV_StoreClientStats, whereas an achievement is stored as soon as it is set. Each call from the
 * game is also recorded for lockstep, including those that are refused.
 */
#include "engine/server/online/player_stats.h"

#include "abi/game/game_calls.h"
#include "abi/steam/stat_names.h"
#include "engine/platform/steam/operations.h"
#include "engine/server/cvars.h"
#include "engine/server/online/accounts.h"
#include "engine/server/online/policy.h"
#include "engine/server/state.h"
#include "engine/services/lockstep/lockstep.h"

// The functions below check an achievement against kAchievementCount and then index the name
// table, so the two must agree in length.
static_assert(std::size(kSteamAchievementNames) == kAchievementCount);

namespace {

/// Nothing is earned with cheats on.
bool GameplayGateIsOpen() { return !svCvars.cheats->integer; }

}  // namespace

void SV_AddClientStat(int slot, int statistic, int amount) {
    // Recorded before any check, so the record holds what the game asked for, whatever Steam or
    // the cheats setting makes of it.
    Lockstep_RecordSteamCall(LockstepSteamCall::kStatChange, slot, statistic, amount, 0);
    if (amount == 0) return;
    if (!B_InRange(statistic, std::size(kSteamStatNames)))
        return SV_PrintStatsRefusal("field-delta", "invalid retail stat index");

    const uint64_t account = SV_ClientAccountNumber(slot);
    const char* name = kSteamStatNames[statistic];
    int32_t value = 0;
    // Steam is asked last, when the account and the gate have passed. A failed read ends here,
    // since adding to an unknown value would overwrite the real total.
    if (!account || !GameplayGateIsOpen() ||
        SteamProvider_GameServerGetUserStat(account, name, &value) != ZARN_STEAM_OK)
        return;
    // The sum is formed in 64 bits and then limited: 2147483647 plus 5 stays 2147483647 instead of
    // wrapping to a negative number.
    const auto sum = static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + amount, INT32_MIN, INT32_MAX));
    if (SteamProvider_GameServerSetUserStat(account, name, sum) == ZARN_STEAM_OK)
        SV_FindClient(slot)->identity.statsChanged = true;
}

void SV_AwardAchievement(int slot, int achievement) {
    Lockstep_RecordSteamCall(LockstepSteamCall::kAchievementUnlock, slot, achievement, 0, 0);
    if (!B_InRange(achievement, kAchievementCount))
        return SV_PrintStatsRefusal("achievement-unlock", "invalid retail achievement index");
    if (!GameplayGateIsOpen()) return SV_PrintStatsRefusal("achievement-unlock", "blocked by gameplay gate");

    const uint64_t account = SV_ClientAccountNumber(slot);
    if (account &&
        SteamProvider_GameServerSetUserAchievement(account, kSteamAchievementNames[achievement]) == ZARN_STEAM_OK) {
        SteamProvider_GameServerStoreUserStats(account);
    }
}

bool SV_HasAchievement(int slot, int achievement) {
    const uint64_t account = SV_ClientAccountNumber(slot);
    uint32_t achieved = 0;
    if (account && B_InRange(achievement, kAchievementCount)) {
        SteamProvider_GameServerGetUserAchievement(account, kSteamAchievementNames[achievement], &achieved);
    }
    // Recorded after the query because the answer is part of the record. A missing account or a
    // bad index counts as not achieved.
    Lockstep_RecordSteamCall(LockstepSteamCall::kAchievementQuery, slot, achievement, 0, achieved != 0);
    return achieved;
}

void SV_StoreClientStats(ServerClient& client) {
    if (client.identity.verified && client.identity.statsChanged)
        SteamProvider_GameServerStoreUserStats(client.identity.id);
    // Cleared for unverified clients as well, so a mark does not linger in the slot's identity.
    client.identity.statsChanged = false;
}

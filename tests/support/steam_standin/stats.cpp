// Stats and achievements of the account and of the players of a game server. The scenario's `stat` and `achievement`
// lines are the game's schema; what is stored goes to the stats file, where the next reader finds it.

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/servers.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

struct UserStats {
    std::map<std::string, double> values;
    /// Unlock times in seconds since 1970, by achievement.
    std::map<std::string, uint32_t> unlocked;
};
std::map<uint64_t, UserStats> loaded;

/// Stats of every account in the file: "stat account name value" and "achievement account name time".
std::map<uint64_t, UserStats> ReadFile() {
    std::map<uint64_t, UserStats> all;
    const Scenario& scenario = TheWorld().scenario;
    if (scenario.user)
        for (const auto& [name, value] : scenario.stats) all[scenario.user].values[name] = value;
    std::ifstream file(scenario.statsFile);
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string kind, name;
        uint64_t account = 0;
        words >> kind >> account >> name;
        if (kind == "stat") words >> all[account].values[name];
        if (kind == "achievement") words >> all[account].unlocked[name];
    }
    return all;
}

bool WriteFile(uint64_t account) {
    const Scenario& scenario = TheWorld().scenario;
    if (scenario.statsFile.empty()) return false;
    std::map<uint64_t, UserStats> all = ReadFile();
    all[account] = loaded[account];
    std::ostringstream text;
    for (const auto& [owner, stats] : all) {
        for (const auto& [name, value] : stats.values) text << "stat " << owner << ' ' << name << ' ' << value << '\n';
        for (const auto& [name, time] : stats.unlocked)
            text << "achievement " << owner << ' ' << name << ' ' << time << '\n';
    }
    return WriteWhole(scenario.statsFile, text.str());
}

void Load(uint64_t account) {
    std::map<uint64_t, UserStats> all = ReadFile();
    loaded[account] = all[account];
}

bool IsStat(const char* name) { return name && TheWorld().scenario.stats.contains(name); }
bool IsAchievement(const char* name) { return name && TheWorld().scenario.achievementNames.contains(name); }

/// Stats are read only once they were asked for.
UserStats* StatsOf(uint64_t account) {
    const auto found = loaded.find(account);
    return found == loaded.end() ? nullptr : &found->second;
}

uint32_t Now() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

template <typename Value>
bool GetStat(uint64_t account, const char* name, Value* value) {
    UserStats* const stats = StatsOf(account);
    if (!stats || !IsStat(name) || !value) return false;
    *value = static_cast<Value>(stats->values[name]);
    return true;
}

bool Unlock(uint64_t account, const char* name) {
    UserStats* const stats = StatsOf(account);
    if (!stats || !IsAchievement(name)) return false;
    stats->unlocked.try_emplace(name, Now());
    return true;
}

}  // namespace

SteamCallHandle SteamAPI_ISteamUserStats_RequestUserStats(SteamUserStatsInterface* stats, uint64_t user) {
    if (!stats || !user) return 0;
    Load(user);
    const SteamCallHandle call = TheWorld().NewCall();
    SteamUserStatsReceived received{};
    received.unread = CurrentAppId();
    received.result = kSteamResultOk;
    received.user = user;
    TheWorld().Post(Side::kClient, kSteamUserStatsReceivedId, received, call);
    return call;
}

bool SteamAPI_ISteamUserStats_GetUserStat(SteamUserStatsInterface*, uint64_t user, const char* name, int32_t* value) {
    return GetStat(user, name, value);
}

bool SteamAPI_ISteamUserStats_GetUserStat0(SteamUserStatsInterface*, uint64_t user, const char* name, float* value) {
    return GetStat(user, name, value);
}

bool SteamAPI_ISteamUserStats_GetUserAchievementAndUnlockTime(SteamUserStatsInterface*, uint64_t user, const char* name,
                                                              bool* achieved, uint32_t* unlockTime) {
    UserStats* const stats = StatsOf(user);
    if (!stats || !IsAchievement(name)) return false;
    const auto found = stats->unlocked.find(name);
    if (achieved) *achieved = found != stats->unlocked.end();
    if (unlockTime) *unlockTime = found != stats->unlocked.end() ? found->second : 0;
    return true;
}

/// The display name under "name"; achievements of a scenario have no description and none is hidden.
const char* SteamAPI_ISteamUserStats_GetAchievementDisplayAttribute(SteamUserStatsInterface*, const char* name,
                                                                    const char* key) {
    static const std::string kNotHidden = "0";
    if (!IsAchievement(name) || !key) return "";
    const std::string_view attribute = key;
    if (attribute == "name") return TheWorld().scenario.achievementNames.at(name).c_str();
    if (attribute == "hidden") return kNotHidden.c_str();
    return "";
}

bool SteamAPI_ISteamUserStats_SetAchievement(SteamUserStatsInterface*, const char* name) {
    return Unlock(TheWorld().scenario.user, name);
}

bool SteamAPI_ISteamUserStats_StoreStats(SteamUserStatsInterface*) {
    return StatsOf(TheWorld().scenario.user) && WriteFile(TheWorld().scenario.user);
}

bool SteamAPI_ISteamUserStats_ResetAllStats(SteamUserStatsInterface*, bool achievementsToo) {
    UserStats* const stats = StatsOf(TheWorld().scenario.user);
    if (!stats) return false;
    for (auto& [name, value] : stats->values) value = 0;
    if (achievementsToo) stats->unlocked.clear();
    return true;
}

SteamCallHandle SteamAPI_ISteamGameServerStats_RequestUserStats(SteamGameServerStatsInterface* stats, uint64_t user) {
    if (!stats || !user) return 0;
    Load(user);
    const SteamCallHandle call = TheWorld().NewCall();
    TheWorld().Post(Side::kGameServer, kSteamGameServerStatsReceivedId,
                    SteamGameServerStatsResult{kSteamResultOk, user}, call);
    return call;
}

bool SteamAPI_ISteamGameServerStats_GetUserStat(SteamGameServerStatsInterface*, uint64_t user, const char* name,
                                                int32_t* value) {
    return GetStat(user, name, value);
}

bool SteamAPI_ISteamGameServerStats_SetUserStat(SteamGameServerStatsInterface*, uint64_t user, const char* name,
                                                int32_t value) {
    UserStats* const stats = StatsOf(user);
    if (!stats || !IsStat(name)) return false;
    stats->values[name] = value;
    return true;
}

bool SteamAPI_ISteamGameServerStats_GetUserAchievement(SteamGameServerStatsInterface*, uint64_t user, const char* name,
                                                       bool* achieved) {
    UserStats* const stats = StatsOf(user);
    if (!stats || !IsAchievement(name)) return false;
    if (achieved) *achieved = stats->unlocked.contains(name);
    return true;
}

bool SteamAPI_ISteamGameServerStats_SetUserAchievement(SteamGameServerStatsInterface*, uint64_t user,
                                                       const char* name) {
    return Unlock(user, name);
}

SteamCallHandle SteamAPI_ISteamGameServerStats_StoreUserStats(SteamGameServerStatsInterface* stats, uint64_t user) {
    if (!stats || !StatsOf(user)) return 0;
    const bool stored = WriteFile(user);
    const SteamCallHandle call = TheWorld().NewCall();
    // Steam's result for a store that could not be written.
    constexpr uint32_t kResultFail = 2;
    TheWorld().Post(Side::kGameServer, kSteamGameServerStatsStoredId,
                    SteamGameServerStatsResult{stored ? kSteamResultOk : kResultFail, user}, call);
    return call;
}

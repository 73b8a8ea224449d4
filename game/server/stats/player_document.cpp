// The document that sums up one player's match.

#include <algorithm>

#include "base/text/info.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/extensions.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/document.h"
#include "game/server/stats/json_writer.h"
#include "game/server/stats/match_report.h"

namespace {

struct TimedItem {
    const char* key;
    TimedPickups MatchStatistics::*record;
};

constexpr TimedItem kTimedItems[] = {{"GREEN_ARMOR", &MatchStatistics::greenArmor},
                                     {"MEGA_HEALTH", &MatchStatistics::megaHealth},
                                     {"RED_ARMOR", &MatchStatistics::redArmor},
                                     {"YELLOW_ARMOR", &MatchStatistics::yellowArmor}};

/// Ranks count from 1, and those who are tied take up only one.
struct Placing {
    int rank = 0;
    bool tied = false;
};

constexpr Placing kQuitterPlacing = {-1, true};

Placing PlacingOf(const GameClient& client, bool withinTeam) {
    Placing placing;
    int rank = 0;
    const GameClient* previous = nullptr;
    for (const int number : level.Ranked()) {
        const GameClient& other = gameClients[number];
        if (other.IsSpectator() || (withinTeam && other.currentTeam != client.currentTeam)) continue;
        if (!previous || other.Score() != previous->Score()) ++rank;
        previous = &other;
        if (&other == &client) {
            placing.rank = rank;
        } else if (other.Score() == client.Score()) {
            placing.tied = true;
        }
    }
    return placing;
}

bool HasWon(const GameClient& client, const Placing& placing) {
    if (!G_IsTeamGameType(G_GameType()))
        return client.Score() != kScoreForfeited && (placing.rank == 1 || level.forfeited);
    const Team team = client.currentTeam;
    if (!IsRedOrBlue(team) || level.teamScores[team] == kScoreForfeited) return false;
    const Team other = OpposingTeam(team);
    return level.teamScores[team] > level.teamScores[other] || G_TeamConnectedHeadcount(kIgnoreNobody, other) == 0;
}

void WriteRanking(GameJsonWriter& json, const GameClient& client, bool quit) {
    const Placing placing = quit ? kQuitterPlacing : PlacingOf(client, false);
    G_JsonInt(json, "RANK", placing.rank);
    G_JsonInt(json, "TIED_RANK", placing.tied);
    if (quit ? IsTeamGame(G_GameType()) : G_IsTeamGameType(G_GameType())) {
        const Placing inTeam = quit ? kQuitterPlacing : PlacingOf(client, true);
        G_JsonInt(json, "TEAM_RANK", inTeam.rank);
        G_JsonInt(json, "TIED_TEAM_RANK", inTeam.tied);
    }
    const bool won = HasWon(client, placing);
    G_JsonInt(json, "WIN", !quit && won);
    G_JsonInt(json, "LOSE", !quit && !won);
    G_JsonInt(json, "QUIT", quit);
    G_JsonInt(json, "SCORE", G_GameType() == kGameRace && client.Score() == kRaceNoTime ? -1 : client.Score());
}

void WriteFighting(GameJsonWriter& json, const GameClient& client) {
    G_JsonInt(json, "KILLS", client.statKills);
    G_JsonInt(json, "DEATHS", client.statDeaths);
    // The run that is still going counts as well.
    G_JsonInt(json, "MAX_STREAK", std::max(client.statBestStreak, client.statStreak));
    G_JsonBeginObject(json, "DAMAGE");
    G_JsonInt(json, "DEALT", client.statDamageGiven);
    G_JsonInt(json, "TAKEN", client.statDamageTaken);
    G_JsonEnd(json);
}

void WriteWeapons(GameJsonWriter& json, const GameClient& client) {
    G_JsonBeginObject(json, "WEAPONS");
    for (int weapon = kWeaponGauntlet; weapon < kWeaponCount; ++weapon) {
        G_JsonBeginObject(json, G_StatsWeaponName(weapon));
        G_JsonInt(json, "D", client.statWeaponDeaths[weapon]);
        G_JsonInt(json, "DG", client.statWeaponDamageGiven[weapon]);
        G_JsonInt(json, "DR", client.statWeaponDamageTaken[weapon]);
        G_JsonInt(json, "H", client.weaponHits[weapon]);
        G_JsonInt(json, "K", client.statWeaponKills[weapon]);
        G_JsonInt(json, "P", client.weaponPickups[weapon]);
        G_JsonInt(json, "S", client.weaponShots[weapon]);
        G_JsonInt(json, "T", client.weaponTime[weapon] / kMsecPerSecond);
        G_JsonEnd(json);
    }
    G_JsonEnd(json);
}

void WritePickups(GameJsonWriter& json, const GameClient& client) {
    G_JsonBeginObject(json, "PICKUPS");
    for (int powerup = kPowerupQuad; powerup < kPowerupCount; ++powerup) {
        G_JsonInt(json, G_StatsPowerupName(powerup), client.powerupPickups[powerup]);
    }
    // The holdable invulnerability replaces the powerup of the same name.
    for (int holdable = kHoldableTeleporter; holdable < kHoldableCount; ++holdable) {
        G_JsonInt(json, G_StatsHoldableName(holdable), client.holdablePickups[holdable]);
    }
    for (const auto& [key, record] : kTimedItems) G_JsonInt(json, key, (client.*record).pickups);
    G_JsonInt(json, "AMMO", client.ammoPickups);
    G_JsonInt(json, "HEALTH", client.healthPickups);
    G_JsonInt(json, "ARMOR", client.armorPickups);
    G_JsonEnd(json);
}

void WriteItemTiming(GameJsonWriter& json, const GameClient& client) {
    const auto wasTaken = [&](const TimedItem& item) { return (client.*item.record).pickups != 0; };
    if (std::ranges::none_of(kTimedItems, wasTaken)) return;
    G_JsonBeginObject(json, "ITEM_TIMING");
    for (const TimedItem& item : kTimedItems) {
        if (wasTaken(item)) G_JsonInt(json, item.key, (client.*item.record).timing / (client.*item.record).pickups);
    }
    G_JsonEnd(json);
}

void WriteMedals(GameJsonWriter& json, const GameClient& client) {
    G_JsonBeginObject(json, "MEDALS");
    G_JsonInt(json, "IMPRESSIVE", client.ps.persistant[kPersistImpressives]);
    G_JsonInt(json, "EXCELLENT", client.ps.persistant[kPersistExcellents]);
    G_JsonInt(json, "HUMILIATION", client.ps.persistant[kPersistGauntletKills]);
    for (int medal = 0; medal < kMedalCount; ++medal) {
        G_JsonInt(json, G_StatsMedalName(static_cast<Medal>(medal)), client.medalCounts[medal]);
    }
    G_JsonInt(json, "DEFENDS", client.statDefends);
    G_JsonInt(json, "ASSISTS", client.statAssists);
    G_JsonInt(json, "CAPTURES", client.statCaptures);
    G_JsonEnd(json);
}

void WriteTeamPlay(GameJsonWriter& json, const GameClient& client) {
    G_JsonInt(json, "TEAM", client.currentTeam);
    G_JsonInt(json, "TEAM_JOIN_TIME", client.statsJoinOffset / kMsecPerSecond);
    G_JsonInt(json, "RED_FLAG_PICKUPS", client.redFlagPickups);
    G_JsonInt(json, "BLUE_FLAG_PICKUPS", client.blueFlagPickups);
    G_JsonInt(json, "NEUTRAL_FLAG_PICKUPS", client.neutralFlagPickups);
    G_JsonInt(json, "HOLY_SHITS", client.holyShits);
}

}  // namespace

void G_StatsPlayerStats(const GameClient& client, bool aborted, bool quit) {
    if (client.connectionState == kClientConnecting || client.ps.pm_type == kPlayerIntermission || client.IsSpectator())
        return;
    G_CheckAccuracyAchievement(client);
    if (!G_StatsExtensionsReady()) return;

    GameJsonWriter& json = G_StatsBeginDocument();
    G_StatsWriteIdentity(client);
    G_StatsWriteMatchGuid();
    G_JsonBool(json, "ABORTED", aborted);
    G_JsonBool(json, "WARMUP", G_InWarmup());
    G_JsonString(json, "MODEL", Info_Find(G_SysFetchUserinfo(client.Number()), "model"));
    G_JsonInt(json, "PLAY_TIME", (level.levelTime - client.beganAt) / kMsecPerSecond);
    WriteRanking(json, client, quit);
    WriteFighting(json, client);
    WriteWeapons(json, client);
    WritePickups(json, client);
    WriteItemTiming(json, client);
    WriteMedals(json, client);
    if (IsTeamGame(G_GameType())) WriteTeamPlay(json, client);
    G_StatsSendEvent(&client, "PLAYER_STATS");
}

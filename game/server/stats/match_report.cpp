#include "game/server/stats/match_report.h"

#include <optional>
#include <utility>

#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/extensions.h"
#include "game/server/module/print.h"
#include "game/server/stats/document.h"
#include "game/server/stats/json_writer.h"

namespace {

constexpr int kNoLeader = -1;

void CopyScorerName(const GameEntity& scorer, std::span<char> out) {
    B_strncpyz(out, PlainName(Info_Find(G_SysFetchUserinfo(scorer.Number()), "name")).text);
}

const char* OrNone(const char* name) { return name[0] != '\0' ? name : "none"; }

/// Nothing while the lead is shared.
std::optional<int> Leader() {
    if (G_IsTeamGameType(G_GameType())) {
        if (level.teamScores[kTeamRed] == level.teamScores[kTeamBlue]) return std::nullopt;
        return level.teamScores[kTeamRed] > level.teamScores[kTeamBlue] ? kRankRedLeads : kRankBlueLeads;
    }
    const std::span<const int> players = level.RankedPlayers();
    if (players.empty()) return std::nullopt;
    if (players.size() > 1 && gameClients[players[0]].Score() == gameClients[players[1]].Score()) return std::nullopt;
    return players[0];
}

}  // namespace

void G_StatsMatchReport(bool aborted, bool restarted, const char* exitMessage) {
    if (!G_StatsExtensionsReady()) return;
    GameJsonWriter& json = G_StatsBeginDocument();
    G_StatsWriteGameInfo();
    G_JsonBool(json, "ABORTED", aborted);
    G_JsonInt(json, "RESTARTED", restarted);
    G_JsonString(json, "EXIT_MSG", B_TextOrEmpty(exitMessage));
    G_JsonInt(json, "GAME_LENGTH", G_StatsMatchSeconds());
    G_JsonInt(json, "LAST_LEAD_CHANGE_TIME", level.lastLeadChangeTime);
    G_JsonString(json, "FIRST_SCORER", OrNone(level.firstScorerName));
    G_JsonString(json, "LAST_SCORER", OrNone(level.lastScorerName));
    G_JsonString(json, "LAST_TEAMSCORER", OrNone(level.lastTeamScorerName));
    G_JsonInt(json, "TSCORE0", level.teamScores[kTeamRed]);
    G_JsonInt(json, "TSCORE1", level.teamScores[kTeamBlue]);

    const char* text = G_StatsFinishDocument();
    if (!text) return G_ConsolePrintf("^3Stats: the match report did not fit and was not sent\n");
    G_StatsReportSend(text);
}

void G_AccumulateWeaponTime(GameEntity& player) {
    GameClient& client = *player.client;
    const playerState& ps = client.ps;
    if (ps.pm_type == kPlayerIntermission) return;
    const int msec = level.levelTime - std::exchange(client.weaponTimeMark, level.levelTime);
    client.statsTimeTotal += msec;
    if (!client.IsSpectator() && ps.pm_type != kPlayerDead && B_InRange(ps.weapon, kWeaponSlots))
        client.weaponTime[ps.weapon] += msec;
}

void G_TrackLeadChange() {
    if (!level.leadTracked) {
        level.leadTracked = true;
        level.currentLeader = kNoLeader;
        level.lastLeadChangeTime = level.levelTime;
    } else if (const std::optional<int> leader = Leader(); leader && *leader != level.currentLeader) {
        level.currentLeader = *leader;
        level.lastLeadChangeTime = B_WrappingSub(level.levelTime, level.startTime);
    }
}

void G_RecordScorer(const GameEntity& scorer) {
    if (!scorer.client) return;
    CopyScorerName(scorer, level.lastScorerName);
    if (level.firstScorerName[0] == '\0') B_strncpyz(level.firstScorerName, level.lastScorerName);
}

void G_RecordTeamScorer(const GameEntity& scorer) {
    if (scorer.client) CopyScorerName(scorer, level.lastTeamScorerName);
}

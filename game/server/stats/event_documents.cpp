#include "game/server/stats/event_documents.h"

#include <algorithm>

#include "game/server/level/level.h"
#include "game/server/modes/teams.h"
#include "game/server/module/extensions.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/document.h"
#include "game/server/stats/json_writer.h"

namespace {

/// An event at a moment of the match. The client that it happened to may be null.
GameJsonWriter& BeginEvent(const GameClient* client) {
    GameJsonWriter& json = G_StatsBeginDocument();
    G_StatsWriteMatchHeader();
    if (client) G_StatsWriteIdentity(*client);
    return json;
}

bool IsReportable(const GameEntity& player) { return player.client && G_StatsExtensionsReady(); }

void SendBareEvent(const GameEntity& player, const char* typeName) {
    if (!IsReportable(player)) return;
    BeginEvent(player.client);
    G_StatsSendEvent(player.client, typeName);
}

}  // namespace

void G_StatsPlayerConnect(const GameEntity& player) { SendBareEvent(player, "PLAYER_CONNECT"); }

void G_StatsPlayerDisconnect(const GameEntity& player) { SendBareEvent(player, "PLAYER_DISCONNECT"); }

void G_StatsSwitchTeam(const GameEntity& player, Team oldTeam, Team newTeam) {
    if (!IsReportable(player)) return;
    GameJsonWriter& json = BeginEvent(nullptr);
    G_JsonBeginObject(json, "KILLER");
    G_StatsWriteIdentity(*player.client);
    G_JsonString(json, "OLD_TEAM", G_TeamLabel(oldTeam));
    G_JsonString(json, "TEAM", G_TeamLabel(newTeam));
    G_JsonEnd(json);
    G_StatsSendEvent(player.client, "PLAYER_SWITCHTEAM");
}

void G_StatsMatchStarted() {
    if (!G_StatsExtensionsReady()) return;
    GameJsonWriter& json = G_StatsBeginDocument();
    G_StatsWriteGameInfo();
    if (std::ranges::none_of(G_ClientSlots(), slot_tests::Present)) {
        G_JsonNull(json, "PLAYERS");
    } else {
        G_JsonBeginArray(json, "PLAYERS");
        for (const GameClient& client : G_PresentClients()) {
            G_JsonBeginObject(json);
            G_StatsWriteIdentity(client);
            G_JsonInt(json, "TEAM", client.currentTeam);
            G_JsonEnd(json);
        }
        G_JsonEnd(json);
    }
    G_StatsSendEvent(nullptr, "MATCH_STARTED");
}

void G_StatsFlagStatus(const GameEntity* player, Team flagTeam, FlagState state) {
    if (!G_StatsExtensionsReady() || state > kFlagTakenByBlue) return;
    const GameClient* client = player ? player->client : nullptr;
    GameJsonWriter& json = BeginEvent(client);
    G_JsonString(json, "FLAG_TEAM", G_TeamLabel(flagTeam));
    G_JsonString(json, "STATUS",
                 state == kFlagAtBase    ? "FLAG_ATBASE"
                 : state == kFlagDropped ? "FLAG_DROPPED"
                                         : "FLAG_TAKEN");
    G_StatsSendEvent(client, "FLAG_STATUS");
}

void G_StatsPlayerMedal(const GameEntity& player, const char* medalName, int total) {
    if (player.client) G_CheckAllRounderAchievements(*player.client);
    if (!IsReportable(player)) return;
    GameJsonWriter& json = BeginEvent(player.client);
    G_JsonString(json, "MEDAL", medalName);
    G_JsonInt(json, "TOTAL", total);
    G_StatsSendEvent(player.client, "PLAYER_MEDAL");
}

void G_StatsRaceComplete(const GameEntity& player, int raceTime, bool weaponsUsed) {
    if (!IsReportable(player)) return;
    GameJsonWriter& json = BeginEvent(player.client);
    G_JsonBool(json, "WEAPONS_USED", weaponsUsed);
    G_JsonInt(json, "RACE_TIME", raceTime);
    G_StatsSendEvent(player.client, "PLAYER_RACECOMPLETE");
}

void G_StatsRoundOver(int round, Team winner) {
    if (!G_StatsExtensionsReady()) return;
    GameJsonWriter& json = BeginEvent(nullptr);
    G_JsonInt(json, "ROUND", round);
    G_JsonString(json, "TEAM_WON", winner == kTeamFree ? "DRAW" : G_TeamLabel(winner));
    G_StatsSendEvent(nullptr, "ROUND_OVER");
}

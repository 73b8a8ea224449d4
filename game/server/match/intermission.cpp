/*
 * Freezes a finished match on its scores, runs the vote on the next map and then leaves the level.
 * G_BeginIntermission stamps `level.intermissionStartedAt`, moves the players to the shared view,
 * opens the vote and sends the scores. G_CheckIntermissionExit measures from that stamp, closes
 * the vote and, after a pause, calls G_FinishLevel. That queues a console command for the next map
 * and clears the match state, in this order, because the command runs later and the old level
 * lives on until then.
 */
#include "game/server/match/intermission.h"

#include "abi/game/configstrings.h"
#include "base/math/angles.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/ai/bot_ai.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/following.h"
#include "game/server/clients/spawn_points.h"
#include "game/server/clients/team_change.h"
#include "game/server/commands/scoreboard.h"
#include "game/server/entities/search.h"
#include "game/server/level/level.h"
#include "game/server/level/session.h"
#include "game/server/match/auto_record.h"
#include "game/server/match/map_vote.h"
#include "game/server/match/ranks.h"
#include "game/server/match/warmup.h"
#include "game/server/module/engine_calls.h"
#include "game/server/settings/cvars.h"

namespace {

/// Without a map vote.
constexpr int kIntermissionMsec = 10000;
/// The closed vote stays on screen this long.
constexpr int kLingerMsec = 3000;
/// A little longer than a voter has to wait between votes.
constexpr int kVoteMenuPauseMsec = 2250;

// Goes by the sorted ranks, so G_CalculateRanks must have run on the final scores. The first
// player in the list gets the win, later ones a loss; spectators are outside RankedPlayers and
// keep their record.
void RecordDuelResult() {
    bool winnerFound = false;
    for (int number : level.RankedPlayers()) {
        GameClient& client = gameClients[number];
        int& record = winnerFound ? client.losses : client.wins;
        record = B_WrappingAdd(record, 1);
        winnerFound = true;
        ClientUserinfoChanged(number);
    }
}

// An empty factory means the choice keeps the current rules. While map "a" runs with factory "x",
// the choices "A" alone and "A" with "X" both match, but "a" with "y" does not.
bool IsRunningMatch(const MapVoteSlot& choice) {
    if (B_SameTextNoCase(choice.map, "default")) return true;
    const bool sameRules = choice.factory[0] == '\0' || B_SameTextNoCase(choice.factory, g_factory.text);
    return sameRules && B_SameTextNoCase(choice.map, mapname.text);
}

// Without a winner, `nextmap` stays as the server has set it and is simply run. A winning map "a"
// with factory "x" turns it into "map a x"; without a factory the separator is left out as well.
void QueueNextMap() {
    const MapVoteSlot* winner = G_MapVoteEnabled() ? G_MapVoteWinner() : nullptr;
    if (winner && !B_SameTextNoCase(winner->map, "default")) {
        const char* separator = winner->factory[0] != '\0' ? " " : "";
        G_SysCvarAssign("nextmap", B_FormatTemp("map %s%s%s", winner->map, separator, winner->factory));
    }
    if (winner && IsRunningMatch(*winner)) {
        G_SysAppendCommandText("map_restart 0\n");
        // G_CalculateRanks returns at once while this is set, so nothing is ranked again between
        // here and the restart.
        level.restarted = true;
    } else {
        G_SysAppendCommandText("vstr nextmap\n");
    }
}

/// Leaves nothing that would end the next match, or bring a client into it early, while the command waits.
void ClearMatch() {
    G_ClearVote();
    level.intermissionStartedAt = 0;
    level.teamScores[kTeamRed] = level.teamScores[kTeamBlue] = 0;
    for (auto& counters : level.teamCounters) {
        for (int& counter : counters) counter = 0;
    }
    for (GameClient& client : G_ConnectedClients()) client.ps.persistant[kPersistScore] = 0;
    // Saved after the scores are zeroed, but before the next loop takes the clients out of their
    // connected state.
    G_SaveSessionData();
    for (GameClient& client : G_ConnectedClients()) client.connectionState = kClientConnecting;
    level.leaving = true;
}

}  // namespace

void G_FindIntermissionPoint() {
    if (level.intermissionViewFound) return;
    // Set before the search, so a level with neither a camera nor a spawn place is not searched
    // again; the origin and angles then stay as they were.
    level.intermissionViewFound = true;

    if (const GameEntity* camera = level.intermissionEntity) {
        const GameEntity* subject = camera->target ? G_PickTarget(camera->target) : nullptr;
        level.intermissionOrigin = camera->state.origin;
        // A camera with a target looks along the line to it: from (0, 0, 100) to a subject at (50,
        // 0, 100) the direction is (50, 0, 0). Without one, its own angles count.
        level.intermissionAngles =
            subject ? B_VecToAngles(subject->state.origin - camera->state.origin) : camera->state.angles;
    } else if (const std::optional<SpawnPlace> place = G_SpawnAtDefault()) {
        level.intermissionOrigin = place->origin;
        level.intermissionAngles = place->angles;
    }
}

// Reads the stored view and does not look for it, so G_FindIntermissionPoint must have run before.
void G_MoveClientToIntermission(GameEntity& player) {
    if (player.client->specMode == kSpectateFollow) G_StopFollowing(player);

    playerState& view = player.client->ps;
    view.origin = player.state.origin = level.intermissionOrigin;
    view.viewangles = level.intermissionAngles;
    view.pm_type = kPlayerIntermission;
    view.eFlags = 0;
    for (int32_t& endTime : view.powerups) endTime = 0;

    entityState& body = player.state;
    body.eType = ET_GENERAL;
    // The body stays in the world as an entity without model, sound or event, and with its
    // contents at 0 it is not solid to anything.
    body.eFlags = body.modelindex = body.loopSound = body.event = 0;
    player.contents = 0;
}

void G_SendIntermissionScores() {
    for (GameClient& client : G_ConnectedClients()) G_SendScoreboard(client.Entity());
    G_UpdateScoreboardLeaders();
}

void G_BeginIntermission() {
    // A second call must do nothing, or a duel would be recorded twice and the vote would start
    // over.
    if (G_InIntermission()) return;
    G_SysStoreConfigstring(kConfigIntermission, "1");
    if (G_GameType() == kGameDuel) RecordDuelResult();
    level.intermissionStartedAt = G_LevelTimePlus(0);
    for (GameEntity& player : G_ClientEntities()) G_MoveClientToIntermission(player);
    // Has to precede G_StartMapVote: it blanks the vote time and the start stamp, which the new
    // vote then fills in.
    G_ClearVote();
    G_StartMapVote();
    G_SendIntermissionScores();
}

void G_CheckIntermissionExit() {
    G_UpdateAutoRecord();
    G_PublishReadyMask([](const GameClient& client) { return client.exitReady && !client.IsBot(); });

    const int elapsed = level.levelTime - level.intermissionStartedAt;
    const int length = G_MapVoteEnabled() ? kMapVoteDuration : kIntermissionMsec;
    // Without a map vote, the closed mark comes once more than 10000 ms have passed and the level
    // ends at 13000. The flag sets the mark at once, but does not shorten the stay.
    if (!level.mapVoteClosed && ((g_voteFlags.integer & kNoEndOfMatchVote) || elapsed > length)) {
        level.mapVoteClosed = true;
        G_SysStoreConfigstring(kConfigMapVoteClosed, "1");
    }
    if (elapsed >= length + kLingerMsec) G_FinishLevel();
}

void G_ReopenMapVoteMenus() {
    for (const GameClient& client : G_ConnectedClients()) {
        // Added in 64 bits, so that a late vote time cannot overflow.
        const int64_t pauseEnd = int64_t{client.mapVoteTime} + kVoteMenuPauseMsec;
        // True only in the frame that crosses the end of the pause, so the command goes out once
        // per vote. After a vote at 5000 the pause ends at 7250: a frame going from 7250 to 7275
        // sends it, the next one does not.
        if (level.previousTime <= pauseEnd && level.levelTime > pauseEnd) {
            G_SysCommandToClient(client.Number(), "enable_vote_ui");
        }
    }
}

void G_FinishLevel() {
    if (g_training.integer) return G_SysAppendCommandText("killserver\n");
    if (G_SysCvarIntValue("sv_quitOnExitLevel")) return G_SysAppendCommandText("quit\n");

    BotAIBreedAfterMatch();
    G_SysStoreConfigstring(kConfigIntermission, "0");
    // The loser of a duel gives up the place. The count makes sure that rank 1 is a player in the
    // world, and the move has to come before ClearMatch wipes the scores and saves the session.
    if (G_GameType() == kGameDuel && level.playingCount == kDuelPlayerCount) {
        G_SetTeamCommand(gameEntities[level.rankedClients[1]], "s");
    }
    QueueNextMap();
    ClearMatch();
}

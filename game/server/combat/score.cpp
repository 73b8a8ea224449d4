/*
 * Applies each change of score: it checks that the player may score, updates the personal and, in
 * Team Deathmatch, the team total, shows the number to that player alone and ranks everybody anew.
 */
#include "game/server/combat/rewards.h"
#include "game/server/entities/events.h"
#include "game/server/level/amounts.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/teams.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/match_report.h"

namespace {

void G_ScorePlum(const GameEntity& player, Vec3 origin, int score) {
    GameEntity& plum = G_SpawnEventEntity(origin, EV_SCOREPLUM);
    G_SendOnlyTo(plum, player);
    plum.state.clientNum = player.Number();
    plum.state.time = score;
}

bool CanScore(const GameEntity& player) {
    if (!player.client || level.quietTeamMove || G_InWarmup() || G_MatchEnded()) return false;
    // With bot_gauntletOnly set, only bots score.
    return G_GameType() != kGameRace && (!bot_gauntletOnly.integer || player.IsBot());
}

}  // namespace

void G_AddScore(GameEntity& player, Vec3 origin, int score) {
    if (!CanScore(player)) return;
    GameClient& client = *player.client;
    int32_t& total = client.ps.persistant[kPersistScore];
    G_RecordScorer(player);

    const bool isRedRover = G_GameType() == kGameRedRover;
    if (isRedRover) G_Raise(client.roundScore, score);
    // Red Rover may stop the total at zero. With 3 points and a change of -5, the player sees -3
    // and ends at 0, though roundScore has taken the full -5. At zero already, no number is shown.
    if (isRedRover && !g_rrAllowNegativeScores.integer && int64_t{total} + score < 0) {
        if (total > 0) G_ScorePlum(player, origin, -total);
        total = 0;
    } else {
        G_ScorePlum(player, origin, score);
        G_Raise(total, score);
        if (G_GameType() == kGameTeamDeathmatch) G_AddToTeamScore(client.currentTeam, score);
    }
    G_CalculateRanks();
}

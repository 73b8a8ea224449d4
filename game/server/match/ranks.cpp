/*
 * Counts and sorts the clients, gives each a rank and publishes the leading scores. CountClients
 * lists those present in `level.rankedClients`; the sort then brings the playing ones to the
 * front, so that `playingCount` marks where they end. Ranking and publishing rely on that order
 * and must come after it. Ranks go into the clients' persistant values, scores and names into
 * configstrings.
 */
#include "game/server/match/ranks.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/sort.h"
#include "game/server/level/level.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/intermission.h"
#include "game/server/match/warmup.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/stats/match_report.h"

namespace {

/// Negative when `a` is the smaller.
template <typename Value>
int Ascending(Value a, Value b) {
    // Gives -1, 0 or 1 and, unlike a subtraction, cannot overflow. It works for bools too: false
    // comes before true.
    return (a > b) - (a < b);
}

void CountPlayer(const GameClient& client) {
    ++level.playingCount;
    // Takes the first two players it is given, so the clients have to come in order of their
    // numbers. Further players change neither field.
    if (level.firstPlayer < 0) {
        level.firstPlayer = client.Number();
    } else if (level.secondPlayer < 0) {
        level.secondPlayer = client.Number();
    }
    if (client.IsBot()) return;
    ++level.humanCount;
    ++level.teamHumanCount[client.currentTeam];
}

// The counts narrow step by step: of 10 clients present, with 3 spectators and 1 player still
// connecting, 10 are connected, 7 are not spectators and 6 are playing.
void CountClients() {
    level.firstPlayer = level.secondPlayer = -1;
    level.connectedCount = level.nonSpectatorCount = level.playingCount = level.humanCount = 0;
    std::ranges::fill(level.teamHumanCount, 0);
    for (const GameClient& client : G_PresentClients()) {
        level.rankedClients[level.connectedCount++] = client.Number();
        if (client.IsSpectator()) continue;
        ++level.nonSpectatorCount;
        if (client.IsConnected()) CountPlayer(client);
    }
}

// Equal scores share the better place and carry the tied mark. Scores of 20, 15, 15 and 10 give
// the ranks 0, 1 tied, 1 tied and 3. Only neighbours are compared, so the list must be sorted.
void RankIndividuals() {
    GameClient* previous = nullptr;
    for (int place = 0; place < level.playingCount; ++place) {
        GameClient& client = gameClients[level.rankedClients[place]];
        const bool tied = previous && previous->Score() == client.Score();
        // A tie shows only when the next player is reached, so the one before is marked
        // afterwards, and the rank is then copied with its mark.
        if (tied) previous->ps.persistant[kPersistRank] |= kRankTied;
        client.ps.persistant[kPersistRank] = tied ? previous->ps.persistant[kPersistRank] : place;
        previous = &client;
    }
}

void RankTeams() {
    const int red = level.teamScores[kTeamRed];
    const int blue = level.teamScores[kTeamBlue];
    const TeamRank rank = red == blue ? kRankTeamsTied : red > blue ? kRankRedLeads : kRankBlueLeads;
    // In a team game the rank tells which team leads, so everyone present gets the same value,
    // spectators included.
    for (GameClient& client : G_PresentClients()) client.ps.persistant[kPersistRank] = rank;
}

/// The client number may be -1.
void PublishPlayer(int clientNum, int scoreIndex, int nameIndex) {
    G_StoreConfigInt(scoreIndex, clientNum < 0 ? kScoreNobody : gameClients[clientNum].Score());
    G_SysStoreConfigstring(nameIndex, clientNum < 0 ? "" : gameClients[clientNum].playerName);
}

void PublishLeadingPlayers() {
    // Beyond the playing clients the list holds spectators or old entries, so such a place counts
    // as empty.
    const auto playerAt = [](int place) { return place < level.playingCount ? level.rankedClients[place] : -1; };
    PublishPlayer(playerAt(0), kConfigFirstScore, kConfigFirstName);
    PublishPlayer(playerAt(1), kConfigSecondScore, kConfigSecondName);
}

void PublishTeamScores() {
    G_StoreConfigInt(kConfigFirstScore, level.teamScores[kTeamRed]);
    G_StoreConfigInt(kConfigSecondScore, level.teamScores[kTeamBlue]);
    G_SysStoreConfigstring(kConfigFirstName, "TEAM_RED");
    G_SysStoreConfigstring(kConfigSecondName, "TEAM_BLUE");
}

// Goes by client number and not by rank, so the two keep their sides when the lead changes.
void PublishDuellists() {
    PublishPlayer(level.firstPlayer, kConfigFirstDuelScore, kConfigFirstDuelName);
    PublishPlayer(level.secondPlayer, kConfigSecondDuelScore, kConfigSecondDuelName);
    G_StoreConfigInt(kConfigFirstDuelClient, level.firstPlayer);
    G_StoreConfigInt(kConfigSecondDuelClient, level.secondPlayer);
}

}  // namespace

// Negative puts `a` first. Clients with a negative specMode go last, then those still connecting,
// then spectators, who are ordered by the time they joined the queue. Among players a score of 20
// against 15 compares as 1 and is negated, so the 20 leads; in a Race the sign stays and the lower
// score leads.
int G_SortRanksCompare(int a, int b) {
    const GameClient& first = gameClients[a];
    const GameClient& second = gameClients[b];
    if (int order = Ascending(first.specMode < 0, second.specMode < 0)) return order;
    if (int order = Ascending(!first.IsConnected(), !second.IsConnected())) return order;
    if (int order = Ascending(first.IsSpectator(), second.IsSpectator())) return order;
    if (first.IsSpectator()) return Ascending(first.queueJoinTime, second.queueJoinTime);
    if (int order = Ascending(first.Score(), second.Score())) return G_GameType() == kGameRace ? order : -order;
    // The swapped arguments put the higher round score first. In other types equal scores stay
    // equal.
    return G_GameType() == kGameRedRover ? Ascending(second.roundScore, first.roundScore) : 0;
}

void G_CalculateRanks() {
    if (level.restarted) return;
    CountClients();
    BG_QuickSort(std::span(level.rankedClients, level.connectedCount), G_SortRanksCompare);
    if (G_TooFewPlayers()) G_AbortMatch();

    if (G_IsTeamGameType(G_GameType())) {
        RankTeams();
        PublishTeamScores();
    } else {
        RankIndividuals();
        PublishLeadingPlayers();
    }
    // Once the match has ended, the names and scores of the duel stay published even if one of the
    // players leaves.
    if (G_GameType() == kGameDuel && !G_MatchEnded()) PublishDuellists();
    G_TrackLeadChange();
    // The scores were sent when the intermission began, so a later change needs sending again.
    if (G_InIntermission()) G_SendIntermissionScores();
}

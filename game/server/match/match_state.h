#pragma once

#include <span>

#include "abi/game/game_type.h"
#include "abi/game/limits.h"
#include "base/math/vec3.h"

/// The values of `warmupStamp` besides the time at which the count-down ends.
constexpr int kWarmupWaiting = -1;
constexpr int kWarmupOver = 0;

/// A Duel is played by this many; a game without teams needs as many to be a match.
constexpr int kDuelPlayerCount = 2;

/// The part of the LevelState that says how far the match has come.
struct MatchProgress {
    int warmupStamp;
    int warmupSettingCount;  ///< The modification count of g_warmup that the count-down goes by.
    int readyCount;
    int readyHumanCount;
    int readyDeadline;  ///< Duel: when the player who is not ready must be, or 0.
    bool autoShuffleArmed;
    int autoShuffleStart;

    int timeoutStart;   ///< 0 while the game runs.
    int timeoutEnd;     ///< 0 for a pause without an end.
    int timeoutCaller;  ///< A client number, or -1.
    bool timeoutFromConsole;
    int teamTimeoutsUsed[kTeamCount];

    int overtimeExtension;  ///< Added to the time limit, in ms.
    int respawnDelay;       ///< In sudden death, in ms.
    int announcedRespawnDelay;

    bool forfeited;
    int intermissionPending;    ///< When the end was decided, or 0.
    int intermissionStartedAt;  ///< Or 0.
    bool intermissionViewFound;
    Vec3 intermissionOrigin;
    Vec3 intermissionAngles;

    bool autoRecording;
    bool autoScreenshotTaken;
};

/// The part of the LevelState that says who plays and who leads. G_CalculateRanks keeps the counts.
struct Standings {
    int teamScores[kTeamCount];
    bool teamLocked[kTeamCount];
    bool quietTeamMove;  ///< The game itself is moving players: no obituaries, statistics or scores.

    int connectedCount;     ///< Those who are still connecting included.
    int nonSpectatorCount;  ///< Of those.
    int playingCount;       ///< Of those, the ones in the world.
    int humanCount;         ///< Of those.
    int teamHumanCount[kTeamCount];
    int rankedClients[kMaxClients];  ///< Client numbers in scoreboard order.
    int firstPlayer;                 ///< The two lowest-numbered playing clients, or -1.
    int secondPlayer;

    std::span<const int> Ranked() const { return {rankedClients, static_cast<size_t>(connectedCount)}; }
    std::span<const int> RankedPlayers() const { return {rankedClients, static_cast<size_t>(playingCount)}; }
};

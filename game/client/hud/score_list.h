#pragma once

#include <array>

#include "abi/game/limits.h"
#include "abi/game/player_state.h"
#include "base/fixed_vector.h"
#include "game/shared/team_counters.h"

struct WeaponScore {
    int hits, shots;
    int accuracy;  ///< In percent.
    int damage;
    int kills;
};

/// One player's line on the scoreboard. What a command does not send is 0.
struct ScoreRow {
    int client;  ///< Always in range.
    int score;
    int ping;  ///< -1 while connecting.
    int minutes;
    int team;  ///< Always a Team.
    std::array<WeaponScore, kWeaponSlots> weapons;
};

/// The scoreboard as the server last sent it.
struct ScoreList {
    FixedVector<ScoreRow, kMaxClients> rows;
    int selectedRow;
    int redScore, blueScore;
    std::array<std::array<int, kTeamCounterCount>, 2> teamStats;  ///< Red's and blue's, by TeamCounter.
};

/// What the list boxes of the scoreboard menus ask for.
enum ScoreFeeder {
    kFeederRedTeam = 5,
    kFeederBlueTeam = 6,
    kFeederAllScores = 11,
    kFeederRedStats = 17,
    kFeederBlueStats = 18,
};

#pragma once

#include <array>

#include "abi/game/limits.h"
#include "abi/game/player_state.h"
#include "base/fixed_vector.h"
#include "game/shared/match_flags.h"
#include "game/shared/team_counters.h"

struct WeaponScore {
    int hits, shots;
    int accuracy;  ///< In percent.
    int damage;
    int kills;
};

/// The four items whose pickups a scoreboard counts, and in Duel times.
enum MajorItem { kMajorRedArmor, kMajorYellowArmor, kMajorGreenArmor, kMajorMegaHealth, kMajorItemCount };

/// One player's line on the scoreboard. What a command does not send is 0.
struct ScoreRow {
    int client;  ///< Always in range.
    int score;   ///< kScoreNobody, kScoreForfeited, or in Race the best time in ms.
    int ping;    ///< -1 while connecting.
    int minutes;
    int powerups;  ///< Powerup bits, sent only by the plain board.
    int accuracy;  ///< In percent.
    int impressives, excellents, gauntletFrags, defends, assists, captures;
    int perfect;  ///< 1 when the player was first and never died.
    int team;     ///< Always a Team.
    int alive;
    int kills, deaths;
    int bestWeapon;  ///< 0..kWeaponCount - 1
    int bestWeaponAccuracy;
    int damageDealt, damageTaken;
    int suicides, teamKills, teamKilled;
    std::array<int, kMajorItemCount> majorPickups;   ///< By MajorItem.
    std::array<float, kMajorItemCount> majorTiming;  ///< Seconds between pickups, Duel only.
    int quads, battleSuits, regenerations, hastes, invisibilities;
    std::array<WeaponScore, kWeaponSlots> weapons;  ///< By Weapon.
};

/// What a team has picked up and held, by TeamCounter.
using TeamStats = std::array<int, kTeamCounterCount>;

/// The scoreboard as the server last sent it.
struct ScoreList {
    FixedVector<ScoreRow, kMaxClients> rows;
    int selectedRow;
    int redScore, blueScore;
    std::array<TeamStats, 2> teamStats;  ///< Red's and blue's.
};

/// The two players of a Duel, as the last board gave them. Kept when one leaves at the end.
struct DuelPair {
    std::array<ScoreRow, 2> records;  ///< A record's client is -1 while it is empty.
    bool reset;                       ///< The next board starts afresh.
};

/// The local player's accuracy in percent, by Weapon.
using AccuracyList = std::array<int, kWeaponSlots>;

constexpr int kAttackDefendStatCount = 20;
/// What the Attack and Defend board sends ahead of its scores. Kept, but shown nowhere.
using AttackDefendStats = std::array<int, kAttackDefendStatCount>;

/// What the list boxes of the scoreboard menus ask for.
enum ScoreFeeder {
    kFeederRedTeam = 5,
    kFeederBlueTeam = 6,
    kFeederAllScores = 11,
    kFeederRedStats = 17,
    kFeederBlueStats = 18,
};

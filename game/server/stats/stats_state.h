#pragma once

#include "abi/common/limits.h"
#include "abi/game/game_type.h"
#include "abi/game/player_state.h"
#include "abi/game/powerups.h"
#include "game/server/clients/player_name.h"
#include "game/shared/team_counters.h"

/// How a player has taken one kind of timed item.
struct TimedPickups {
    int untimed;  ///< Of items that had never been taken before.
    int pickups;  ///< All of them.
    int timing;   ///< The sum of the ms for which the other items had been lying there.
};

/// The part of a GameClient that the statistics documents report. Joining a team clears it.
struct MatchStatistics {
    int statsTag;  ///< Tells this stretch of play from the player's others.
    int statsJoinTime;
    int statsJoinOffset;  ///< From the start of the level, in ms.

    int statKills;
    int statDeaths;
    int statSuicides;
    int statTeamKills;
    int statTeamKilled;
    int statStreak;  ///< Kills since the last death.
    int statBestStreak;
    int statDamageGiven;
    int statDamageTaken;
    int statLastHealth;  ///< Just before the latest counted hit.
    int statLastArmor;
    int quadKillTotal;
    int airShotgunKills;

    // By Weapon.
    int statWeaponKills[kWeaponSlots];
    int statWeaponDeaths[kWeaponSlots];
    int weaponShots[kWeaponSlots];
    int weaponHits[kWeaponSlots];
    int statWeaponDamageGiven[kWeaponSlots];
    int statWeaponDamageTaken[kWeaponSlots];
    int weaponPickups[kWeaponSlots];
    int weaponTime[kWeaponSlots];  ///< In ms.
    int weaponTimeMark;            ///< Up to when the time has been booked.
    int statsTimeTotal;

    int statCaptures;
    int statAssists;
    int statDefends;
    int holyShits;  ///< Carriers killed just short of their goal.
    int redFlagPickups;
    int blueFlagPickups;
    int neutralFlagPickups;
    int domHoldSeconds;

    TimedPickups megaHealth;
    TimedPickups redArmor;
    TimedPickups yellowArmor;
    TimedPickups greenArmor;
    int healthPickups;
    int armorPickups;  ///< Shards.
    int ammoPickups;
    int medkitPickups;
    int quadPickups;  ///< This and the next four leave out dropped powerups.
    int battleSuitPickups;
    int hastePickups;
    int invisPickups;
    int regenPickups;
    int deniedCount;
    int powerupPickups[kPowerupCount];    ///< By Powerup.
    int holdablePickups[kHoldableCount];  ///< By Holdable.
};

/// The part of the LevelState that the match report and the scoreboards read.
struct LevelStatistics {
    int teamCounters[kTeamCount][kTeamCounterCount];
    char firstFragName[kMaxPlayerName];  ///< Empty until the first kill.
    char firstScorerName[kMaxPlayerName];
    char lastScorerName[kMaxPlayerName];
    char lastTeamScorerName[kMaxPlayerName];
    bool leadTracked;  ///< Since the first ranking of the level; until then nobody leads.
    /// From the level start, 0 for a lead taken at the start; before anyone leads, the level time of the first ranking.
    int lastLeadChangeTime;
    int currentLeader;  ///< A client number, a TeamRank in team games, or -1.
    bool matchReportSent;
    int firstDuellist;  ///< The lower client number of the last pair that played.
    /// The duellists' parts of the scoreboard, kept for the intermission in case one of them leaves.
    char duelBlocks[2][kMaxStringChars];
};

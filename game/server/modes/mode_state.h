#pragma once

#include "abi/game/game_type.h"
#include "game/server/entities/actions.h"

enum TeamPhase { kTeamPhaseBegin, kTeamPhaseSpawned };

/// The part of a GameClient that the team and round modes keep across deaths.
struct ClientTeamPlay {
    TeamPhase teamPhase;
    int captureCount;
    int baseDefenceCount;
    int carrierDefenceCount;
    int flagRecoveryCount;
    int carrierFragCount;
    int assistCount;
    int carrierHurtAt;  ///< When this player last hurt an enemy carrier.
    int flagReturnedAt;
    int flagTakenAt;
    int carrierFraggedAt;

    int roundScore;    ///< Red Rover: the points of this round.
    int damagePoints;  ///< Damage dealt that has not made a point yet.
    int roundStartShots;
    int roundStartHits;
    int roundStartDamageTaken;
};

/// The part of a GameClient that the modes change, and that a spawn clears.
struct ClientModeLife {
    int flagRelayCount;  ///< How often the flag carried has changed hands since it left its base.
    bool roundDamaged;   ///< Attack and Defend: hurt in this turn.
    int frozenSince;
    int thawRemaining;  ///< In ms.
    int thawerEntity;
    bool beingThawed;
};

constexpr int kMaxRacePoints = 64;

/// The part of a GameClient that holds a run in Race, where it outlasts a death.
struct RaceRun {
    bool raceActive;
    bool raceKnocked;  ///< Something pushed the player during the run.
    int raceStartTime;
    int raceLastTime;    ///< How long the last finished run took.
    int raceCheckpoint;  ///< How many have been passed.
    int raceSplits[kMaxRacePoints];
    int raceBestSplits[kMaxRacePoints];
    GameEntity* raceNextPoint;
    GameEntity* raceFollowingPoint;
};

enum RoundState { kRoundIdle, kRoundCountdown, kRoundTeamPreparation, kRoundInProgress, kRoundOver, kRoundMatchOver };

constexpr int kTurnHistoryLength = 20;

/// The part of the LevelState that the round-based modes run on.
struct RoundLevelState {
    RoundState roundState;
    RoundState nextRoundState;
    int nextRoundStateTime;  ///< 0 while no change is pending.
    int roundStateTime;      ///< When the current state was entered.
    int roundNumber;
    int aliveCountTime;   ///< When the clients were last told how many are alive.
    bool roundResetting;  ///< The count-down is respawning everybody.
    int lastRoundWinner;  ///< A Team; kTeamFree after a draw.

    int adTurn;                             ///< 0 while red attacks, 1 while blue does.
    int adTurnHistory[kTurnHistoryLength];  ///< A ring of the attackers' points by turn; -1 is empty.
    int adTurnCount;
    int adTurnStartScore[2];  ///< By `adTurn`: that team's score after its last attack.
    bool adTouchBonusGiven;
    bool adFlagCaptured;

    int rrPatientZero;        ///< The client drawn as the first infected, or -1.
    int rrLastSurvivor;       ///< Or -1.
    int rrSurvivorBonusTime;  ///< 0 while not armed.
    int rrLastInfectionTime;  ///< -1 while the spread is not running.
};

constexpr int kMaxDomPoints = 5;

/// The part of the LevelState that the objective modes run on.
struct ObjectiveLevelState {
    GameEntity* domPoints[kMaxDomPoints];
    int domPointCount;
    int domThinkCount;              ///< The points that have scored in this interval.
    int domTickPoints[kTeamCount];  ///< What they have earned.
    GameEntity* neutralObelisk;     ///< Harvester's source of skulls, or null.
    int teamInfoTime;               ///< When the team overlay is next sent, if above 0.
};

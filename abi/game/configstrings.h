#pragma once

#include "abi/game/limits.h"

// Configstrings are numbered texts that the server keeps up to date on every client.

constexpr int kMaxConfigstrings = 1024;

/// The sizes of the ranges below. Index 0 of the models and of the sounds means "none".
constexpr int kMaxGameModels = 256;
constexpr int kMaxGameSounds = 256;
constexpr int kMaxLocations = 64;

enum Configstring : int {
    kConfigServerInfo = 0,
    kConfigSystemInfo = 1,
    kConfigMusic = 2,
    kConfigLevelTitle = 3,
    kConfigMotd = 4,
    kConfigWarmup = 5,      ///< "\time\N": -1 while waiting for players, else the end of the count-down, or 0.
    kConfigFirstScore = 6,  ///< Red's, in a team game.
    kConfigSecondScore = 7,
    kConfigVoteTime = 8,
    kConfigVoteText = 9,
    kConfigVoteYes = 10,
    kConfigVoteNo = 11,
    kConfigGameVersion = 12,
    kConfigLevelStartTime = 13,
    kConfigIntermission = 14,
    kConfigItems = 15,  ///< A '0' or '1' for each row of the item table: whether the level uses it.
    kConfigModels = 17,
    kConfigSounds = kConfigModels + kMaxGameModels,
    kConfigPlayers = kConfigSounds + kMaxGameSounds,
    kConfigLocations = kConfigPlayers + kMaxClients,
    kConfigFlagStatus = 658,
    kConfigFirstName = 659,  ///< The names that go with the two scores.
    kConfigSecondName = 660,
    kConfigRoundStatus = 661,  ///< "\time\N\round\N".
    kConfigRoundStartTime = 662,
    kConfigRedAlive = 663,
    kConfigBlueAlive = 664,
    kConfigShaderRemaps = 665,
    kConfigNextMap = 666,
    kConfigPracticeFlags = 667,
    kConfigFreeCam = 668,
    kConfigPauseStart = 669,
    kConfigPauseEnd = 670,
    kConfigRedTimeouts = 671,
    kConfigBlueTimeouts = 672,
    kConfigPlayerCylinders = 674,
    kConfigDebugFlags = 675,
    kConfigBreath = 676,
    kConfigDamageThroughDepth = 677,
    kConfigAuthor = 678,
    kConfigSecondAuthor = 679,
    kConfigMovementSettings = 681,
    kConfigArmorTiers = 682,
    kConfigWeaponSettings = 683,
    kConfigPlayerAppearance = 684,
    kConfigFirstDuelScore = 685,
    kConfigSecondDuelScore = 686,
    kConfigFirstDuelClient = 687,
    kConfigSecondDuelClient = 688,
    kConfigFirstDuelName = 689,
    kConfigSecondDuelName = 690,
    kConfigAtmosphere = 691,
    kConfigMostDamage = 692,  ///< This and the other "best" ones hold a client number.
    kConfigBestAccuracy = 693,
    kConfigRedBase = 694,  ///< "\x\N\y\N\z\N".
    kConfigBlueBase = 695,
    kConfigBestItemControl = 696,
    kConfigBestOffense = 697,
    kConfigBestDefense = 698,
    kConfigBestOverall = 699,
    kConfigRedPoints = 700,  ///< The Domination points owned.
    kConfigBluePoints = 701,
    kConfigRoundWinners = 703,
    kConfigCustomSettings = 704,
    kConfigMapVoteChoices = 705,
    kConfigMapVoteCounts = 706,
    kConfigMapVoteClosed = 707,
    kConfigReadyDeadline = 708,
    kConfigSurvivorMinSpeed = 709,
    kConfigRacePointCount = 710,
    kConfigDisabledLoadout = 711,
    kConfigMatchGuid = 712,
    kConfigStartingWeapons = 713,
    kConfigServerSteamId = 714,
    kConfigWorkshopItems = 715,
    kConfigPositionOffset = 872,
};
static_assert(kConfigSounds == 273 && kConfigPlayers == 529 && kConfigLocations == 593);

#pragma once

#include <span>

#include "game/server/entities/actions.h"

/// What a scoreboard can say about a player.
enum class ScoreField {
    kZero,
    kClient,
    kTeam,
    kScore,
    kRaceTime,  ///< The score, or -1 without a finished run.
    kRoundScore,
    kPing,
    kMinutes,
    kAlive,
    kPerfect,
    kAccuracy,
    kBestWeapon,
    kBestWeaponAccuracy,
    kKills,
    kDeaths,
    kSuicides,
    kTeamKills,
    kTeamKilled,
    kDamageGiven,
    kDamageTaken,
    kImpressives,
    kExcellents,
    kGauntletKills,
    kDefends,
    kAssists,
    kCaptures,
    kRedArmors,
    kYellowArmors,
    kGreenArmors,
    kMegaHealths,
    kQuads,
    kBattleSuits,
    kHastes,
    kInvisibilities,
    kRegenerations,
};

using ScoreFields = std::span<const ScoreField>;

/// Appends a blank and a number for each field. False when they did not fit.
bool G_AppendScoreFields(std::span<char> out, const GameClient& client, ScoreFields fields);
/// In percent.
int G_WeaponAccuracy(const GameClient& client, int weapon);

#pragma once

#include "game/server/clients/client.h"

/// The numbers by which the platform knows the achievements.
enum Achievement : int {
    kAchievementFirstMapGoal = 2,  ///< A map's target_achievement grants this and the six after it.
    kAchievementQuadDenied = 15,
    kAchievementRailKills = 16,
    kAchievementAirRocket = 17,
    kAchievementKamikazeKill = 18,
    kAchievementRailOnLastHealth = 19,
    kAchievementKillFromAir = 20,
    kAchievementKillOnLastHealth = 21,
    kAchievementQuadKilledBare = 22,
    kAchievementExcellents = 23,
    kAchievementNearCaptureKills = 24,
    kAchievementGauntletKills = 25,
    kAchievementAerialKill = 26,
    kAchievementAccuracy = 27,
    kAchievementQuadGauntleted = 28,
    kAchievementQuadAndSuit = 29,
    kAchievementCapturePastFullDefense = 30,
    kAchievementAttackWithoutTouch = 31,
    kAchievementSkullHaul = 32,
    kAchievementDominationHold = 41,
    kAchievementQuadKills = 47,
    kAchievementDuelGauntlet = 48,
    kAchievementLastStanding = 49,
    kAchievementRoundByGauntlet = 50,
    kAchievementRoundByGrenade = 51,
    kAchievementAirShotguns = 53,
    kAchievementDecidingCapture = 54,
    kAchievementFlawlessDuel = 55,
    kAchievementAllRounder = 56,
    kAchievementTripleAllRounder = 57,
};

bool G_LacksAchievement(const GameEntity& player, Achievement achievement);
/// Does nothing when the player already holds it.
void G_GrantAchievement(const GameEntity& player, Achievement achievement);
void G_CheckKillAchievements(const GameEntity& victim, const GameEntity& attacker, MeansOfDeath means);

// The platform's counters of hits and shots.
void G_CountWeaponHitStat(const GameClient& client, int weapon);
void G_AddWeaponShotStat(const GameEntity& player, int weapon, int amount);

/// For a player whose statistics are being closed.
void G_CheckAccuracyAchievement(const GameClient& client);
/// For a player who has earned a medal.
void G_CheckAllRounderAchievements(const GameClient& client);
/// Off the ground, or flying.
bool G_IsAirborne(const GameClient& client);
/// Flags and spawn armour do not count.
bool G_HasAnyPowerup(const GameClient& client);

#pragma once

#include "abi/bot/weapons.h"
#include "game/server/ai/bot_state.h"

// What the bots' fighting code shares among its own files.

/// The bit of a projectile's `damagetype` for one that hurts by its splash.
constexpr int32_t kSplashDamage = 0x2;

/// Whether the bot may take an unseen client that it heard as its enemy.
bool BotMayHuntHeard(BotState& bot, int client);
/// A health or armor item worth finishing the trip for, or a powerup.
bool BotGoalIsValuable(const GoalRecord& goal);
void BotTryKamikaze(BotState& bot);
void BotTryInvulnerability(BotState& bot);
/// The red or blue obelisk of the map.
bool BotIsObelisk(int entity);
/// A trace from the eye to just above the goal meets nothing, or the goal's own entity.
bool BotSeesGoal(const BotState& bot, const GoalRecord& goal);
/// The library's record of the weapon in the bot's hand. False, with a cleared record, when the bot holds none yet
/// (as in its first thinks on a map) or the library knows no such weapon.
bool BotHeldWeaponDetails(const BotState& bot, WeaponInfo& weapon);

#pragma once

#include "abi/bot/goals.h"
#include "game/server/ai/bot_state.h"
#include "game/server/ai/goals/goal_kit.h"

// What every order that a bot obeys has in common, whether it came as a voice chat or as typed team chat.

/// How long an order holds when its giver names no time, in seconds.
constexpr float kOrderDefaultSeconds = 600;
constexpr float kShortOrderSeconds = 120;
/// The distance that an accompanying bot keeps from its team mate.
constexpr float kAccompanyFormationDist = 112;

/// The bot takes the task from the one who decided it; its announcement falls due within two seconds.
void BotTakeOrder(BotState& bot, int decisionMaker, int ltgType);
/// A small goal at where the client now is; false when its position is unknown or outside every area.
bool BotGoalAtClient(int client, GoalRecord& goal);
/// The goal that marks the bot's own base: its flag in the flag games, else its obelisk.
const GoalRecord& BotOwnBaseGoal(const BotState& bot);
/// A goal of the map's level items or of the bot's own lists that the bot can go for.
inline bool GoalExists(const GoalRecord& goal) { return goal.area != 0; }

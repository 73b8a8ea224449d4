#pragma once

#include "game/server/ai/bot_state.h"

// The bases of the two teams as a bot sees them: its own, and the enemy's.

/// The bot's own flag, by colour: red for the red team, else blue.
const GoalRecord& BotOwnFlagGoal(const BotState& bot);
/// Blue for the red team, else red.
const GoalRecord& BotEnemyFlagGoal(const BotState& bot);
const GoalRecord& BotOwnObeliskGoal(const BotState& bot);
const GoalRecord& BotEnemyObeliskGoal(const BotState& bot);

/// The first usable level item of the name. A record that is not found is left as it was.
bool BotFindItemGoal(const char* itemName, GoalRecord& goal);

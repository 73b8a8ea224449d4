#pragma once

#include <optional>

#include "game/server/ai/bot_state.h"

/// What a part of the long-term goal choice says: nothing, so that the next part decides; or whether the bot has a
/// goal to move to.
using LongTermAnswer = std::optional<bool>;

/// The flag, obelisk and cube tasks of the team game types.
LongTermAnswer BotObjectiveLongTermGoal(BotState& bot, int travelFlags, GoalRecord& goal);

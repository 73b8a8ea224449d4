#pragma once

#include "game/server/ai/bot_state.h"

/// The most node routines that one think runs before it gives up.
constexpr int kMaxNodeRuns = 50;

/// Empties the log; each think keeps only its own switches.
void BotResetNodeLog();
/// Logs a switch to a node. The seek nodes name the top goal of the goal stack.
void BotRecordNodeSwitch(const BotState& bot, const char* node, const char* reason, bool namesGoal);
/// Prints every switch of the think.
void BotDumpNodeLog(const BotState& bot);

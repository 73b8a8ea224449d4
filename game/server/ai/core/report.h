#pragma once

#include <span>

#include "game/server/ai/bot_state.h"

/// With bot_report: prints the status of each bot whose status changed.
void BotReportStatuses();
/// Prints the bot's status when it differs from the one printed last for its client.
void BotPrintStatus(const BotState& bot);
/// The leader mark, the carry mark and what the bot is doing, as "l\%s\c\%s\a\%s".
void BotStatusText(const BotState& bot, std::span<char> text);

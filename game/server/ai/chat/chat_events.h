#pragma once

#include "game/server/ai/bot_state.h"

// What the chat events weigh before a bot speaks, and the names that its lines fill in.

/// The text of a chat variable that the event has no value for.
constexpr const char* kInvalidChatVariable = "[invalid var]";

/// Whether the bot may stand still to type: dead, or in a safe spot without a powerup running out.
bool BotChatPositionOk(const BotState& bot);
/// Whether the bot sees an enemy who is alive and not hidden.
bool BotEnemyInSight(const BotState& bot);
/// Players with a name who are not spectators.
int BotActivePlayerCount();
/// The short names of the players with the best and with the worst score.
const char* BotLeaderName();
const char* BotTrailerName();
/// No active player has a higher score than the bot.
bool BotIsLeading(const BotState& bot);
/// Some active player has a lower score than the bot.
bool BotSomeoneTrails(const BotState& bot);
/// A player of the other side, by chance; slot 0 when there is none.
const char* BotPickOpponentName(const BotState& bot);

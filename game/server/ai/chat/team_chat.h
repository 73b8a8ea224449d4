#pragma once

#include <span>

#include "abi/bot/chat.h"
#include "abi/bot/goals.h"
#include "game/server/ai/bot_state.h"

// The command language of team chat, which the shared match file describes: orders, questions and reports.

/// The context bits of a team in a game type, which BotChatContext gives for a bot.
int BotChatContextFor(int gameType, int team);
/// False when the text matches no team-order template; otherwise the order is dealt with.
bool BotTeamChatDispatch(BotState& bot, const char* message);

/// Whether the order speaks to this bot: it is named, or the whole team is, or nobody and the bot takes its turn.
bool BotIsAddressee(const BotState& bot, const ChatMatch& match);
/// A team order that this bot should act on: a team game runs, and the order speaks to the bot.
bool BotOrderAddressed(const BotState& bot, const ChatMatch& match);
/// A level item of that name that is not a dropped one, else one of the bot's checkpoints.
bool BotGoalByName(const BotState& bot, const char* name, GoalRecord& goal);
/// When an order with a time ends; 0 when the order names none.
float BotOrderEndTime(const ChatMatch& match);
/// Replaces the bot's patrol route by the key areas that the order names. False when it names too few or unknown.
bool BotReadPatrolRoute(BotState& bot, const ChatMatch& match);
void BotMatchText(const ChatMatch& match, int variable, std::span<char> out);

// The numbers of the orders.
/// The distance between bots in formation, from a number given in feet or in game units.
float BotFormationDistance(float number, bool feet);
/// An order to nobody in particular is taken by about one of the bot's team mates. `draw` is from 0 to 1.
bool BotTakesUnaddressedOrder(int teamSize, float draw);
/// The seconds that a time of that match kind stands for; 0 for none.
float BotOrderSeconds(int kind, float number);

// The orders that take more than a line.
void BotOrderHelpAccompany(BotState& bot, const ChatMatch& match);
void BotOrderCamp(BotState& bot, const ChatMatch& match);
void BotOrderGetFlag(BotState& bot, const ChatMatch& match);
void BotOrderCheckpoint(BotState& bot, const ChatMatch& match);
void BotOrderLeadTheWay(BotState& bot, const ChatMatch& match);
void BotReportStatus(BotState& bot, const ChatMatch& match);
void BotReportLocation(BotState& bot, const ChatMatch& match);

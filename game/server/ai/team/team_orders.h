#pragma once

#include "game/server/ai/bot_state.h"
#include "game/server/ai/team/order_plan.h"

/// The leader lists its team and sends each member its order for the situation as a voice chat.
void BotGiveTeamOrders(BotState& bot, OrderSituation situation);
/// The orders of each situation, as the leader gives them.
void BotOrdersFlagAtCenter(BotState& bot);
void BotOrdersTeamHasFlag(BotState& bot);
void BotOrdersEnemyHasFlag(BotState& bot);
void BotOrdersEnemyDroppedFlag(BotState& bot);
void BotOrdersObelisk(BotState& bot);
void BotOrdersHarvester(BotState& bot);
/// Team deathmatch: the team in client order forms groups that move together.
void BotFormTeamGroups(BotState& bot);

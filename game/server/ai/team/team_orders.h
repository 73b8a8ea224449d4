#pragma once

#include "game/server/ai/bot_state.h"
#include "game/server/ai/team/order_plan.h"

/// The leader lists its team and sends each member its order for the situation as a voice chat.
void BotGiveTeamOrders(BotState& bot, OrderSituation situation);
/// Team deathmatch: the team in client order forms groups that move together.
void BotFormTeamGroups(BotState& bot);

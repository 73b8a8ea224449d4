#pragma once

#include "abi/game/entity_state.h"
#include "game/server/ai/bot_state.h"

/// One think of one bot: what it knows, its messages and team, then its nodes until one settles.
void BotDeathmatchAI(BotState& bot);
/// Fills the inventory from the player state.
void BotRefreshInventory(BotState& bot);
/// Handles one entity's event, once for each event time of that entity.
void BotProcessEvents(BotState& bot, const entityState& state);
/// Team wishes from what was just picked up, given the inventory before.
void BotUpdateTeamWishes(BotState& bot, const int (&oldInventory)[kBotInventorySize]);

#pragma once

#include <span>

#include "abi/game/limits.h"
#include "base/fixed_vector.h"
#include "game/server/ai/bot_state.h"

// The bot's team as its leader sees it.

using TeamList = FixedVector<int, kMaxClients>;

/// The bot's team mates with a name who are not spectators, the bot among them, in client order.
TeamList BotTeamMembers(const BotState& bot);
/// The team from the member nearest the own base outward, at most `most` of them.
int BotSortTeammatesByBaseDistance(const BotState& bot, int* clients, int most);
/// Those who want to defend first and those who want to attack last, each part in its order.
int BotSortTeammatesByPreference(int* clients, int count);
/// The first member leads and the others are asked to go with it.
void BotFormGroup(BotState& bot, std::span<const int> members);

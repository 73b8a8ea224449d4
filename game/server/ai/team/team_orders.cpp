/*
 * Carries the leader's plans to the team as voice chats. BotGiveTeamOrders sorts the team by
 * distance and then by preference, has BotPlanOrders assign orders to places in that list, and
 * turns each place back into a client number for SendOrder. BotFormTeamGroups takes a separate
 * path: it cuts the unsorted team into the planned group sizes and leaves the messages to
 * BotFormGroup.
 */
#include "game/server/ai/team/team_orders.h"

#include <span>

#include "abi/bot/chat.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/team/team_members.h"
#include "game/server/module/bot_calls.h"

namespace {

/// The chat line that goes with each order, and the voice chat that carries it.
struct OrderWords {
    TeamOrder order;
    const char* chatType;
    const char* voiceChat;
};

constexpr OrderWords kOrderWords[] = {
    {TeamOrder::kDefend, "cmd_defendbase", "defend"},
    {TeamOrder::kGetFlag, "cmd_getflag", "getflag"},
    {TeamOrder::kReturnFlag, "cmd_returnflag", "getflag"},
    {TeamOrder::kOffense, "cmd_attackenemybase", "offense"},
    {TeamOrder::kHarvest, "cmd_harvest", "offense"},
    {TeamOrder::kEscortCarrier, "cmd_accompany", "followflagcarrier"},
};
/// Escorting the leader itself, when it carries the flag.
constexpr OrderWords kFollowLeader = {TeamOrder::kEscortCarrier, "cmd_accompanyme", "followme"};

// An order without a row falls back on the first one, defend, so the reference returned is valid
// for any value.
const OrderWords& WordsFor(TeamOrder order) {
    for (const OrderWords& words : kOrderWords) {
        if (words.order == order) return words;
    }
    return kOrderWords[0];
}

/// The chat line is prepared for its variables' sake and dropped: the member hears only the voice chat.
void SendOrder(BotState& bot, int member, TeamOrder order, int carrier) {
    char memberName[kBotNameSize];
    ClientName(member, memberName, sizeof(memberName));
    // A carrier that is the bot itself needs the "me" wording, which names just the member.
    const bool followLeader = order == TeamOrder::kEscortCarrier && carrier == bot.client;
    const OrderWords& words = followLeader ? kFollowLeader : WordsFor(order);
    // Here the line names two players. The plan gives no escort order without a listed carrier, so
    // carrier is a real client number at this point.
    if (order == TeamOrder::kEscortCarrier && !followLeader) {
        char carrierName[kBotNameSize];
        BotBeginChat(bot, words.chatType, {memberName, ClientName(carrier, carrierName, sizeof(carrierName))});
    } else {
        BotBeginChat(bot, words.chatType, {memberName});
    }
    char dropped[kChatMessageSize];
    G_SysBotChatTake(bot.chatState, dropped, sizeof(dropped));
    BotVoiceOrder(bot, member, words.voiceChat);
}

// Returns a place in the list, not a client number; -1 tells the plan that the carrier is not on
// the team or not known.
int PlaceInList(std::span<const int> members, int client) {
    for (size_t i = 0; i < members.size(); ++i) {
        if (members[i] == client) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void BotGiveTeamOrders(BotState& bot, OrderSituation situation) {
    int members[kMaxClients];
    int count = BotSortTeammatesByBaseDistance(bot, members, kMaxClients);
    count = BotSortTeammatesByPreference(members, count);
    // Covers just the filled part of the array, since the entries beyond count are uninitialised.
    const std::span<const int> listed(members, static_cast<size_t>(count));
    const int carrierPlace = PlaceInList(listed, bot.flagCarrier);
    const bool aggressive = bot.ctfStrategy & kStrategyAggressive;
    // Orders go out in plan order. For the aggressive obelisk plan with four members, place 0
    // defends (4 * 0.3 + 0.5 rounds down to 1) and places 3, 2 and 1 attack (4 * 0.7 + 0.5 rounds
    // down to 3).
    for (const PlannedOrder& planned : BotPlanOrders(situation, aggressive, count, carrierPlace))
        SendOrder(bot, listed[planned.member], planned.order, bot.flagCarrier);
}

// The situation's numeric value picks the row in the plan's rule table, so the enumerators and the
// rows must stay in the same order.
void BotOrdersFlagAtCenter(BotState& bot) { BotGiveTeamOrders(bot, OrderSituation::kFlagAtCenter); }
void BotOrdersTeamHasFlag(BotState& bot) { BotGiveTeamOrders(bot, OrderSituation::kTeamHasFlag); }
void BotOrdersEnemyHasFlag(BotState& bot) { BotGiveTeamOrders(bot, OrderSituation::kEnemyHasFlag); }
void BotOrdersEnemyDroppedFlag(BotState& bot) { BotGiveTeamOrders(bot, OrderSituation::kEnemyDroppedFlag); }
void BotOrdersObelisk(BotState& bot) { BotGiveTeamOrders(bot, OrderSituation::kObelisk); }
void BotOrdersHarvester(BotState& bot) { BotGiveTeamOrders(bot, OrderSituation::kHarvester); }

void BotFormTeamGroups(BotState& bot) {
    const TeamList team = BotTeamMembers(bot);
    size_t first = 0;
    // Five members give slices of 2 and 3; seven give three pairs and leave the last member
    // ungrouped. Teams below three or above ten get no groups.
    for (const int size : BotPlanGroups(static_cast<int>(team.size()))) {
        BotFormGroup(bot, std::span<const int>(team.data() + first, static_cast<size_t>(size)));
        // Moves past the slice just used, so that no member lands in two groups.
        first += static_cast<size_t>(size);
    }
}

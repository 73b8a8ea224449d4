/*
 * Thin helpers that fill in a bot's own position, view or chat state and pass the question on to
 * the engine or the bot library.
 */
#include "game/server/ai/goals/goal_kit.h"

#include "game/server/module/bot_calls.h"

GoalRecord BotPointGoal(Vec3 origin, int area, int entity, float halfSize) {
    // Zeroing first leaves every field not set below at zero. A half size of 8 gives a box from -8
    // to 8 on each axis.
    GoalRecord goal{};
    goal.origin = origin;
    goal.area = area;
    goal.mins = Splat(-halfSize);
    goal.maxs = Splat(halfSize);
    goal.entity = entity;
    return goal;
}

bool BotTouchingGoal(const BotState& bot, const GoalRecord& goal) { return G_SysBotGoalReached(bot.origin, goal); }

int BotTravelTime(const BotState& bot, int goalArea, int travelFlags) {
    // No way gives 0, which compares as the shortest time, so callers must allow for it.
    return G_SysNavTravelTime(bot.areaNum, &bot.origin, goalArea, travelFlags);
}

AreaEntityInfo BotEntityInfo(int entity) {
    AreaEntityInfo info;
    BotAreaEntityInfo(entity, info);
    return info;
}

int BotReachableAreaAt(Vec3 point) {
    const int area = G_SysNavAreaOfPoint(point);
    // Area 0 means none and is ruled out before the reachability query.
    return area && G_SysNavAreaHasReach(area) ? area : 0;
}

bool BotSeesAround(const BotState& bot, int entity) {
    return BotVisibility(bot.entityNum, bot.eye, bot.viewAngles, kAllRound, entity) > 0;
}

bool BotAnnouncementDue(const BotState& bot) { return bot.teamMessageTime != 0 && bot.teamMessageTime < floatTime; }

void BotTell(BotState& bot, int client, const char* chatType, std::initializer_list<const char*> variables) {
    // The line must be prepared before it is sent from the chat state.
    BotBeginChat(bot, chatType, variables);
    G_SysBotChatEnter(bot.chatState, client, kChatToClient);
}

void BotTellTeam(BotState& bot, const char* chatType, std::initializer_list<const char*> variables) {
    BotBeginChat(bot, chatType, variables);
    G_SysBotChatEnter(bot.chatState, 0, kChatToTeam);
}

void BotAcceptOrder(BotState& bot) {
    // The reply goes to decisionMaker, so that must be set beforehand.
    BotVoiceToClient(bot, bot.decisionMaker, "yes");
    G_SysBotInputAction(bot.client, BOTACT_AFFIRMATIVE);
}

EngineText BotItemName(int number) { return FetchEngineText(G_SysBotGoalLabel, number); }

EngineText BotShortName(int client) {
    EngineText name;
    ClientShortName(client, name.text, sizeof name.text);
    return name;
}

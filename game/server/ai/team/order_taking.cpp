/*
 * Holds the steps shared by obeyed orders: recording who decided the task and when, and building
 * goals at a client or at the bot's own base.
 */
#include "game/server/ai/team/order_taking.h"

#include "abi/game/game_type.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/goals/goal_kit.h"

namespace {

constexpr float kAnnounceWithinSeconds = 2;

}  // namespace

void BotTakeOrder(BotState& bot, int decisionMaker, int ltgType) {
    bot.decisionMaker = decisionMaker;
    bot.ordered = true;
    bot.orderTime = floatTime;
    // The random delay spreads out announcements when several bots take orders at once: a draw of
    // 0.25 gives half a second.
    bot.teamMessageTime = floatTime + kAnnounceWithinSeconds * BotRandom();
    bot.ltgType = ltgType;
}

bool BotGoalAtClient(int client, GoalRecord& goal) {
    if (!IsClientNumber(client)) return false;
    AreaEntityInfo info;
    BotAreaEntityInfo(client, info);
    if (!info.valid) return false;
    const int area = BotAreaAt(info.origin);
    if (!area) return false;
    // The goal keeps the position of this moment and does not follow the client.
    goal = BotPointGoal(info.origin, area, client);
    return true;
}

const GoalRecord& BotOwnBaseGoal(const BotState& bot) {
    const bool red = BotTeamOf(bot) == kTeamRed;
    const int type = BotGameType();
    if (type == kGameCaptureTheFlag || type == kGameOneFlag) return red ? redFlagGoal : blueFlagGoal;
    return red ? redObeliskGoal : blueObeliskGoal;
}

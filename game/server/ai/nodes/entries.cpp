/*
 * Gives each node a function that switches a bot to it, with the resets and start times the node
 * relies on from its first run. These functions change state but do not run the new node's
 * routine, so a caller should return soon after the switch. Some values, such as nbgTime, are not
 * set here and are up to the caller.
 */
#include "base/math/random.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/nodes/node_log.h"
#include "game/server/module/bot_calls.h"

// Each entry logs the switch, sets the node's starting values and makes it the current node. Entering any node but
// respawn ends the long-term goal, so that an order lasts only until the next switch.

namespace {

constexpr float kRespawnDelay = 1;
constexpr float kInstaGibHuntSeconds = 99999;

void Enter(BotState& bot, BotNodeRoutine node, const char* name, const char* reason, bool namesGoal = false) {
    BotRecordNodeSwitch(bot, name, reason, namesGoal);
    bot.aiNode = node;
}

void EnterAndForgetGoal(BotState& bot, BotNodeRoutine node, const char* name, const char* reason,
                        bool namesGoal = false) {
    Enter(bot, node, name, reason, namesGoal);
    // Just the type is reset. ltgTime and the goal stack stay as they are, and callers clear them
    // where needed.
    bot.ltgType = kLtgNone;
}

}  // namespace

void BotEnterStand(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeStand, "stand", reason);
    // Puts off the first search for an enemy; a time left from an earlier stand would start one at
    // once.
    bot.standFindEnemyTime = floatTime + kStandFindEnemyDelay;
}

void BotEnterRespawn(BotState& bot, const char* reason) {
    Enter(bot, BotNodeRespawn, "respawn", reason);
    // Movement, goals and both avoid lists belong to the life that ended, and would otherwise
    // steer the bot from its new position.
    G_SysBotMoveStateReset(bot.moveState);
    G_SysBotGoalStateReset(bot.goalState);
    G_SysBotAvoidGoalsReset(bot.goalState);
    G_SysBotAvoidReachReset(bot.moveState);
    // With a chat the wait lasts as long as the chat delay, and the nonzero respawnChatTime tells
    // the respawn node to send the line. Without one the wait is between one and two seconds: a
    // bot that dies at 40 comes back between 41 and 42, which keeps bots from respawning in step.
    if (BotChatOnDeath(bot)) {
        bot.respawnTime = floatTime + BotChatDelay(bot);
        bot.respawnChatTime = floatTime;
    } else {
        bot.respawnTime = floatTime + kRespawnDelay + BG_RandomFraction();
        bot.respawnChatTime = 0;
    }
    // The respawn has not been requested yet; BotNodeRespawn sets this when it first does so.
    bot.respawnWait = false;
}

// Clearing the state also clears the current node, so it comes before the switch.
void BotEnterObserver(BotState& bot, const char* reason) {
    BotClearState(bot);
    EnterAndForgetGoal(bot, BotNodeObserver, "observer", reason);
}

void BotEnterIntermission(BotState& bot, const char* reason) {
    BotClearState(bot);
    Enter(bot, BotNodeIntermission, "intermission", reason);
    if (BotChatOnLevelEnd(bot)) G_SysBotChatEnter(bot.chatState, 0, bot.chatTo);
}

void BotEnterSeekLongTermGoal(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeSeekLongTermGoal, "seek LTG", reason, true);
}

void BotEnterSeekNearbyGoal(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeSeekNearbyGoal, "seek NBG", reason, true);
}

void BotEnterActivateEntity(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeActivateEntity, "activate entity", reason);
}

void BotEnterBattleFight(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeBattleFight, "battle fight", reason);
    G_SysBotAvoidReachResetLast(bot.moveState);
    // A normal entry allows retreating again.
    bot.flags &= ~kBotNoRetreat;
}

void BotEnterBattleChase(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeBattleChase, "battle chase", reason);
    // The chase timeout counts from here.
    bot.chaseTime = floatTime;
}

void BotEnterBattleRetreat(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeBattleRetreat, "battle retreat", reason);
}

void BotEnterBattleNearbyGoal(BotState& bot, const char* reason) {
    EnterAndForgetGoal(bot, BotNodeBattleNearbyGoal, "battle NBG", reason);
}

void BotEnterInstaGib(BotState& bot) {
    Enter(bot, BotNodeInstaGib, "insta gib!", "");
    bot.ltgType = kLtgInstaGib;
    // More than 27 hours ahead, so the timer does not end the hunt in practice.
    bot.ltgTime = floatTime + kInstaGibHuntSeconds;
}

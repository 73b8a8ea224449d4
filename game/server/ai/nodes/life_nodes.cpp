/*
 * Runs the bot while it is not playing for goals, mostly by comparing floatTime with the times
 * that the entry functions stored. Observer and intermission lead to standing; standing and
 * respawning lead on to the long-term goal, or from standing to a fight if an enemy turns up.
 */
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/nodes/node_log.h"
#include "game/server/module/bot_calls.h"

// The nodes of a bot that stands chatting, waits to come back, watches, or sits out the intermission.

namespace {

/// A little longer than the chat, so that the bot finishes its line.
constexpr float kHurtWhileTalkingExtra = 0.1f;
constexpr float kTalkAfterDeathChat = 0.5f;
constexpr float kIntermissionStand = 2;

}  // namespace

bool BotNodeStand(BotState& bot) {
    if (bot.lastFrameHealth > bot.curPs.stats[kStatHealth] && BotChatOnHitWhileTalking(bot)) {
        // Both timers move together, so the bot neither leaves nor looks for an enemy before its
        // reply is done.
        bot.standFindEnemyTime = bot.standTime = floatTime + BotChatDelay(bot) + kHurtWhileTalkingExtra;
    }
    if (bot.standFindEnemyTime < floatTime) {
        if (BotSeekEnemy(bot, -1)) {
            BotEnterBattleFight(bot, "stand: found enemy");
            return false;
        }
        bot.standFindEnemyTime = floatTime + kStandFindEnemyDelay;
    }
    G_SysBotInputTalk(bot.client);
    if (bot.standTime < floatTime) {
        // The prepared line is sent only now that the time is up. A bot that found an enemy has
        // left above without sending it.
        G_SysBotChatEnter(bot.chatState, 0, bot.chatTo);
        BotEnterSeekLongTermGoal(bot, "stand: time out");
        return false;
    }
    return true;
}

bool BotNodeRespawn(BotState& bot) {
    // The node has two phases: wait until respawnTime and ask once, then ask again on each run
    // until the bot is alive.
    if (bot.respawnWait) {
        if (BotDead(bot)) {
            G_SysBotInputRespawn(bot.client);
        } else {
            BotEnterSeekLongTermGoal(bot, "respawn: respawned");
        }
    } else if (bot.respawnTime < floatTime) {
        bot.respawnWait = true;
        G_SysBotInputRespawn(bot.client);
        if (bot.respawnChatTime) {
            G_SysBotChatEnter(bot.chatState, 0, bot.chatTo);
            bot.enemy = -1;
        }
    }
    // respawnChatTime is when the node was entered: after a death at 60 the bot shows as talking
    // once 60.5 has passed.
    if (bot.respawnChatTime && bot.respawnChatTime < floatTime - kTalkAfterDeathChat) G_SysBotInputTalk(bot.client);
    return true;
}

bool BotNodeObserver(BotState& bot) {
    if (!BotSpectating(bot)) BotEnterStand(bot, "observer: left observer");
    return true;
}

bool BotNodeIntermission(BotState& bot) {
    if (BotInIntermission(bot)) return true;
    bot.standTime = floatTime + (BotChatOnLevelStart(bot) ? BotChatDelay(bot) : kIntermissionStand);
    // From here on this matches what BotEnterStand does, so a change there belongs here too.
    BotRecordNodeSwitch(bot, "stand", "intermission: chat", false);
    bot.ltgType = kLtgNone;
    bot.aiNode = BotNodeStand;
    bot.standFindEnemyTime = floatTime + kStandFindEnemyDelay;
    return true;
}

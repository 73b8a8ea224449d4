#include "game/server/ai/goals/activate.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// Each bot's stack of things to activate, kept in a small heap of its own.

namespace {

/// How long an attempt may take when the goal set no time of its own.
constexpr float kDefaultAttemptSeconds = 10;
/// A goal popped this recently is not taken up again.
constexpr float kRecentlyUsedSeconds = 2;
/// Later than any entry was ever used.
constexpr float kNeverUsed = 9999;

/// The free heap entry that has been free the longest, or null.
ActivateGoal* FreeHeapEntry(BotState& bot) {
    ActivateGoal* best = nullptr;
    float bestTime = floatTime + kNeverUsed;
    for (ActivateGoal& entry : bot.activateGoalHeap) {
        if (!entry.inUse && entry.justUsedTime < bestTime) {
            best = &entry;
            bestTime = entry.justUsedTime;
        }
    }
    return best;
}

}  // namespace

void BotSetActivateGoalAreas(ActivateGoal& activateGoal, bool enable) {
    if (activateGoal.areasDisabled == !enable) return;
    for (int i = 0; i < activateGoal.numAreas; ++i) G_SysNavRoutingAreaEnable(activateGoal.areas[i], enable);
    activateGoal.areasDisabled = !enable;
}

bool BotGoForActivateGoal(BotState& bot, ActivateGoal& activateGoal) {
    activateGoal.inUse = true;
    if (activateGoal.time == 0) activateGoal.time = floatTime + kDefaultAttemptSeconds;
    activateGoal.startTime = floatTime;
    activateGoal.origin = BotEntityInfo(activateGoal.goal.entity).origin;

    ActivateGoal* const entry = FreeHeapEntry(bot);
    if (!entry) {
        BotSetActivateGoalAreas(activateGoal, true);
        return false;
    }
    *entry = activateGoal;
    entry->inUse = true;
    entry->next = bot.activateStack;
    bot.activateStack = entry;
    BotEnterActivateEntity(bot, "BotGoForActivateGoal");
    return true;
}

bool BotAlreadyActivating(const BotState& bot, int entity) {
    for (const ActivateGoal* entry = bot.activateStack; entry; entry = entry->next) {
        if (entry->time >= floatTime && entry->goal.entity == entity) return true;
    }
    for (const ActivateGoal& entry : bot.activateGoalHeap) {
        if (!entry.inUse && entry.goal.entity == entity && entry.justUsedTime > floatTime - kRecentlyUsedSeconds) {
            return true;
        }
    }
    return false;
}

bool BotPopActivateGoal(BotState& bot) {
    ActivateGoal* const top = bot.activateStack;
    if (!top) return false;
    BotSetActivateGoalAreas(*top, true);
    top->inUse = false;
    top->justUsedTime = floatTime;
    bot.activateStack = top->next;
    return true;
}

void BotClearActivateStack(BotState& bot) {
    while (BotPopActivateGoal(bot)) {
    }
}

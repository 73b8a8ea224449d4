#include "base/math/angles.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// Roaming from item to item, the small detours for items near the way, and air for a bot under water.

namespace {

/// A long-term item is given up for another after this long.
constexpr float kLongTermItemSeconds = 20;
/// The kill goal follows its target this long before it is looked at again.
constexpr float kKillGoalSeconds = 5;

/// A bot that has not breathed for this long looks for air.
constexpr float kAirlessSeconds = 6;
/// An air goal counts as reached when the bot breathed this recently.
constexpr float kBreathedRecently = 1;
/// How far up the bot looks for the surface.
constexpr float kAirSearchHeight = 1000;
constexpr Vec3 kAirProbeMins = {-15, -15, -2};
constexpr Vec3 kAirProbeMaxs = {15, 15, 2};
/// The surface goal is this far below where the probe came out of the liquid.
constexpr float kAirGoalDepth = 2;
constexpr Vec3 kAirGoalMins = {-15, -15, -1};
constexpr Vec3 kAirGoalMaxs = {15, 15, 1};

/// While carrying a flag close to its goal, a bot takes only the items right at hand.
constexpr int kCarrierCloseToGoal = 300;
constexpr float kCarrierNearbyRange = 50;

bool CarriesRedOrBlueFlag(const BotState& bot) {
    return bot.inventory[kInvRedFlag] > 0 || bot.inventory[kInvBlueFlag] > 0;
}

bool InLiquid(Vec3 point) { return G_SysContentsAt(point, kEntityNone) & kBotLiquidMask; }

/// Inside the goal's box across, in the goal's own area.
bool StandsInGoalArea(const BotState& bot, const GoalRecord& goal) {
    if (bot.areaNum != goal.area) return false;
    const Vec3 low = goal.origin + goal.mins;
    const Vec3 high = goal.origin + goal.maxs;
    return bot.origin.x > low.x && bot.origin.x < high.x && bot.origin.y > low.y && bot.origin.y < high.y;
}

/// A goal at the surface straight above the bot, when there is one.
bool PushSurfaceAbove(BotState& bot) {
    BotTrace up;
    BotWorldTrace(up, bot.origin, kAirProbeMins, kAirProbeMaxs, bot.origin + kVecUp * kAirSearchHeight, bot.entityNum,
                  kBotSightMask);
    BotTrace down;
    BotWorldTrace(down, up.endPos, kAirProbeMins, kAirProbeMaxs, bot.origin, bot.entityNum, kBotLiquidMask);
    if (!(down.fraction > 0)) return false;
    const int area = G_SysNavAreaOfPoint(down.endPos);
    if (!area) return false;

    GoalRecord goal{};
    goal.origin = down.endPos - kVecUp * kAirGoalDepth;
    goal.area = area;
    goal.mins = kAirGoalMins;
    goal.maxs = kAirGoalMaxs;
    goal.flags = kGoalAir;
    G_SysBotGoalPush(bot.goalState, goal);
    return true;
}

/// Takes nearby items one after another until one lies out of the liquid.
bool PushDryItem(BotState& bot, int travelFlags, const GoalRecord* longTermGoal, float range) {
    while (G_SysBotPickNearbyItem(bot.goalState, bot.origin, bot.inventory, travelFlags, longTermGoal, range)) {
        GoalRecord goal;
        G_SysBotGoalTop(bot.goalState, goal);
        if (!InLiquid(goal.origin)) return true;
        G_SysBotGoalPop(bot.goalState);
    }
    G_SysBotAvoidGoalsReset(bot.goalState);
    return false;
}

}  // namespace

bool BotItemLongTermGoal(BotState& bot, int travelFlags, GoalRecord& goal) {
    GoalRecord top = {};
    if (BotPopGoalWhenDone(bot, bot.ltgTime, top)) {
        if (G_SysBotPickLongTermItem(bot.goalState, bot.origin, bot.inventory, travelFlags)) {
            bot.ltgTime = floatTime + kLongTermItemSeconds;
        } else {
            G_SysBotAvoidGoalsReset(bot.goalState);
            G_SysBotAvoidReachReset(bot.moveState);
        }
    }
    return G_SysBotGoalTop(bot.goalState, goal);
}

bool BotUpdateKillGoal(BotState& bot) {
    if (bot.ltgTime < floatTime) return false;
    const AreaEntityInfo target = BotEntityInfo(bot.teamGoal.entity);
    if (!target.valid) return true;
    if (EntityDead(target)) {
        bot.ltgTime = 0;
        return false;
    }
    bot.ltgTime = floatTime + kKillGoalSeconds;
    bot.teamGoal.origin = target.origin;
    bot.teamGoal.area = BotAreaAt(target.origin);
    bot.teamGoal.mins = Splat(-kPointGoalHalfSize);
    bot.teamGoal.maxs = Splat(kPointGoalHalfSize);
    bot.teamGoal.flags = 0;
    return true;
}

bool BotChooseNearbyGoal(BotState& bot, int travelFlags, const GoalRecord* longTermGoal, float range) {
    if (BotSeekAir(bot, travelFlags, longTermGoal, range)) return true;
    if (BotIsCaptureGame(BotGameType()) && CarriesRedOrBlueFlag(bot) &&
        BotTravelTime(bot, bot.teamGoal.area) < kCarrierCloseToGoal) {
        range = kCarrierNearbyRange;
    }
    return G_SysBotPickNearbyItem(bot.goalState, bot.origin, bot.inventory, travelFlags, longTermGoal, range);
}

bool BotSeekAir(BotState& bot, int travelFlags, const GoalRecord* longTermGoal, float range) {
    if (bot.lastAirTime > floatTime - kAirlessSeconds) return false;
    return PushSurfaceAbove(bot) || PushDryItem(bot, travelFlags, longTermGoal, range);
}

bool BotPopGoalWhenDone(BotState& bot, float& goalTime, GoalRecord& top) {
    if (!G_SysBotGoalTop(bot.goalState, top)) {
        goalTime = 0;
    } else if (BotGoalReached(bot, top)) {
        BotSelectWeapon(bot);
        goalTime = 0;
    }
    const bool due = goalTime < floatTime;
    if (due) G_SysBotGoalPop(bot.goalState);
    return due;
}

bool BotGoalReached(BotState& bot, const GoalRecord& goal) {
    const bool touching = BotTouchingGoal(bot, goal);
    if (goal.flags & kGoalItem) {
        if (touching) {
            // A taken item is not worth going back to until it comes back; a dropped one is gone for good.
            if (!(goal.flags & kGoalDropped)) G_SysBotAvoidGoalTimeSet(bot.goalState, goal.number, -1);
            return true;
        }
        if (G_SysBotGoalSeenButHidden(bot.entityNum, bot.eye, bot.viewAngles, goal)) return true;
        return StandsInGoalArea(bot, goal) && !G_SysNavInWater(bot.origin);
    }
    if (goal.flags & kGoalAir) return touching || bot.lastAirTime > floatTime - kBreathedRecently;
    return touching;
}

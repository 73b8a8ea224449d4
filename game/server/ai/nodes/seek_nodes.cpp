/*
 * Runs a bot that is under way, through three nodes that BotDeathmatchAI calls by way of
 * bot.aiNode. A node returns true when it has settled for this think and false when the loop
 * should run the current node again, mostly because it has just switched. The long-term node hands
 * over to the nearby node when an item is worth a detour, and the nearby node returns once its
 * goal is popped. The activate node works down bot.activateStack and then goes on to the nearby
 * node. Each of them drops the old enemy, moves, shoots obstacles and looks, in that order, and
 * turns to battle when an enemy is found.
 */
#include <algorithm>

#include "base/math/angles.h"
#include "base/math/random.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/nodes/node_steps.h"
#include "game/server/module/bot_calls.h"

// The nodes of a bot on its way: to its long-term goal, to an item nearby, or to something that opens a way.

namespace {

constexpr float kGestureAfterKillSeconds = 2;
constexpr float kLongTermCheckInterval = 0.5f;
// Much shorter than the usual half second, so a bot that has just finished with one item soon
// looks for the next.
constexpr float kNearbyCheckAfterPop = 0.05f;
constexpr float kDefenderNearbyRange = 400;
constexpr float kNearbyBaseSeconds = 4;
constexpr float kNearbySecondsPerUnit = 0.01f;
constexpr float kNextActivateGoalSeconds = 10;

constexpr LifeReasons kSeekLongTermLife = {"seek ltg: observer", "seek ltg: intermission", "seek ltg: bot dead"};
constexpr LifeReasons kSeekNearbyLife = {"seek nbg: observer", "seek nbg: intermision", "seek nbg: bot dead"};
constexpr LifeReasons kActivateLife = {"active entity: observer", "activate entity: intermission",
                                       "activate entity: bot dead"};

/// A level starts at time 0, and a kill time of 0 is no kill since the state was cleared, not a kill just now.
bool JustKilled(const BotState& bot) {
    return bot.killedEnemyTime != 0 && bot.killedEnemyTime > floatTime - kGestureAfterKillSeconds;
}

/// The range in which the seek node looks for items on the way.
float NearbyRange(const BotState& bot) {
    // What the bot carries is tested before what it was told to do: a flag carrier that also
    // defends a key area gets 50, not 400.
    switch (BotGameType()) {
        case kGameCaptureTheFlag:
            if (BotCarriesEnemyFlag(bot)) return kFlagCarrierNearbyRange;
            break;
        case kGameOneFlag:
            if (BotCarriesNeutralFlag(bot)) return kFlagCarrierNearbyRange;
            break;
        case kGameHarvester:
            if (BotCarriesCubes(bot)) return kCubeCarrierNearbyRange;
            break;
        default: break;
    }
    return bot.ltgType == kLtgDefendKeyArea ? kDefenderNearbyRange : kNearbyItemRange;
}

/// Leaves for a fight with a newly found enemy, or for a retreat into `retreatNode`.
void TakeOnEnemy(BotState& bot, void (*retreat)(BotState&, const char*), const char* reason) {
    // A retreat leaves the goal stack as it is; only the way into the fight clears it.
    if (BotWantsRetreat(bot)) return retreat(bot, reason);
    G_SysBotAvoidReachResetLast(bot.moveState);
    G_SysBotGoalStackClear(bot.goalState);
    BotEnterBattleFight(bot, reason);
}

/// Pops the activate goal that is done. True when another waits, which then has its own time.
bool NextActivateGoal(BotState& bot) {
    BotPopActivateGoal(bot);
    if (!bot.activateStack) return false;
    // The goal below may have run out of time while the one above it was worked on. Without a
    // fresh 10 seconds it could be popped at once.
    bot.activateStack->time = floatTime + kNextActivateGoalSeconds;
    return true;
}

/// For a goal that must be shot: fires when the target is in sight. True when it is.
bool ShootActivateTarget(BotState& bot, const ActivateGoal& activate) {
    BotTrace trace;
    BotWorldTrace(trace, bot.eye, kVecZero, kVecZero, activate.target, bot.client, kBotShotMask);
    // A trace that hits the goal's own entity counts as sight of it; a hit on anything else does
    // not.
    if (trace.fraction < 1 && trace.entityNum != activate.goal.entity) return false;
    const Vec3 angles = B_VecToAngles(activate.target - bot.eye);
    // The result stays true when this test fails. The caller then stands still and aims until both
    // the weapon and the view are right.
    if (bot.curPs.weapon == activate.weapon && InViewCone(bot.viewAngles, kShootConeDegrees, angles))
        G_SysBotInputAttack(bot.client);
    return true;
}

void AimMoveAtActivateTarget(BotState& bot, ActivateGoal& activate, BotMoveResult& result) {
    // View and weapon are claimed separately, so whatever the move or an obstacle shot has already
    // claimed is kept.
    if (!(result.flags & MOVERESULTFLAG_MOVEMENTVIEW)) {
        result.idealViewAngles = B_VecToAngles(activate.target - bot.eye);
        result.flags |= MOVERESULTFLAG_MOVEMENTVIEW;
    }
    if (!(result.flags & MOVERESULTFLAG_MOVEMENTWEAPON)) {
        // Remembered in the goal because ShootActivateTarget compares it with the held weapon in a
        // later think. The clamp turns a result below kWeaponNone into kWeaponNone.
        activate.weapon = std::max(BotActivateWeapon(bot), static_cast<int>(kWeaponNone));
        result.weapon = activate.weapon;
        result.flags |= MOVERESULTFLAG_MOVEMENTWEAPON;
    }
}

}  // namespace

bool BotNodeSeekLongTermGoal(BotState& bot) {
    if (BotLeftForLife(bot, kSeekLongTermLife)) return false;
    if (BotChatRandom(bot)) {
        bot.standTime = floatTime + BotChatDelay(bot);
        BotEnterStand(bot, "seek ltg: random chat");
        return false;
    }
    BotSetTravelFlags(bot);
    bot.enemy = -1;
    // The think time is the chance: thinks of 0.1 seconds give one in ten each, or about one
    // gesture for each second of the window after a kill.
    if (JustKilled(bot) && BG_RandomFraction() < bot.thinkTime) G_SysBotInputGesture(bot.client);
    if (BotSeekEnemy(bot, -1)) {
        TakeOnEnemy(bot, BotEnterBattleRetreat, "seek ltg: found enemy");
        return false;
    }

    BotGameTypeGoals(bot, false);
    GoalRecord goal = {};
    // Without a goal there is nothing to move toward, yet the node has settled, so the loop ends
    // for this think.
    if (!BotCurrentLongTermGoal(bot, bot.travelFlags, false, goal)) return true;
    if (bot.checkTime < floatTime) {
        bot.checkTime = floatTime + kLongTermCheckInterval;
        BotConsiderCamping(bot);
        const float range = NearbyRange(bot);
        if (BotChooseNearbyGoal(bot, bot.travelFlags, &goal, range)) {
            G_SysBotAvoidReachResetLast(bot.moveState);
            // The time grows with the range: 150 units give 4 + 1.5 = 5.5 seconds, a defender's
            // 400 give 8, and a flag carrier's 50 give 4.5.
            bot.nbgTime = floatTime + kNearbyBaseSeconds + range * kNearbySecondsPerUnit;
            BotEnterSeekNearbyGoal(bot, "ltg seek: nbg");
            return false;
        }
    }
    if (BotCheckObstaclesAhead(bot, goal)) return false;

    // Passing ltgTime lets a failed move end the time of the long-term goal.
    BotMoveResult result = BotMoveToGoal(bot, goal, bot.ltgTime, true);
    BotShootObstacles(bot, result);
    BotLookWhileMoving(bot, result, goal, kSeekView);
    return true;
}

bool BotNodeSeekNearbyGoal(BotState& bot) {
    if (BotLeftForLife(bot, kSeekNearbyLife)) return false;
    BotSetTravelFlags(bot);
    bot.enemy = -1;

    GoalRecord goal = {};
    // Also ends a detour whose move failed, since BotMoveToGoal set nbgTime to 0.
    if (BotPopGoalWhenDone(bot, bot.nbgTime, goal)) {
        bot.checkTime = floatTime + kNearbyCheckAfterPop;
        BotEnterSeekLongTermGoal(bot, "seek nbg: time out");
        return false;
    }
    if (BotCheckObstaclesAhead(bot, goal)) return false;

    BotMoveResult result = BotMoveToGoal(bot, goal, bot.nbgTime, true);
    BotShootObstacles(bot, result);
    GoalRecord viewGoal = goal;
    // The bot walks to the item but looks along the way to the goal beneath it on the stack. If
    // there is no second goal, the current one is copied back, so nothing the failed call left in
    // viewGoal is used.
    if (!G_SysBotGoalSecond(bot.goalState, viewGoal)) viewGoal = goal;
    BotLookWhileMoving(bot, result, viewGoal, kSeekNearbyView);

    // Comes after the move and returns true even after a switch. The battle node thus starts in
    // the next think instead of adding a second move to this one.
    if (BotSeekEnemy(bot, -1)) TakeOnEnemy(bot, BotEnterBattleNearbyGoal, "seek nbg: found enemy");
    return true;
}

bool BotNodeActivateEntity(BotState& bot) {
    // Tests the same three states as BotLeftForLife, because the activate stack has to be cleared
    // before that call switches the node.
    if (BotSpectating(bot) || BotInIntermission(bot) || BotDead(bot)) {
        BotClearActivateStack(bot);
        BotLeftForLife(bot, kActivateLife);
        return false;
    }
    BotSetTravelFlags(bot);
    bot.enemy = -1;
    if (!bot.activateStack) {
        BotClearActivateStack(bot);
        BotEnterSeekNearbyGoal(bot, "activate entity: no goal");
        return false;
    }

    // A reference into the stack, so writes to time and weapon last beyond this think. Once
    // NextActivateGoal has popped the entry it must not be used, and both paths return right after
    // the pop.
    ActivateGoal& activate = *bot.activateStack;
    const GoalRecord goal = activate.goal;
    BotMoveResult result = {};
    // With the target in sight the bot stays where it is and the result remains empty; otherwise
    // it walks toward the goal, even for one that must be shot.
    if (activate.shoot && ShootActivateTarget(bot, activate)) {
        AreaEntityInfo info;
        BotAreaEntityInfo(goal.entity, info);
        // The shot has moved it.
        if (info.origin != activate.origin) activate.time = 0;
        // A target that has moved was given time 0 just above, so success and running out of time
        // leave through the same test.
        if (activate.time < floatTime) {
            if (NextActivateGoal(bot)) return false;
            BotEnterSeekNearbyGoal(bot, "activate entity: time out");
            return false;
        }
    } else {
        if (!activate.shoot && G_SysBotGoalReached(bot.origin, goal)) activate.time = 0;
        if (activate.time < floatTime) {
            // Returns false without a switch, so this node runs again at once with the next goal
            // on the stack.
            if (NextActivateGoal(bot)) return false;
            BotEnterSeekNearbyGoal(bot, "activate entity: activated");
            return false;
        }
        if (BotCheckObstaclesAhead(bot, goal)) return false;
        result = BotMoveToGoal(bot, goal, activate.time, true);
    }

    BotShootObstacles(bot, result);
    // Follows BotShootObstacles, so a mine or body in the way has first claim on view and weapon.
    if (activate.shoot) AimMoveAtActivateTarget(bot, activate, result);
    BotLookWhileMoving(bot, result, goal, kSeekView);

    if (BotSeekEnemy(bot, -1)) {
        TakeOnEnemy(bot, BotEnterBattleNearbyGoal, "activate entity: found enemy");
        // Cleared only here, after the last use of the activate reference.
        BotClearActivateStack(bot);
    }
    return true;
}

/*
 * Steers a bot toward another player while it has no one to fight, and hands over to the battle
 * fight once BotSeekEnemy finds an enemy. Each run picks a target, checks the reasons to leave,
 * then makes the target's position the single goal on the stack and moves there. No target is
 * remembered between runs, so the bot may turn to another player from one think to the next. The
 * ways out reset ltgType, because entering this node marks the hunt there.
 */
#include "base/math/random.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/nodes/node_steps.h"
#include "game/server/clients/client.h"
#include "game/server/entities/entity.h"
#include "game/server/module/bot_calls.h"
#include "game/server/settings/cvars.h"

// With insta-gib every hit kills, so a bot without an enemy hunts the nearest player it can reach.

namespace {

/// Farther than any two points of a map, so that every reachable player is a candidate.
constexpr float kFarthestTarget = 100000000;
constexpr float kCloseToTarget = 50;

struct Hunted {
    int entity = -1;
    // Kept squared to match DistanceSquared; 1e8 squared is 1e16, which a float holds easily.
    float distanceSquared = kFarthestTarget * kFarthestTarget;
};

/// The area of a reachable entity, or 0.
int ReachableArea(const BotState& bot, const AreaEntityInfo& info) {
    const int area = G_SysNavAreaOfPoint(info.origin);
    if (!area) return 0;
    // A travel time of 0 means that no route exists, so at least 1 is required.
    return G_SysNavTravelTime(bot.areaNum, &bot.origin, area, kBotDefaultTravelFlags) >= 1 ? area : 0;
}

bool PlayerIsInPlay(int client) {
    playerState ps;
    // A client whose player state cannot be copied counts as in play; only a copied state with
    // another movement type rules it out.
    return !BotCopyPlayerState(client, ps) || ps.pm_type == kPlayerNormal;
}

void Consider(const BotState& bot, int entity, const AreaEntityInfo& info, Hunted& best) {
    const float distanceSquared = DistanceSquared(info.origin, bot.origin);
    // On equal distances the player considered first stays.
    if (distanceSquared >= best.distanceSquared) return;
    best = {entity, distanceSquared};
}

int BotInstaGibTarget(const BotState& bot) {
    Hunted best;
    if (bot.enemy >= 0) {
        AreaEntityInfo info;
        BotAreaEntityInfo(bot.enemy, info);
        // The current enemy gets in first if seen and reachable, but a nearer player in play can
        // still replace it below.
        if (BotEnemyVisible(bot) && ReachableArea(bot, info)) Consider(bot, bot.enemy, info, best);
    }
    // Holds the nearest reachable player of any kind, as a fallback. With a dead player at 200
    // units and a living one at 900, the living one is the target; the dead one is used only if
    // best stays empty.
    Hunted anyone;
    for (int client = 0; client < kMaxClients; ++client) {
        if (client == bot.client) continue;
        AreaEntityInfo info;
        BotAreaEntityInfo(client, info);
        if (!info.valid || !ReachableArea(bot, info)) continue;
        Consider(bot, client, info, anyone);
        if (PlayerIsInPlay(client)) Consider(bot, client, info, best);
    }
    return best.entity >= 0 ? best.entity : anyone.entity;
}

void BotInstaGibStrip(BotState& bot) {
    GameEntity& entity = gameEntities[bot.entityNum];
    // The flags are on the entity and the powerups in the client's player state, so both places
    // have to be cleared.
    entity.entityFlags &= ~kFlagBotInstaGibPowerups;
    if (!entity.client) return;
    entity.client->ps.powerups[kPowerupHaste] = 0;
    entity.client->ps.powerups[kPowerupInvisibility] = 0;
}

/// True after leaving because the bot watches, the level ends or it died.
bool LeftForLife(BotState& bot) {
    if (BotSpectating(bot)) {
        bot.ltgType = kLtgNone;
        BotEnterObserver(bot, "insta gib!: observer");
    } else if (BotInIntermission(bot)) {
        BotInstaGibStrip(bot);
        bot.ltgType = kLtgNone;
        BotEnterIntermission(bot, "insta gib!: intermission");
    } else if (BotDead(bot)) {
        BotInstaGibStrip(bot);
        // BotEnterRespawn leaves ltgType alone, so the mark of the hunt has to be removed here.
        bot.ltgType = kLtgNone;
        BotEnterRespawn(bot, "insta gib!: bot dead");
    } else {
        return false;
    }
    return true;
}

GoalRecord TargetGoal(int target, const AreaEntityInfo& info) {
    GoalRecord goal = {};
    goal.origin = info.origin;
    goal.area = G_SysNavAreaOfPoint(info.origin);
    goal.mins = info.mins;
    goal.maxs = info.maxs;
    goal.entity = target;
    return goal;
}

}  // namespace

bool BotNodeInstaGib(BotState& bot) {
    const int target = BotInstaGibTarget(bot);
    if (LeftForLife(bot)) return false;
    // Read on each run, so turning the setting off during a game sends the bot back to ordinary
    // goals.
    if (!g_instaGib.integer) {
        bot.ltgType = kLtgNone;
        BotEnterSeekLongTermGoal(bot, "insta gib!: no ai node");
        return false;
    }
    if (BotSeekEnemy(bot, -1)) {
        bot.ltgType = kLtgNone;
        G_SysBotAvoidReachResetLast(bot.moveState);
        // The battle nodes read the same stack, so the goal of the hunt must not stay on it.
        G_SysBotGoalStackClear(bot.goalState);
        BotEnterBattleFight(bot, "insta gib!: found enemy");
        return false;
    }
    // Scaled by the length of the think, so that the bot looks around about equally often at any
    // think rate.
    const float lookAroundChance = bot.thinkTime * kLookAroundChancePerSecond;
    if (target < 0) {
        BotMaybeLookAround(bot, lookAroundChance);
        return true;
    }

    // Starts from the default on each run, so that the hazard and rocket jump flags added below
    // last no longer than their cause.
    bot.travelFlags = kBotDefaultTravelFlags;
    AreaEntityInfo info;
    BotAreaEntityInfo(target, info);
    const GoalRecord goal = TargetGoal(target, info);
    // Without this the stack would gain one more goal with each think.
    G_SysBotGoalStackClear(bot.goalState);
    G_SysBotGoalPush(bot.goalState, goal);
    // Close to the target the bot now and then spends a think looking around instead of moving.
    // The draw is made here, hence the chance of 1 in the call.
    if (Distance(info.origin, bot.origin) < kCloseToTarget && BG_RandomFraction() < lookAroundChance) {
        BotMaybeLookAround(bot, 1);
        return true;
    }
    if (BotInHazard(bot)) bot.travelFlags |= kBotHazardTravel;
    if (BotWantsRocketJump(bot)) bot.travelFlags |= kBotRocketJumpTravel;
    BotMapSpecifics(bot);
    if (BotCheckObstaclesAhead(bot, goal)) {
        bot.ltgType = kLtgNone;
        return false;
    }
    // The hunt keeps no timer of its own; its goal is pushed afresh every think.
    float timer = floatTime;
    BotMoveResult result = BotMoveToGoal(bot, goal, timer, true);
    BotShootObstacles(bot, result);
    // If the move failed while the target is off the ground, the bot looks straight at the target,
    // not along its route.
    if (result.failure && info.details.groundEntity == kEntityNone) {
        BotLookAtPoint(bot, info.origin);
    } else {
        BotLookWhileMoving(bot, result, goal, kSeekView);
    }
    return true;
}

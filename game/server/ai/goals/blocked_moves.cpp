#include <cstdint>

#include "base/math/angles.h"
#include "game/server/ai/goals/activate.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// What a bot does when its way is blocked, and the look ahead along its route for doors to open.

namespace {

/// A bot blocked this long gives up its goal and chooses another.
constexpr float kBlockedGiveUpSeconds = 0.4f;
/// A sideways move shorter than this has no direction worth keeping.
constexpr float kMinMoveLength = 0.1f;
constexpr float kFullTurn = 360;

/// The same goal area is looked ahead to at most once in this long.
constexpr float kLookAheadSeconds = 6;
constexpr int kLookAheadAreas = 100;
constexpr int kLookAheadTime = 1000;
constexpr int kLookAheadStops = AAS_ROUTESTOP_TRAVELTYPE | AAS_ROUTESTOP_CONTENTS;

Vec3 RandomHorizontalDirection() { return B_AnglesToForward({0, BotRandom() * kFullTurn, 0}); }

bool MoveInDirection(BotState& bot, Vec3 direction) {
    return G_SysBotMoveDirection(bot.moveState, direction, kBotFullSpeed, kBotMoveWalk);
}

/// The mover's inline model number, when the entity is a map model; else 0.
int MapModelOf(int entity) {
    const int model = BotEntityInfo(entity).details.modelIndex;
    return model > 0 && model <= BotMaxInlineModel() ? model : 0;
}

/// Drops a stack top that is no longer in use, so that the new goal goes on an empty stack.
void DropStaleTop(BotState& bot) {
    if (bot.activateStack && !bot.activateStack->inUse) bot.activateStack = nullptr;
}

/// Starts on what opens the blocking mover. True when the bot need do nothing more about the block.
bool OpenBlockingMover(BotState& bot, const BotMoveResult& result) {
    ActivateGoal activateGoal;
    if (!BotGetActivateGoal(bot, result.blockEntity, activateGoal)) {
        BotSetActivateGoalAreas(activateGoal, true);
        return false;
    }
    DropStaleTop(bot);
    if (BotAlreadyActivating(bot, activateGoal.goal.entity)) {
        // The areas stay off only for the attempt already stacked.
        BotSetActivateGoalAreas(activateGoal, true);
    } else {
        BotGoForActivateGoal(bot, activateGoal);
    }
    return !(result.flags & MOVERESULTFLAG_ONTOPOFOBSTACLE) && G_SysNavAreaHasReach(bot.areaNum);
}

void Sidestep(BotState& bot, const BotMoveResult& result) {
    Vec3 ahead = Horizontal(result.moveDirection);
    if (B_VecNormalize(ahead) < kMinMoveLength) ahead = RandomHorizontalDirection();
    Vec3 sideways = {ahead.y, -ahead.x, 0};
    if (bot.flags & kBotSidestepFlipped) sideways = -sideways;
    if (MoveInDirection(bot, sideways)) return;
    bot.flags ^= kBotSidestepFlipped;
    MoveInDirection(bot, sideways - ahead);
}

}  // namespace

void BotHandleBlocked(BotState& bot, BotMoveResult& result, bool activate) {
    if (!result.blocked) {
        bot.notBlockedTime = floatTime;
        return;
    }
    if (result.type == MOVERESULT_INSOLIDAREA) {
        const Vec3 direction = RandomHorizontalDirection();
        MoveInDirection(bot, direction);
        result.failure = 0;
        result.moveDirection = direction;
        return;
    }
    if (activate && MapModelOf(result.blockEntity) && OpenBlockingMover(bot, result)) return;
    Sidestep(bot, result);
    if (floatTime - kBlockedGiveUpSeconds > bot.notBlockedTime) {
        if (bot.aiNode == BotNodeSeekNearbyGoal) {
            bot.nbgTime = 0;
        } else if (bot.aiNode == BotNodeSeekLongTermGoal) {
            bot.ltgTime = 0;
        }
    }
}

bool BotCheckObstaclesAhead(BotState& bot, const GoalRecord& goal) {
    if (!BotPredictsObstacles()) return false;
    if (goal.area == bot.predictObstaclesGoalArea && bot.predictObstaclesTime > floatTime - kLookAheadSeconds) {
        return false;
    }
    bot.predictObstaclesGoalArea = goal.area;
    bot.predictObstaclesTime = floatTime;

    AasRouteWalkResult walk{};
    G_SysNavPredictRoute(walk, bot.areaNum, bot.origin, goal.area, bot.travelFlags, kLookAheadAreas, kLookAheadTime,
                         kLookAheadStops, AAS_CONTENTS_MOVER, AAS_TF_BRIDGE, 0);
    if (!(walk.stopEvent & AAS_ROUTESTOP_CONTENTS) || !(walk.endContents & AAS_CONTENTS_MOVER)) return false;
    const int model = static_cast<int>(static_cast<uint32_t>(walk.endContents) >> kAreaMoverModelShift);
    if (!model) return false;
    const GameEntity* const mover = BotFindMover(model);
    if (!mover || mover->Number() == 0) return false;

    ActivateGoal activateGoal;
    if (!BotGetActivateGoal(bot, mover->Number(), activateGoal)) return false;
    DropStaleTop(bot);
    if (!BotAlreadyActivating(bot, activateGoal.goal.entity)) {
        BotGoForActivateGoal(bot, activateGoal);
        return true;
    }
    BotSetActivateGoalAreas(activateGoal, true);
    return false;
}

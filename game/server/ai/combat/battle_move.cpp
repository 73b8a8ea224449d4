/*
 * Moves a bot for one think during a fight. While the chase time runs it heads for the enemy's
 * last known position; otherwise attack skill decides whether it stands, only adjusts its
 * distance, or strafes as well. Crouch, jump and strafe timers in the bot state carry the rhythm
 * from one think to the next. Only the chase fills in the move result; the other paths return it
 * zeroed, even when a move is refused.
 */
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/module/bot_calls.h"

// How a bot moves while it fights: strafing, crouching, jumping, and keeping its distance.

namespace {

/// Below this attack skill a bot stands still; up to the other it only walks toward or away.
constexpr float kStandStillSkill = 0.2f;
constexpr float kWalkOnlySkill = 0.4f;
/// Above this skill the strafe rhythm varies.
constexpr float kVariedStrafeSkill = 0.7f;
constexpr float kStrafeChangeBase = 0.4f;
constexpr float kStrafeChangeSpread = 0.2f;
/// A draw above this changes the strafe direction once its time is up.
constexpr float kStrafeFlipDraw = 0.935f;
constexpr float kBackOffChance = 0.1f;
constexpr float kCrouchPauseSeconds = 1;
// A croucher trait of 0.6 holds the crouch for 3 seconds.
constexpr float kCrouchSecondsPerTrait = 5;
constexpr float kJumpPauseSeconds = 1;
/// The distance kept from the enemy, give or take the range; the gauntlet closes in.
constexpr float kKeptDistance = 140;
constexpr float kKeptDistanceRange = 40;
// One try for each side.
constexpr int kStrafeTries = 2;

bool Move(BotState& bot, Vec3 direction, int moveType) {
    return G_SysBotMoveDirection(bot.moveState, direction, kBotFullSpeed, moveType);
}

/// Runs to where the enemy was last seen.
BotMoveResult ChaseLastSighting(BotState& bot, int travelFlags) {
    const GoalRecord goal = BotPointGoal(bot.lastEnemyOrigin, bot.lastEnemyArea, bot.enemy);
    BotPrepareMove(bot);
    BotMoveResult result;
    G_SysBotMoveTowardGoal(result, bot.moveState, &goal, travelFlags);
    return result;
}

// Draws for a jump first and for a crouch only if that fails. No draw is made during a crouch or
// in the pause after it, so a running crouch cannot be broken by a jump.
int ChooseMoveType(BotState& bot) {
    int moveType = kBotMoveWalk;
    if (bot.attackCrouchTime < floatTime - kCrouchPauseSeconds) {
        const float croucher = BotTraitShare(bot, kTraitCroucher);
        if (BotRandom() < BotTraitShare(bot, kTraitJumper)) {
            moveType = kBotMoveJump;
        } else if (BotRandom() < croucher) {
            bot.attackCrouchTime = floatTime + kCrouchSecondsPerTrait * croucher;
        }
    }
    if (bot.attackCrouchTime > floatTime) moveType = kBotMoveCrouch;
    if (moveType == kBotMoveJump) {
        // A jump drawn too soon after the last becomes a walk and leaves the timer alone, so
        // repeated draws do not put off the next jump.
        if (bot.attackJumpTime > floatTime) {
            moveType = kBotMoveWalk;
        } else {
            bot.attackJumpTime = floatTime + kJumpPauseSeconds;
        }
    }
    return moveType;
}

void UpdateStrafeRhythm(BotState& bot, float attackSkill) {
    bot.attackStrafeTime += bot.thinkTime;
    float changeTime = kStrafeChangeBase + kStrafeChangeSpread * (1 - attackSkill);
    if (attackSkill > kVariedStrafeSkill) changeTime += kStrafeChangeSpread * BotCrandom();
    // Passing the time only permits a change; the draw must succeed too, so the bot often keeps
    // its side longer and is harder to predict.
    if (bot.attackStrafeTime > changeTime && BotRandom() > kStrafeFlipDraw) {
        bot.flags ^= kBotStrafeRight;
        bot.attackStrafeTime = 0;
    }
}

}  // namespace

BotMoveResult BotBattleMove(BotState& bot, int travelFlags) {
    if (bot.attackChaseTime > floatTime) return ChaseLastSighting(bot, travelFlags);

    BotMoveResult result{};
    const float attackSkill = BotTraitShare(bot, kTraitAttackSkill);
    if (attackSkill < kStandStillSkill) return result;
    BotPrepareMove(bot);

    Vec3 forward = BotEntityInfo(bot.enemy).origin - bot.origin;
    // Normalizes forward in place and returns its former length, so backward has to be derived
    // after this.
    const float distance = B_VecNormalize(forward);
    const Vec3 backward = -forward;
    const int moveType = ChooseMoveType(bot);
    const bool gauntlet = bot.curPs.weapon == kWeaponGauntlet;
    // Other weapons give a band from 100 to 180 in which neither test holds. With the gauntlet
    // both values are 0, so the bot is never too close and keeps closing in.
    const float kept = gauntlet ? 0 : kKeptDistance;
    const float range = gauntlet ? 0 : kKeptDistanceRange;
    const bool tooFar = distance > kept + range;
    const bool tooClose = distance < kept - range;

    if (attackSkill <= kWalkOnlySkill) {
        if (tooFar) Move(bot, forward, moveType);
        if (tooClose) Move(bot, backward, moveType);
        return result;
    }

    UpdateStrafeRhythm(bot, attackSkill);
    for (int attempt = 0; attempt < kStrafeTries; ++attempt) {
        // Flattened first, so the sideways direction stays horizontal when the enemy is higher or
        // lower.
        const Vec3 level = Normalized(Horizontal(forward));
        Vec3 direction = Cross(level, kVecUp);
        if (bot.flags & kBotStrafeRight) direction = -direction;
        if (BotRandom() < kBackOffChance) {
            direction += backward;
        } else if (tooFar) {
            direction += forward;
        } else if (tooClose) {
            direction += backward;
        }
        if (Move(bot, direction, moveType)) return result;
        // A refused move switches sides for the next try and restarts the rhythm. If both tries
        // fail, the flag has flipped twice and is back where it began.
        bot.flags ^= kBotStrafeRight;
        bot.attackStrafeTime = 0;
    }
    return result;
}

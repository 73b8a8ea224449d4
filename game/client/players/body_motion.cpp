/*
 * Works out how a player's body stands and moves, from the entity's animation fields, angles and
 * velocity. CG_PlayerBodyAngles swings torso and legs after the view, and CG_AnimatePlayerBody
 * steps both through their animations; CG_ShowLerpFrame hands the resulting frames to a model
 * part. What must last between frames is kept in the entity's pose. The swing flag of the legs is
 * set by the first and read by the second, so their order decides whether a turn shows at once.
 * ResetPlayerEntity drops the old motion and starts from the present angles.
 */
#include "game/client/players/body_motion.h"

#include <algorithm>

#include "base/math/angles.h"
#include "base/math/trig.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/trajectory.h"

namespace {

/// A frame that is due later than this is left over from before a jump of the clock.
constexpr int kLongestWait = 200;
constexpr float kHasteSpeed = 1.5f;

/// By the direction of movement: how far the legs turn from the view.
constexpr float kLegsTurns[] = {0, 22, 45, -22, 0, 22, -45, -22};
constexpr float kTorsoTurnShare = 0.25f;
constexpr float kTorsoPitchShare = 0.75f;
// Slack and limit in degrees, then the speed of the swing.
constexpr SwingRule kTorsoPitchSwing = {15, 30, 0.1f};
constexpr float kTorsoSlack = 25, kLegsSlack = 40, kYawLimit = 90;
/// Degrees for each unit a second.
constexpr float kLeanPerSpeed = 0.05f;
constexpr int kTwitchTime = 200;
constexpr float kTwitchRoll = 20;

int CheckedAnimation(int field) {
    const int index = AnimationNumber(field);
    // The number comes from the entity state and is about to index the model's table, so a bad one
    // stops the game here.
    if (!B_InRange(index, kAnimationCount)) CG_Abort("Bad animation number: %i", index);
    return index;
}

void CG_StartLerpAnimation(const PlayerModel& model, LerpFrame& lerp, int animation) {
    const int index = CheckedAnimation(animation);
    // Keeps the field as it came, not the bare index. CG_AdvanceLerpFrame compares fields, so a
    // changed field restarts an animation even when both give the same index.
    lerp.animationIndex = animation;
    lerp.animation = &model.animations[index];
    // Begins from the time of the frame in progress, so that the old pose blends into the new
    // animation.
    lerp.animationStart = lerp.frameTime + lerp.animation->initialFrameTime;
    if (cg_debuganim.integer) CG_ConsolePrintf("Anim: %i\n", index);
}

void StepToNextFrame(LerpFrame& lerp, float speedScale) {
    const Animation& animation = *lerp.animation;
    // Until the animation starts, its first frame is the one to reach.
    lerp.frameTime = cg.time < lerp.animationStart ? lerp.animationStart : lerp.frameTime + animation.frameTime;
    // Counted from the start and not from the last frame, so that the speed scales the whole
    // distance: 200 ms at 50 ms a frame is 4 steps, and haste makes that frame 6. The caller has
    // ruled out a frame time of 0.
    const int steps = std::max(lerp.frameTime - lerp.animationStart, 0) / animation.frameTime;
    int offset = B_FloatToInt(static_cast<double>(steps) * speedScale);
    if (offset >= animation.frameCount && animation.loopFrames > 0) {
        // With 10 frames of which the last 4 loop, offset 13 is frame 9 and offset 14 goes back to
        // frame 6.
        offset = animation.frameCount - animation.loopFrames + (offset - animation.frameCount) % animation.loopFrames;
    } else if (offset >= animation.frameCount) {
        // Without a loop the last frame is held, and its time set to now, so that a following
        // animation starts from the present.
        offset = animation.frameCount - 1;
        lerp.frameTime = cg.time;
    }
    // For 5 frames from 20 on, a reversed animation begins at 24 and ends at 20.
    lerp.frame = animation.firstFrame + (animation.reversed ? animation.frameCount - 1 - offset : offset);

    // After a long gap the next frame may already be overdue; it is then due now.
    if (lerp.frameTime >= cg.time) return;
    lerp.frameTime = cg.time;
    if (cg_debuganim.integer) CG_ConsolePrintf("Clamp lf->frameTime\n");
}

float LegsTurn(const entityState& state) {
    // The dead do not turn their legs, and their direction is not even read.
    const int direction = state.eFlags & kEntityDead ? 0 : B_FloatToInt(state.angles2[kYaw]);
    if (!B_InRange(direction, std::size(kLegsTurns))) CG_Abort("Bad player movement angle");
    return kLegsTurns[direction];
}

/// Into the direction of movement, of legs that are level before they lean: their forward and left axes lie flat, and
/// only their turn needs working out.
Vec3 Lean(const entityState& state, float legsYaw) {
    // A frozen body stays upright, whatever its velocity.
    if (CG_HasPowerup(state, kPowerupFrozen)) return kVecZero;
    const auto [sine, cosine] = B_SinCos(legsYaw * kRadiansPerDegree);
    const Vec3 forward = {cosine, sine, 0}, left = {-sine, cosine, 0};
    // With cg_playerLean at 1, a speed of 300 straight ahead pitches the legs by 15 degrees.
    const float scale = cg_playerLean.value * kLeanPerSpeed;
    const Vec3 velocity = state.pos.trDelta;
    return {Dot(velocity, forward) * scale, 0, -(Dot(velocity, left) * scale)};
}

float PainTwitch(const PlayerPose& pose) {
    const int elapsed = cg.time - pose.painTime;
    // A pain time still ahead of the clock gives a negative number and no twitch, like one long
    // past.
    if (!B_InRange(elapsed, kTwitchTime)) return 0;
    // Fades evenly: 20 degrees at first, 10 after 100 ms.
    const float roll = kTwitchRoll * (1 - static_cast<float>(elapsed) / kTwitchTime);
    return pose.painDirection ? roll : -roll;
}

}  // namespace

void CG_SwingTowardAngle(float destination, const SwingRule& rule, float& angle, bool& swinging) {
    const float swing = B_AngleDelta(destination, angle);
    const float distance = B_AbsFloat(swing);
    // A part at rest ignores a turn within the slack. Once swinging, it goes on inside the slack
    // until it arrives.
    if (!swinging && distance <= rule.slack) return;

    // With a slack of 40, a distance of 15 moves at half speed, 30 at normal speed and 60 at
    // double.
    const float urgency = distance < rule.slack / 2 ? 0.5f : distance < rule.slack ? 1 : 2;
    const float move = static_cast<float>(CG_SceneStep()) * urgency * rule.speed;
    swinging = distance > move;
    float behind = swinging ? distance - move : 0;
    // A part that lags too far is dragged along: 120 degrees behind with a limit of 90 becomes 89.
    if (behind > rule.limit) behind = rule.limit - 1;
    // Puts the remaining lag on the side from which the part is coming.
    angle = B_QuantizeAngle(destination - (swing < 0 ? -behind : behind));
}

void CG_AdvanceLerpFrame(const PlayerModel& model, LerpFrame& lerp, int animation, float speedScale) {
    if (!cg_animspeed.integer) {
        lerp.previousFrame = lerp.frame = 0;
        lerp.backFraction = 0;
        return;
    }
    if (animation != lerp.animationIndex || !lerp.animation) CG_StartLerpAnimation(model, lerp, animation);
    if (cg.time >= lerp.frameTime) {
        lerp.previousFrame = lerp.frame;
        lerp.previousFrameTime = lerp.frameTime;
        // Keeps a frame time of 0 from the division in StepToNextFrame.
        if (lerp.animation->frameTime <= 0) return;
        StepToNextFrame(lerp, speedScale);
    }
    if (lerp.frameTime > cg.time + kLongestWait) lerp.frameTime = cg.time;
    // After the clock has jumped back, a previous frame in the future would spoil the span below.
    lerp.previousFrameTime = std::min(lerp.previousFrameTime, cg.time);

    const int span = lerp.frameTime - lerp.previousFrameTime;
    // The share of the old frame that still shows: from 1000 to 1050, at 1020, it is 0.6. Two
    // equal times show the new frame alone.
    lerp.backFraction = span == 0 ? 0 : static_cast<float>(lerp.frameTime - cg.time) / static_cast<float>(span);
}

void CG_ShowLerpFrame(const LerpFrame& lerp, refEntity& part) {
    part.oldFrame = lerp.previousFrame;
    part.frame = lerp.frame;
    part.backLerp = lerp.backFraction;
}

BodyAxes CG_PlayerBodyAngles(ClientEntity& entity, const PlayerModel& model) {
    const entityState& state = entity.current;
    PlayerPose& pose = entity.pose;
    Vec3 head = entity.drawAngles;
    head[kYaw] = B_QuantizeAngle(head[kYaw]);

    // Only a player at rest lets the view drift away from the body.
    if (AnimationNumber(state.legsAnim) != kLegsIdle || AnimationNumber(state.torsoAnim) != kTorsoStand) {
        pose.legs.yawSwinging = pose.torso.yawSwinging = pose.torso.pitchSwinging = true;
    }
    const float turn = LegsTurn(state);
    // The torso follows a quarter of the legs' turn: 11.25 degrees when the legs take 45.
    CG_SwingTowardAngle(head[kYaw] + turn * kTorsoTurnShare, {kTorsoSlack, kYawLimit, cg_swingSpeed.value},
                        pose.torso.yaw, pose.torso.yawSwinging);
    CG_SwingTowardAngle(head[kYaw] + turn, {kLegsSlack, kYawLimit, cg_swingSpeed.value}, pose.legs.yaw,
                        pose.legs.yawSwinging);
    // The difference from 0 gives the pitch a sign before it is scaled, so that 350 counts as -10
    // and yields -7.5.
    CG_SwingTowardAngle(B_AngleDelta(head[kPitch], 0) * kTorsoPitchShare, kTorsoPitchSwing, pose.torso.pitch,
                        pose.torso.pitchSwinging);

    const Vec3 torso = {model.fixedTorso ? 0 : pose.torso.pitch, pose.torso.yaw, 0};
    // Fixed legs take the torso's yaw and do not lean.
    Vec3 legs = {0, model.fixedLegs ? pose.torso.yaw : pose.legs.yaw, 0};
    if (!model.fixedLegs) legs += Lean(state, legs[kYaw]);
    // Added after the torso's angles are settled, so the twitch moves the head alone.
    head[kRoll] += PainTwitch(pose);
    // Torso and head are relative to the part that carries them: torso to legs, head to torso.
    // Only the legs' axes are in the world's terms.
    return {B_AxisFromAngles(legs), B_AxisFromAngles(B_AnglesDelta(torso, legs)),
            B_AxisFromAngles(B_AnglesDelta(head, torso))};
}

void CG_AnimatePlayerBody(ClientEntity& entity, const PlayerModel& model) {
    const entityState& state = entity.current;
    PlayerPose& pose = entity.pose;
    // Frozen wins over haste. At a speed of 0 the frame offset stays 0, which holds an animation
    // at its start.
    const float speed = CG_HasPowerup(state, kPowerupFrozen)  ? 0
                        : CG_HasPowerup(state, kPowerupHaste) ? kHasteSpeed
                                                              : 1;
    // Legs that idle while their yaw still swings play the turning steps, so that the feet do not
    // slide round.
    const bool shuffling = pose.legs.yawSwinging && AnimationNumber(state.legsAnim) == kLegsIdle;
    CG_AdvanceLerpFrame(model, pose.legs, shuffling ? kLegsTurn : state.legsAnim, speed);
    CG_AdvanceLerpFrame(model, pose.torso, state.torsoAnim, speed);
}

void ResetPlayerEntity(ClientEntity& entity) {
    const entityState& state = entity.current;
    // Called for the check alone, so that a bad number stops the game before the pose is touched.
    CheckedAnimation(state.legsAnim);
    CheckedAnimation(state.torsoAnim);
    entity.drawOrigin = BG_EvaluateTrajectory(state.pos, cg.time);
    entity.drawAngles = BG_EvaluateTrajectory(state.apos, cg.time);
    // The fields not named go back to their defaults, which drops the old animation and swing.
    // Starting at the present yaw spares the body a turn from where it last stood.
    entity.pose.legs = {.yaw = entity.drawAngles[kYaw]};
    entity.pose.torso = {.yaw = entity.drawAngles[kYaw], .pitch = entity.drawAngles[kPitch]};
    if (cg_debugposition.integer) {
        CG_ConsolePrintf("%i ResetPlayerEntity yaw=%f\n", state.number, entity.pose.torso.yaw);
    }
}

/*
 * Works out how the parts of a previewed player turn over time. The head takes the view's
 * direction at once, while torso and legs swing after it by rules with a tolerance, a limit and a
 * speed. The angles reached are kept in the record, so each call continues from the last and must
 * be given the time passed since. The weapon's barrel works differently: its angle is computed
 * from the time since it last started or stopped.
 */
#include <algorithm>

#include "base/math/angles.h"
#include "game/ui/preview/motion.h"

namespace {

/// In degrees.
struct SwingRule {
    float tolerance;  ///< How far the goal may move before the part follows.
    float limit;      ///< How far the part may ever lag.
    float speed;      ///< Each millisecond.
};
constexpr SwingRule kTorsoYaw = {25, 90, 0.3f};
constexpr SwingRule kLegsYaw = {40, 90, 0.3f};
constexpr SwingRule kTorsoPitch = {15, 30, 0.1f};
constexpr float kTorsoShareOfStrafe = 0.25f;
constexpr float kTorsoShareOfPitch = 0.75f;

// Moves the angle towards the goal and returns it. With the torso's yaw at 0, a goal of 60 and 16
// ms, the step is 16 * 2 * 0.3 = 9.6, so about 50.4 degrees remain and the angle becomes about
// 9.6.
float UI_SwingToward(SwingingAngle& angle, float goal, const SwingRule& rule, int msec) {
    const float gap = B_AngleDelta(goal, angle.degrees);
    const float distance = B_AbsFloat(gap);
    // The tolerance only holds back a part at rest. Once swinging, it goes on until it reaches the
    // goal.
    if (!angle.swinging && distance <= rule.tolerance) return angle.degrees;

    // Slows down on approach: double speed from the tolerance outwards, normal speed inside it,
    // half speed in its inner half.
    const float haste = distance < rule.tolerance / 2 ? 0.5f : distance < rule.tolerance ? 1 : 2;
    // Stopping at 0 keeps a long frame from carrying the part past its goal.
    float remaining = std::max(distance - static_cast<float>(msec) * haste * rule.speed, 0.0f);
    angle.swinging = remaining > 0;
    // A part left too far behind is pulled along at once: with a limit of 90, a remainder of 140
    // becomes 89.
    if (remaining > rule.limit) remaining = rule.limit - 1;
    angle.degrees = B_QuantizeAngle(gap > 0 ? goal - remaining : goal + remaining);
    return angle.degrees;
}

/// How far the legs turn away from the view, towards the movement.
float StrafeYaw(const PreviewPose& pose) {
    constexpr float kNegligible = 0.01f;
    // By the signs of the sideways and of the forward movement.
    constexpr float kYaws[3][3] = {{-22, 45, 22}, {0, -22, 0}, {22, -45, -22}};
    // The small threshold keeps rounding errors in straight movement from counting as sideways.
    const auto signIndex = [](float share) { return share <= -kNegligible ? 0 : share >= kNegligible ? 2 : 1; };
    const Vec3 direction = B_AnglesToForward(pose.viewAngles - pose.moveAngles);
    // Moving where one looks gives 0; a movement turned 45 degrees to positive yaw gives 22, and
    // one turned 90 degrees gives 45.
    return kYaws[signIndex(direction.y)][signIndex(direction.x)];
}

}  // namespace

BodyAxes UI_PreviewAngles(PlayerPreviewRecord& record, int msec) {
    if (record.legs.Number() != kLegsIdle || record.torso.Number() != kTorsoStand) {
        // While the player does anything but stand idle, the parts line up with their goals even
        // within the tolerance.
        record.torso.yaw.swinging = record.torso.pitch.swinging = record.legs.yaw.swinging = true;
    }
    Vec3 head = record.pose.viewAngles;
    head[kYaw] = B_QuantizeAngle(head[kYaw]);
    const float strafe = StrafeYaw(record.pose);
    // As a signed angle, 350 becomes -10, so that three quarters of it are -7.5 and not 262.5.
    const float pitch = B_AngleDelta(head[kPitch], 0);

    const Vec3 torso = {UI_SwingToward(record.torso.pitch, kTorsoShareOfPitch * pitch, kTorsoPitch, msec),
                        UI_SwingToward(record.torso.yaw, head[kYaw] + kTorsoShareOfStrafe * strafe, kTorsoYaw, msec),
                        0};
    const Vec3 legs = {0, UI_SwingToward(record.legs.yaw, head[kYaw] + strafe, kLegsYaw, msec), 0};
    // Each part is attached to the one below and inherits its rotation, so only the differences
    // are passed on. With the view at yaw 0, legs at 45 and torso at 11.25, the torso gets -33.75
    // and the head -11.25.
    return {.legs = B_AxisFromAngles(legs),
            .torso = B_AxisFromAngles(B_AnglesDelta(torso, legs)),
            .head = B_AxisFromAngles(B_AnglesDelta(head, torso))};
}

float UI_PreviewSpinBarrel(PlayerPreviewRecord& record) {
    constexpr float kDegreesPerMsec = 0.9f;
    constexpr float kRunDownMsec = 1000;
    const auto elapsed = static_cast<float>(record.clock - record.barrelTime);
    const float coasted = std::min(elapsed, kRunDownMsec);
    // At full speed 100 ms turn the barrel by 90 degrees. Running down, it has turned 350 after
    // 500 ms and 450 after a second, where the cap on the time holds it still.
    const float turned = record.barrelSpinning ? elapsed * kDegreesPerMsec
                                               : coasted * (1 - coasted / kRunDownMsec + kDegreesPerMsec) / 2;
    const float angle = record.barrelAngle + turned;
    // When the attack starts or ends, the current angle becomes the new base, so the barrel goes
    // on from where it is without a jump.
    if (record.barrelSpinning != record.IsAttacking()) {
        record.barrelSpinning = record.IsAttacking();
        record.barrelTime = record.clock;
        record.barrelAngle = B_QuantizeAngle(angle);
    }
    return angle;
}

/*
 * Steers a bot's view toward its ideal angles and packs the library's input into a user command.
 * The view is turned by a smooth or an overreacting step per angle; the input's actions, direction
 * and speed become buttons, angles and moves. Delta angles are taken out of the command's angles,
 * and the caller can add them to a stored view or remove them again.
 */
#include "game/server/ai/core/controls.h"

#include <algorithm>

#include "base/math/angles.h"
#include "base/math/scalar.h"

namespace {

constexpr float kSmallestMaxChange = 240;
constexpr float kOverreactionLimit = 180;
constexpr float kOverreactionDamping = 0.45f;
/// The command's moves for a speed of kBotFullSpeed.
constexpr float kMovePerSpeed = static_cast<float>(kFullMove) / kBotFullSpeed;

struct ActionButton {
    int32_t action;
    int32_t button;
};

constexpr ActionButton kActionButtons[] = {
    {BOTACT_ATTACK, kButtonAttack},     {BOTACT_TALK, kButtonTalk},         {BOTACT_GESTURE, kButtonGesture},
    {BOTACT_USE, kButtonUse},           {BOTACT_WALK, kButtonWalk},         {BOTACT_AFFIRMATIVE, kButtonAffirmative},
    {BOTACT_NEGATIVE, kButtonNegative}, {BOTACT_GETFLAG, kButtonGetFlag},   {BOTACT_GUARDBASE, kButtonGuardBase},
    {BOTACT_PATROL, kButtonPatrol},     {BOTACT_FOLLOWME, kButtonFollowMe},
};

struct ActionMove {
    int32_t action;
    int8_t usercmd::*move;
    int8_t value;
};

/// Later entries win.
constexpr ActionMove kActionMoves[] = {
    {BOTACT_FORWARD, &usercmd::forwardmove, kFullMove}, {BOTACT_BACK, &usercmd::forwardmove, -kFullMove},
    {BOTACT_LEFT, &usercmd::rightmove, -kFullMove},     {BOTACT_RIGHT, &usercmd::rightmove, kFullMove},
    {BOTACT_JUMP, &usercmd::upmove, kFullMove},         {BOTACT_CROUCH, &usercmd::upmove, -kFullMove},
};

int8_t ToMove(float value) { return static_cast<int8_t>(B_FloatToInt(value)); }

// Takes a share of the remaining turn, held to maxChange, so the step shrinks as the view nears
// its goal. From 10 toward 50 with a factor of 0.25 and a maxChange of 24, 40 degrees remain and
// the view moves 10, to about 20.
float TurnSmoothly(float view, float ideal, const ViewTurning& turning, float maxChange) {
    const float left = B_AbsFloat(static_cast<float>(B_FloatToInt(B_AngleDelta(view, ideal))));
    const float speed = std::min(left * turning.factor, maxChange);
    view = B_QuantizeAngle(view);
    ideal = B_QuantizeAngle(ideal);
    if (view == ideal) return view;
    const float move = B_ClampFloat(-speed, speed, B_AngleDelta(ideal, view));
    return B_QuantizeAngle(view + move);
}

// The speed carried over is doubled before the new pull is added, which lets the view swing past
// its goal. From 50 toward 10 with a factor of 0.5, a maxChange of 12 and no speed yet, the speed
// becomes -20, the view moves to about 38, and -20 × 0.45 × 0.5 = -4.5 is carried into the next
// call.
float TurnOverreacting(float view, float& speed, float ideal, const ViewTurning& turning, float maxChange) {
    view = B_QuantizeAngle(view);
    ideal = B_QuantizeAngle(ideal);
    const float diff = B_AngleDelta(view, ideal);
    speed += speed - diff * turning.factor;
    if (speed > kOverreactionLimit) speed = maxChange;
    if (speed < -kOverreactionLimit) speed = -maxChange;
    view = B_QuantizeAngle(view + B_ClampFloat(-maxChange, maxChange, speed));
    speed *= kOverreactionDamping * (1 - turning.factor);
    return view;
}

int32_t ButtonsOf(int32_t actions) {
    int32_t buttons = (actions & BOTACT_FLAG8) ? kButtonAttack : 0;
    for (const ActionButton& entry : kActionButtons) {
        if (actions & entry.action) buttons |= entry.button;
    }
    return buttons;
}

void SetMoves(usercmd& command, const BotInput& input) {
    // Pitch counts just for a direction with a vertical part; otherwise looking down would shorten
    // a level forward move.
    const bool vertical = input.direction.z != 0;
    const Vec3 angles = {vertical ? input.viewAngles[kPitch] : 0, input.viewAngles[kYaw], 0};
    const ViewVectors axes = B_AnglesToVectors(angles);
    const float speed = input.speed;
    command.forwardmove = ToMove(Dot(axes.forward, input.direction) * speed);
    command.rightmove = ToMove(Dot(axes.right, input.direction) * speed);
    // Only a view straight up or down has a whole vertical component.
    const auto upward = static_cast<float>(B_FloatToInt(B_AbsFloat(axes.forward.z)));
    command.upmove = ToMove(upward * input.direction.z * speed);
    // The actions overwrite the moves worked out from the direction. With both jump and crouch
    // set, crouch is what remains.
    for (const ActionMove& entry : kActionMoves) {
        if (input.actionFlags & entry.action) command.*entry.move = entry.value;
    }
}

}  // namespace

void BotTurnViewAngles(Vec3& view, Vec3& speed, Vec3 ideal, const ViewTurning& turning, float seconds) {
    if (ideal[kPitch] > 180) ideal[kPitch] -= 360;
    // A maxChange of 100 is raised to 240, which over 0.05 seconds allows 12 degrees.
    const float maxChange = std::max(turning.maxChange, kSmallestMaxChange) * seconds;
    for (const int angle : {kPitch, kYaw}) {
        view[angle] = turning.smooth ? TurnSmoothly(view[angle], ideal[angle], turning, maxChange)
                                     : TurnOverreacting(view[angle], speed[angle], ideal[angle], turning, maxChange);
    }
    // The turn leaves the pitch in 0..360, so 350 goes back to -10.
    if (view[kPitch] > 180) view[kPitch] -= 360;
}

usercmd BotBuildUserCommand(BotInput& input, const int32_t (&deltaAngles)[3], int serverTime) {
    usercmd command = {};
    command.serverTime = serverTime;
    // The tables hold no delayed jump, so it has to become a plain one before they are read.
    if (input.actionFlags & BOTACT_DELAYEDJUMP) {
        input.actionFlags &= ~BOTACT_DELAYEDJUMP;
        input.actionFlags |= BOTACT_JUMP;
    }
    command.buttons = ButtonsOf(input.actionFlags);
    command.weapon = static_cast<uint8_t>(input.weapon);
    for (int angle = 0; angle < 3; ++angle) {
        const int units = B_AngleToUnits(input.viewAngles[angle]);
        // Narrowing to 16 bits wraps: 40000 becomes -25536, which is the same value modulo 65536.
        command.angles[angle] = static_cast<int16_t>(units - deltaAngles[angle]);
    }
    // SetMoves expects a speed already in command units, so the scaling comes first.
    input.speed *= kMovePerSpeed;
    SetMoves(command, input);
    return command;
}

Vec3 BotWithDeltaAngles(Vec3 view, const int32_t (&deltaAngles)[3], int sign) {
    for (int angle = 0; angle < 3; ++angle)
        view[angle] = B_QuantizeAngle(view[angle] + static_cast<float>(sign) * B_UnitsToAngle(deltaAngles[angle]));
    return view;
}

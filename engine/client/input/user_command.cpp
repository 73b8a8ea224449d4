/*
 * Builds a user command from keys, mouse and joystick, then lets a packet go out if one is due.
 * CL_SendCmd first measures the time since the last command, because the turning speed of keys and
 * joystick depends on it. Each source then adds to the shared view angles or to the command's
 * moves, and the finished angles are converted last. Before the primed state no command is made,
 * though packets may still go; below the connected state, or in a paused local game, neither
 * happens.
 */
#include "engine/client/input/user_command.h"

#include <algorithm>
#include <cmath>

#include "engine/client/input/buttons.h"
#include "engine/client/input/input.h"
#include "engine/client/input/input_cvars.h"
#include "engine/client/input/keys.h"
#include "engine/client/input/mouse.h"
#include "engine/client/input/mouse_transform.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/screen/screen.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/clock.h"
#include "engine/common/common_cvars.h"
#include "engine/common/print.h"

namespace {

constexpr uint32_t kLongestCommandMsec = 200;
constexpr int kWalkMove = 64;
/// More than this in one command could wrap around on the wire.
constexpr float kLargestPitchStep = 90;

enum JoystickAxis { kAxisSide, kAxisForward, kAxisUp };

uint32_t commandMsec = 1;
int lastCommandTime;

// The sum is formed in floating point and converted by B_FloatToInt, so narrowing to a signed byte
// is left to the callers.
int IN_AddClampedMove(int move, float amount) { return B_FloatToInt(static_cast<float>(move) + FiniteOr(amount)); }

// The speed key reverses the run setting. With run on, holding the key walks; with run off,
// holding it runs and releasing it walks.
bool Walking() { return CL_ButtonActive(kInputSpeed) == (inputCvars.run->integer != 0); }

/// The seconds for which keys and the joystick turn the view.
float TurningTime() {
    const float seconds = static_cast<float>(commandMsec) * 0.001f;
    return CL_ButtonActive(kInputSpeed) ? seconds * inputCvars.angleSpeedKey->value : seconds;
}

void TurnByKeys() {
    const auto turn = [](AngleIndex angle, float speed, ButtonIndex negative, ButtonIndex positive) {
        // Both directions are added separately, so two opposite keys held equally long cancel out.
        CL_AddViewAngle(angle, -TurningTime() * speed * CL_KeyState(negative));
        CL_AddViewAngle(angle, TurningTime() * speed * CL_KeyState(positive));
    };
    if (!CL_ButtonActive(kInputStrafe)) turn(kYaw, inputCvars.yawSpeed->value, kInputRight, kInputLeft);
    turn(kPitch, inputCvars.pitchSpeed->value, kInputLookUp, kInputLookDown);
}

int32_t CollectButtons() {
    // The walk bit is dropped and worked out again from Walking(), so that it agrees with the
    // speed that MoveByKeys picks.
    int32_t bits = CL_TakeActionButtons() & ~kButtonWalk;
    if (Walking()) bits |= kButtonWalk;
    if (CL_GameplayInputBlocked()) {
        bits |= kButtonTalk;
    } else if (CL_AnyKeyDown()) {
        bits |= clConnection.channel.flavour == kFlavourRetail ? kButtonAnyKey : kButtonAnyKeyLegacy;
    }
    return bits;
}

void MoveByKeys(usercmd& command) {
    const float speed = Walking() ? kWalkMove : kFullMove;
    // The running total stays an int and is narrowed after the last key. Walking with strafe-right
    // and move-right both fully held gives 64 + 64 = 128, which the clamp then brings into a
    // signed byte.
    const auto add = [speed](int move, ButtonIndex positive, ButtonIndex negative) {
        move = IN_AddClampedMove(move, speed * CL_KeyState(positive));
        return IN_AddClampedMove(move, -speed * CL_KeyState(negative));
    };
    const int strafe = CL_ButtonActive(kInputStrafe) ? add(0, kInputRight, kInputLeft) : 0;
    command.rightmove = B_ClampSignedByte(add(strafe, kInputMoveRight, kInputMoveLeft));
    command.upmove = B_ClampSignedByte(add(0, kInputMoveUp, kInputMoveDown));
    command.forwardmove = B_ClampSignedByte(add(0, kInputForward, kInputBack));
}

void MoveByJoystick(usercmd& command) {
    const auto axis = [](JoystickAxis index) { return static_cast<float>(clActive.input.joystickAxes[index]); };
    // The strafe button decides whether the side axis moves the player or turns the view, just as
    // it does for the left and right keys. Mouse look makes the same choice for the forward axis,
    // between pitch and forward movement.
    if (CL_ButtonActive(kInputStrafe)) {
        CL_AddMove(command.rightmove, axis(kAxisSide));
    } else {
        CL_AddViewAngle(kYaw, TurningTime() * inputCvars.yawSpeed->value * axis(kAxisSide));
    }
    if (CL_ButtonActive(kInputMouseLook)) {
        CL_AddViewAngle(kPitch, TurningTime() * inputCvars.pitchSpeed->value * axis(kAxisForward));
    } else {
        CL_AddMove(command.forwardmove, axis(kAxisForward));
    }
    CL_AddMove(command.upmove, axis(kAxisUp));
}

/// True when the pitch had to be held back.
bool LimitPitchStep(float oldPitch) {
    float& pitch = clActive.input.viewAngles[kPitch];
    // The negated comparison also returns false for a difference that is not a number;
    // FinishCommand deals with such an angle later. A pitch going from 10 to 130 differs by 120
    // and is held at 100.
    if (!(std::fabs(pitch - oldPitch) > kLargestPitchStep)) return false;
    pitch = oldPitch + std::copysign(kLargestPitchStep, pitch - oldPitch);
    return true;
}

void FinishCommand(usercmd& command) {
    ClientInputState& input = clActive.input;
    command.weapon = static_cast<uint8_t>(input.extras.weapon);
    command.weaponPrimary = static_cast<uint8_t>(input.extras.weaponPrimary);
    command.fov = static_cast<uint8_t>(input.extras.fov);
    command.serverTime = clActive.serverTime;

    constexpr float kLargestConvertibleAngle = B_UnitsToAngle(INT32_MAX);
    for (const AngleIndex index : {kPitch, kYaw, kRoll}) {
        // A reference, so the repaired angle is also kept as the view for the next frame. Taking
        // the remainder by 360 keeps the direction while bringing the value into the range that
        // can be converted.
        float& angle = input.viewAngles[index];
        angle = FiniteOr(angle);
        if (std::fabs(angle) >= kLargestConvertibleAngle) angle = std::fmod(angle, 360.0f);
        command.angles[index] = B_AngleToUnits(angle);
    }
}

void GraphTurn(Vec3 turn) {
    if (inputCvars.debugMove->integer == kDebugMoveYaw) SCR_DebugGraph(std::fabs(turn[kYaw]));
    if (inputCvars.debugMove->integer == kDebugMovePitch) SCR_DebugGraph(std::fabs(turn[kPitch]));
}

usercmd CL_CreateCmd() {
    // Copied before anything turns the view: both the pitch limit and the debug graph measure the
    // whole command's turn against it.
    const Vec3 oldAngles = clActive.input.viewAngles;
    usercmd command = {};
    TurnByKeys();
    command.buttons = CollectButtons();
    MoveByKeys(command);
    CL_MouseMove(command);
    MoveByJoystick(command);

    // Must come after keys, mouse and joystick, since the limit applies to their combined turn.
    // The view filter is told afterwards whether the limit changed the pitch.
    const bool limited = LimitPitchStep(oldAngles[kPitch]);
    FinishCommand(command);
    CL_SettleViewFilter(limited);
    GraphTurn(clActive.input.viewAngles - oldAngles);
    return command;
}

void CL_ResetMouseState() {
    CL_DiscardMouseMotion();
    // Moving the time along keeps a wait or a pause from being counted in the next command.
    lastCommandTime = Com_FrameTime();
}

bool LocalGamePaused() {
    return comCvars.serverRunning->integer && comCvars.serverPaused->integer && comCvars.clientPaused->integer;
}

}  // namespace

uint32_t CL_CommandMsec() { return commandMsec; }

void CL_AddViewAngle(AngleIndex index, float degrees) {
    // An angle that is already broken is repaired first. If the sum is not finite, the second step
    // falls back to the angle before the addition, so a bad amount does nothing.
    float& angle = clActive.input.viewAngles[index];
    angle = FiniteOr(angle);
    angle = FiniteOr(angle + degrees, angle);
}

void CL_AddMove(int8_t& move, float amount) { move = B_ClampSignedByte(IN_AddClampedMove(move, amount)); }

void CL_SendCmd() {
    if (clStatic.state < CONN_CONNECTED || LocalGamePaused()) return CL_ResetMouseState();

    if (clStatic.state < CONN_PRIMED) {
        CL_ResetMouseState();
    } else {
        const auto elapsed = static_cast<uint32_t>(B_WrappingSub(Com_FrameTime(), lastCommandTime));
        // Two commands in the same millisecond give 1, and a gap of 350 gives 200. A clock that
        // stepped back becomes a huge unsigned value and also ends at 200.
        commandMsec = std::clamp<uint32_t>(elapsed, 1, kLongestCommandMsec);
        lastCommandTime = Com_FrameTime();
        ClientInputState& input = clActive.input;
        // The right side of an assignment is evaluated first, so CL_CreateCmd runs while
        // commandNumber still names the previous command.
        input.Command(++input.commandNumber) = CL_CreateCmd();
    }
    CL_SendPacketIfDue();
}

void CL_JoystickEvent(int axis, int value) {
    if (!B_InRange(axis, kJoystickAxisCount)) {
        return Com_DeveloperPrintf("CL_JoystickEvent: ignoring invalid axis %i\n", axis);
    }
    clActive.input.joystickAxes[axis] = std::clamp(value, INT16_MIN, INT16_MAX);
}

void CL_InitInput() {
    CL_AddButtonCommands();
    CL_RegisterInputCvars();
}

void CL_ShutdownInput() {
    CL_ShutdownMouse();
    CL_RemoveButtonCommands();
}

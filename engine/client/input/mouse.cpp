/*
 * Collects mouse motion between commands and turns it into view angles or movement.
 * CL_MouseMoveEvent adds to the current slot of clActive.input.mouse; once per command
 * CL_MouseMove takes that motion, scales it by the chosen profile and hands it to ApplyMotion. The
 * classic and power profiles may average two motions, while the retail one smooths view angles
 * through history. Whatever sets the view from elsewhere has to go through CL_SettleViewFilter, or
 * history keeps angles from before.
 */
#include "engine/client/input/mouse.h"

#include <algorithm>
#include <cmath>

#include "base/text/format.h"
#include "engine/client/console/console_input.h"
#include "engine/client/input/buttons.h"
#include "engine/client/input/input.h"
#include "engine/client/input/input_cvars.h"
#include "engine/client/input/keys.h"
#include "engine/client/input/mouse_transform.h"
#include "engine/client/input/user_command.h"
#include "engine/client/input/view_filter.h"
#include "engine/client/state/active.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/platform/input/input.h"
#include "engine/webui/advert_bridge.h"

namespace {

/// Undoes the default m_yaw and m_pitch, so that with m_cpi the sensitivity is in degrees a centimetre.
constexpr float kCentimetreAngleScale = 45.454544f;
// Keeps AcceleratePower from dividing by zero, as cl_mouseAccelOffset may be 0 and is by default.
constexpr float kSmallestPowerOffset = 0.001f;

// Used by the retail profile only. The legacy path resets it on each command, so a switch of
// profile starts from the current view.
ViewAngleHistory history;

// After a failed open, `failed` stops a new attempt and message on every command. Turning the log
// off clears it, so turning it on again retries.
struct {
    FileHandle file = kNoFile;
    bool failed = false;
} mouseLog;

void CL_SetMouseLogOpen(bool open) {
    if (!open) {
        FS_CloseHandle(mouseLog.file);
        mouseLog = {};
        return;
    }
    if (mouseLog.file != kNoFile || mouseLog.failed) return;
    mouseLog.file = FS_FOpenFileWrite("mouse.log");
    mouseLog.failed = mouseLog.file == kNoFile;
    if (mouseLog.failed) return Com_ConsolePrintf("^3Could not open mouse.log for cl_mouseAccelDebug\n");
    FS_Printf(mouseLog.file, "mx my frame_msec rate power\n");
}

YawPitch View() { return {clActive.input.viewAngles[kYaw], clActive.input.viewAngles[kPitch]}; }

YawPitch Finite(YawPitch angles) { return {FiniteOr(angles.yaw), FiniteOr(angles.pitch)}; }

void SetView(YawPitch angles) {
    clActive.input.viewAngles[kYaw] = angles.yaw;
    clActive.input.viewAngles[kPitch] = angles.pitch;
}

Vec2 ToVec2(MouseDelta delta) { return {static_cast<float>(delta.x), static_cast<float>(delta.y)}; }

/// The motion since the last command, or its mean with the motion before that.
Vec2 TakeMotion(bool averaged) {
    ClientInputState& input = clActive.input;
    // Read before the flip below. With 10 counts now and 4 before, the mean is 7; a lone motion of
    // 10 is spread over two commands as 5 and 5.
    const Vec2 motion =
        averaged ? (ToVec2(input.mouse[0]) + ToVec2(input.mouse[1])) * 0.5f : ToVec2(input.mouse[input.mouseIndex]);
    // The finished motion stays in its slot for the next mean, and the older one is cleared to be
    // filled.
    input.mouseIndex ^= 1;
    input.mouse[input.mouseIndex] = {};
    return motion;
}

// Strafe turns both axes into movement, even with mouse look held. Otherwise x turns the view, and
// y pitches it if mouse look or cl_freelook is on. Motion to the right lowers the yaw: 10 counts
// at sensitivity 2 and m_yaw 0.022 give -0.44 degrees, with both scales at 1.
void ApplyMotion(usercmd& command, Vec2 motion, float angleScale) {
    motion = motion * clActive.input.extras.sensitivityScale;
    const bool strafing = CL_ButtonActive(kInputStrafe);
    if (strafing) {
        CL_AddMove(command.rightmove, inputCvars.mouseSide->value * motion.x);
    } else {
        CL_AddViewAngle(kYaw, -inputCvars.mouseYaw->value * angleScale * motion.x);
    }
    if (!strafing && (CL_ButtonActive(kInputMouseLook) || inputCvars.freeLook->integer)) {
        CL_AddViewAngle(kPitch, inputCvars.mousePitch->value * angleScale * motion.y);
    } else {
        CL_AddMove(command.forwardmove, -inputCvars.mouseForward->value * motion.y);
    }
}

// Acceleration works on the length of the motion, so its direction is kept. With (30, 40) counts
// in 10 ms the rate is 5; at sensitivity 2 and acceleration 0.1 the factor is 2.5, which gives
// (75, 100).
Vec2 AccelerateClassic(Vec2 motion) {
    const float rate = std::hypot(motion.x, motion.y) / static_cast<float>(CL_CommandMsec());
    const float sensitivity = inputCvars.sensitivity->value + rate * inputCvars.accel->value;
    if (inputCvars.showMouseRate->integer) Com_ConsolePrintf("rate: %f, accelSensitivity: %f\n", rate, sensitivity);
    return motion * sensitivity;
}

// Here cl_mouseAccel is the exponent, and each axis is accelerated by itself. For 100 counts in 10
// ms, offset 5 and exponent 2, the rate 10 gives power 4 and a gain of 20 counts, so sensitivity 2
// makes 240.
Vec2 AcceleratePower(Vec2 motion) {
    const float offset = std::max(kSmallestPowerOffset, inputCvars.accelOffset->value);
    const float exponent = inputCvars.accel->value;
    const Vec2 rate = Vec2{std::fabs(motion.x), std::fabs(motion.y)} * (1 / static_cast<float>(CL_CommandMsec()));
    const Vec2 power = {std::pow(rate.x / offset, exponent), std::pow(rate.y / offset, exponent)};
    if (inputCvars.showMouseRate->integer) {
        Com_ConsolePrintf("ratex: %f, ratey: %f, powx: %f, powy: %f\n", rate.x, rate.y, power.x, power.y);
    }
    // The rates were made positive, as a negative base with a fractional exponent gives NaN; the
    // direction comes back here.
    const Vec2 gain = {motion.x < 0 ? -power.x : power.x, motion.y < 0 ? -power.y : power.y};
    return (motion + gain * offset) * inputCvars.sensitivity->value;
}

void LegacyMouseMove(usercmd& command) {
    CL_SetMouseLogOpen(false);
    history.Reset(View());

    Vec2 motion = TakeMotion(inputCvars.mouseFilter->integer != 0);
    if (motion.x == 0 && motion.y == 0) return;
    // Zero has to bypass the power curve too: an exponent of 0 gives power 1, which would add the
    // whole offset to each axis.
    if (inputCvars.accel->value == 0) {
        motion = motion * inputCvars.sensitivity->value;
    } else {
        motion = inputCvars.accelStyle->integer == kMouseClassic ? AccelerateClassic(motion) : AcceleratePower(motion);
    }
    ApplyMotion(command, motion, 1);
}

void Report(const MouseTransformResult& result) {
    if (mouseLog.file != kNoFile) {
        FS_Printf(mouseLog.file, "%g %g %u %g %g\n", result.normalized.x, result.normalized.y, CL_CommandMsec(),
                  result.rate, result.exponent);
    }
    if (inputCvars.showMouseRate->integer && inputCvars.accel->value != 0) {
        Com_ConsolePrintf("rate: %g, power: %g, sensitivity: %g\n", result.rate, result.exponent, result.sensitivity);
    }
}

void CL_RetailMouseMove(usercmd& command) {
    // Taken before the early return, so that the slots change over on every command.
    const Vec2 counts = TakeMotion(false);
    CL_SetMouseLogOpen(inputCvars.accelDebug->integer != 0);
    const int window = std::clamp(inputCvars.mouseFilter->integer, 0, ViewAngleHistory::kLargestWindow);
    // With a filter, a still mouse goes through a step as well, since the average still has
    // earlier angles in it.
    if (counts.x == 0 && counts.y == 0 && window == 0) return history.Reset(View());

    const MouseTransformParams params = {
        .sensitivity = inputCvars.sensitivity->value,
        .acceleration = inputCvars.accel->value,
        .offset = inputCvars.accelOffset->value,
        .power = inputCvars.accelPower->value,
        .sensitivityCap = inputCvars.sensitivityCap->value,
        .countsPerInch = inputCvars.countsPerInch->value,
        .frameMsec = static_cast<int>(CL_CommandMsec()),
    };
    const MouseTransformResult result = CL_RetailMouseTransform(counts, params);
    Report(result);

    // ApplyMotion changes the stored view angles, so they are set to the filter's starting point
    // first and read back afterwards for EndStep. Non-finite angles become 0 before they can enter
    // the history.
    SetView(Finite(history.BeginStep(Finite(View()), window)));
    // The scale cancels the default m_yaw: with m_cpi 800, 800 counts are 2.54 cm, and at
    // sensitivity 2 they turn the view 5.08 degrees.
    ApplyMotion(command, result.scaled, result.inCentimetres ? kCentimetreAngleScale : 1);
    SetView(history.EndStep(View()));
}

}  // namespace

void CL_MouseMove(usercmd& command) {
    if (inputCvars.accelStyle->integer == kMouseRetail) return CL_RetailMouseMove(command);
    LegacyMouseMove(command);
}

void CL_MouseMoveEvent(int dx, int dy) {
    if (CL_KeyCatcherHas(kKeyCatchConsole)) return Con_MouseMove(dx, dy);
    if (CL_GameplayInputBlocked() || !CL_AdvertBridge_InputAllowed() || inputCvars.ignoreMouse->integer) return;
    MouseDelta& delta = clActive.input.mouse[clActive.input.mouseIndex];
    // Saturates, so that many events before one command cannot overflow the sum.
    delta = {IN_SaturatingAddInt(delta.x, dx), IN_SaturatingAddInt(delta.y, dy)};
}

void CL_DiscardMouseMotion() {
    // Clears both slots, or averaging would bring the previous motion back.
    std::ranges::fill(clActive.input.mouse, MouseDelta{});
    history.Reset(View());
}

void CL_SettleViewFilter(bool jump) { jump ? history.Reset(View()) : history.Rebase(View()); }

void CL_ShutdownMouse() {
    CL_SetMouseLogOpen(false);
    history = {};
}

/*
 * Turns joystick readings into key, axis and mouse events. Each frame reads the device once and
 * compares the reading with what was last sent, so that keys and movement are queued only when
 * they change, while view motion is queued in every frame that has some. The analog profile moves
 * with X and Y and turns with R and U; the other one turns X and Y into arrow keys and reads U and
 * V as a trackball. Without a layout, which IN_StartJoystick sets and a failing device clears, a
 * frame does nothing.
 */
#include "engine/platform/input/joystick.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "abi/common/keys.h"
#include "base/math/scalar.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/frame/events.h"
#include "engine/common/print.h"
#include "engine/platform/input/native.h"
#include "engine/platform/window/activity.h"

namespace {

constexpr int kMaxButtons = 16;
constexpr int kMaxReadFailures = 3;
constexpr float kMaxMove = 127;
constexpr float kMaxViewStep = 32767;

// Each of the first four axes has two direction bits; the hat's come last.
constexpr int kDirectionBits = 16;
// The four axes fill bits 0 to 7 and the hat bits 12 to 15; bits 8 to 11 stay clear.
constexpr int kFirstHatBit = 12;
// The order fixes the keys: the first entry gets bit 12, the last one bit 15.
constexpr HatAngle kHatDirections[] = {kHatForward, kHatBack, kHatRight, kHatLeft};
// Indexed by direction bit: X below its centre is left and above it right, Y below is up and above
// is down.
constexpr int kArrowKeys[] = {kKeyLeftArrow, kKeyRightArrow, kKeyUpArrow, kKeyDownArrow};

struct {
    CvarRecord *enabled, *analogProfile, *inverted, *ballScale, *debug, *threshold;
    CvarRecord *yawSensitivity, *pitchSensitivity, *yawDeadzone, *pitchDeadzone, *sideDeadzone, *forwardDeadzone;
} cvars;

constexpr CvarRange kFraction = FloatRange("0", "1");
constexpr CvarSpec kJoystickCvars[] = {
    {&cvars.enabled, "in_joystick", "0", kCvarArchive | kCvarLatched, "Whether or not joystick support is on."},
    {&cvars.analogProfile, "in_joystickProfile", "0", kCvarArchive | kCvarLatched,
     "Legacy WinMM joystick profile: 0 preserves Dremm direction/trackball input; 1 enables Brask Live X/Y movement "
     "and R/U view input.",
     kBooleanRange},
    {&cvars.inverted, "in_joystick_inverted", "0", kCvarArchive,
     "Invert vertical view input in the Brask Live WinMM joystick profile."},
    {&cvars.ballScale, "in_joyBallScale", "0.02", kCvarArchive,
     "Legacy trackball scale, or X/Y movement scale in the Brask Live WinMM joystick profile (retail default 1.0)."},
    {&cvars.debug, "in_debugjoystick", "0", kCvarNotArchived},
    {&cvars.threshold, "joy_threshold", "0.15", kCvarArchive, "Threshold of joystick moving distance.", kFraction},
    {&cvars.yawSensitivity, "in_joyHorizViewSensitivity", "20.0", kCvarArchive,
     "Horizontal view sensitivity for the Brask Live WinMM joystick profile."},
    {&cvars.pitchSensitivity, "in_joyVertViewSensitivity", "15.0", kCvarArchive,
     "Vertical view sensitivity for the Brask Live WinMM joystick profile."},
    {&cvars.yawDeadzone, "in_joyHorizViewDeadzone", "0.15", kCvarArchive,
     "Horizontal view deadzone for the Brask Live WinMM joystick profile.", kFraction},
    {&cvars.pitchDeadzone, "in_joyVertViewDeadzone", "0.15", kCvarArchive,
     "Vertical view deadzone for the Brask Live WinMM joystick profile.", kFraction},
    {&cvars.sideDeadzone, "in_joyHorizMoveDeadzone", "0.50", kCvarArchive,
     "Horizontal movement deadzone for the Brask Live WinMM joystick profile.", kFraction},
    {&cvars.forwardDeadzone, "in_joyVertMoveDeadzone", "0.15", kCvarArchive,
     "Vertical movement deadzone for the Brask Live WinMM joystick profile.", kFraction},
};

// Empty while there is no usable joystick. The helpers below read it without a test, so
// IN_JoyFrame checks it first.
std::optional<JoystickLayout> layout;

/// What the client has been told.
struct {
    uint32_t buttons;
    uint32_t directions;
    std::array<int, 2> moves;
    int readFailures;
} sent;

// A raw 0 gives -1, the centre 0 and twice the centre 1; the clamp holds whatever lies beyond.
float IN_JoyNormalize(int raw) {
    return B_ClampFloat(-1, 1, static_cast<float>(raw - kJoyAxisCentre) / kJoyAxisCentre);
}

/// 0 for an axis that the joystick lacks.
float IN_JoyAxisValue(const JoystickReading& reading, int axis) {
    return layout->hasAxis[axis] ? IN_JoyNormalize(reading.axes[axis]) : 0;
}

int ButtonKey(int bit) { return kKeyJoy1 + bit; }
// Bits 0 to 3 are the arrow keys. Bit 4 is kKeyJoy16 itself, and bit 15, the hat's last, is
// kKeyJoy16 + 11.
int DirectionKey(int bit) {
    return bit < std::ssize(kArrowKeys) ? kArrowKeys[bit] : kKeyJoy16 + bit - static_cast<int>(std::size(kArrowKeys));
}

void QueueChangedKeys(uint32_t now, uint32_t& before, int count, int (*keyOf)(int bit)) {
    for (int bit = 0; bit < count; ++bit) {
        // The exclusive or leaves the bits that differ. From 0101 to 0110 in binary, bit 0 is
        // queued as released and bit 1 as pressed; bit 2 stays held and queues nothing.
        if ((now ^ before) >> bit & 1) Sys_QueEvent(0, SE_KEY, keyOf(bit), now >> bit & 1);
    }
    before = now;
}

uint32_t Directions(const JoystickReading& reading, int firstAxis) {
    uint32_t bits = 0;
    for (int axis = firstAxis; axis <= kJoyR; ++axis) {
        const float deflection = IN_JoyAxisValue(reading, axis);
        // Each axis has its lower bit for a negative deflection and its upper one for a positive:
        // -0.5 on axis 1 sets bit 2, and +0.5 sets bit 3. A deflection equal to the threshold sets
        // none.
        if (B_AbsFloat(deflection) > cvars.threshold->value) bits |= 1u << (2 * axis + (deflection > 0));
    }
    for (size_t i = 0; layout->hasHat && i < std::size(kHatDirections); ++i) {
        // The hat must equal a direction exactly, so an angle between two of them presses no key.
        if (reading.hat == kHatDirections[i]) bits |= 1u << (kFirstHatBit + i);
    }
    return bits;
}

void QueueMove(const JoystickReading& reading, JoystickAxis axis, const CvarRecord& deadzone) {
    const int move = IN_JoyMoveAxis(IN_JoyAxisValue(reading, axis), deadzone.value, cvars.ballScale->value);
    // A stick held still is sent once. Its return into the deadzone gives 0, which is a change and
    // so ends the movement.
    if (std::exchange(sent.moves[axis], move) != move) Sys_QueEvent(0, SE_JOYSTICK_AXIS, axis, move);
}

PointerPosition StickView(const JoystickReading& reading) {
    const float acceleration = Cvar_FloatOf("cl_viewAccel");
    return {IN_JoyViewAxis(IN_JoyAxisValue(reading, kJoyR), cvars.yawDeadzone->value, cvars.yawSensitivity->value,
                           acceleration, false),
            IN_JoyViewAxis(IN_JoyAxisValue(reading, kJoyU), cvars.pitchDeadzone->value, cvars.pitchSensitivity->value,
                           acceleration, cvars.inverted->integer)};
}

PointerPosition TrackballView(const JoystickReading& reading) {
    // Both axes are needed; with only one of them there is no view motion at all.
    if (!layout->hasAxis[kJoyU] || !layout->hasAxis[kJoyV]) return {};
    const auto roll = [&](int axis) {
        // The raw distance from the centre is scaled, without deadzone or clamp: 100 at a scale of
        // 0.02 becomes 2.
        return B_FloatToInt(static_cast<float>(reading.axes[axis] - kJoyAxisCentre) * cvars.ballScale->value);
    };
    return {roll(kJoyU), roll(kJoyV)};
}

void PrintReading(const JoystickReading& reading) {
    const auto& axes = reading.axes;
    Com_ConsolePrintf("%8x %5i %5.2f %5.2f %5.2f %5.2f %6i %6i\n", reading.buttons - kJoyAxisCentre,
                      reading.hat - kJoyAxisCentre, IN_JoyNormalize(axes[kJoyX]), IN_JoyNormalize(axes[kJoyY]),
                      IN_JoyNormalize(axes[kJoyZ]), IN_JoyNormalize(axes[kJoyR]), axes[kJoyU] - kJoyAxisCentre,
                      axes[kJoyV] - kJoyAxisCentre);
}

void SetLayout(std::optional<JoystickLayout> found) {
    layout = found;
    // What was sent belongs to the old device. Clearing it queues no releases, and a button that
    // is still held on the new one is sent as a fresh press.
    IN_ClearJoystickState();
    Cvar_StoreInt("ui_joyavail", layout.has_value());
}

bool Read(JoystickReading& reading) {
    bool unplugged = false;
    const unsigned error = IN_ReadJoystick(reading, unplugged);
    // Counts failures in a row, as one good reading sets it back to 0. The first two only skip
    // their frame and leave held keys as they are; the third drops the device, and an unplugged
    // one is dropped at once.
    sent.readFailures = error ? sent.readFailures + 1 : 0;
    if (unplugged || sent.readFailures >= kMaxReadFailures) {
        Com_DeveloperPrintf("Joystick read failed (%u); disabling device\n", error);
        SetLayout(std::nullopt);
        WIN_ResetInputState(true);
    }
    return error == 0;
}

}  // namespace

int IN_JoyMoveAxis(float deflection, float deadzone, float scale) {
    if (B_AbsFloat(deflection) <= deadzone) return 0;
    // The deadzone is not subtracted, so movement starts with a jump: with a deadzone of 0.5 and a
    // scale of 1, a deflection of 0.5 gives 0 and 0.6 gives 76.
    return static_cast<int>(B_ClampFloat(-kMaxMove, kMaxMove, std::round(scale * deflection * kMaxMove)));
}

// The acceleration is an exponent on the rounded counts: a sensitivity of 20 at half deflection
// gives 10, which stays 10 with an acceleration of 1 and becomes 100 with 2.
int IN_JoyViewAxis(float deflection, float deadzone, float sensitivity, float acceleration, bool invert) {
    const float counts = std::round(sensitivity * deflection);
    // Zero counts must end here, because 0 to the power 0 is 1 and would turn the view.
    if (B_AbsFloat(deflection) <= deadzone || counts == 0) return 0;
    const float accelerated = std::pow(B_AbsFloat(counts), std::max(acceleration, 0.0f));
    if (!B_IsFinite(accelerated)) return 0;
    // Capped before the conversion, so that the value fits an int. The power has lost the sign,
    // which comes back from the counts, reversed when inverted.
    const auto step = static_cast<int>(std::round(std::min(accelerated, kMaxViewStep)));
    return (counts < 0) != invert ? -step : step;
}

void IN_ClearJoystickState() { sent = {}; }

void IN_StartJoystick() {
    Cvar_RegisterAll(kJoystickCvars);
    cvars.enabled->modified = false;
    if (!cvars.enabled->integer) Com_DeveloperPrintf("Joystick is not active.\n");
    // With the joystick off the empty layout is stored all the same, which also sets "ui_joyavail"
    // to 0.
    SetLayout(cvars.enabled->integer ? IN_OpenJoystick() : std::nullopt);
}

void IN_JoyFrame() {
    JoystickReading reading = {};
    if (!layout || !Read(reading)) return;
    if (cvars.debug->integer) PrintReading(reading);
    QueueChangedKeys(reading.buttons, sent.buttons, std::min(layout->buttonCount, kMaxButtons), ButtonKey);

    const bool analog = cvars.analogProfile->integer != 0;
    if (analog) {
        QueueMove(reading, kJoyX, *cvars.sideDeadzone);
        QueueMove(reading, kJoyY, *cvars.forwardDeadzone);
    }
    // In the analog profile the directions start at Z, so that X and Y do not press arrow keys on
    // top of the movement they already send.
    QueueChangedKeys(Directions(reading, analog ? kJoyZ : kJoyX), sent.directions, kDirectionBits, DirectionKey);
    const PointerPosition turn = analog ? StickView(reading) : TrackballView(reading);
    // Sent anew in each frame, so a stick held to one side keeps turning the view.
    if (turn != PointerPosition{}) Sys_QueEvent(0, SE_MOUSE, turn.x, turn.y);
}

/*
 * Reads one joystick through SDL and converts its state to the ranges of JoystickReading.
 * IN_OpenJoystick chooses the device and keeps it in `joystick`; IN_ReadJoystick asks that device,
 * so an open must have succeeded first.
 */
#include <SDL.h>

#include <utility>

#include "engine/common/print.h"
#include "engine/platform/input/native.h"

namespace {

SDL_Joystick* joystick;

int HatAngleOf(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return kHatForward;
        case SDL_HAT_RIGHT: return kHatRight;
        case SDL_HAT_DOWN: return kHatBack;
        case SDL_HAT_LEFT: return kHatLeft;
        default: return kHatCentred;
    }
}

}  // namespace

std::optional<JoystickLayout> IN_OpenJoystick() {
    // Opening again starts from scratch. The pointer is cleared along with the close, so that the
    // search below runs and finding nothing leaves it null.
    if (joystick) SDL_JoystickClose(std::exchange(joystick, nullptr));
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    for (int i = 0; !joystick && i < SDL_NumJoysticks(); ++i) joystick = SDL_JoystickOpen(i);
    if (!joystick) {
        Com_DeveloperPrintf("joystick not found -- driver not present\n");
        return std::nullopt;
    }
    Com_DeveloperPrintf("Joystick found.\nPname: %s\n", SDL_JoystickName(joystick));

    JoystickLayout layout = {{}, SDL_JoystickNumButtons(joystick), SDL_JoystickNumHats(joystick) > 0};
    for (int axis = 0; axis < kJoyAxisCount; ++axis) layout.hasAxis[axis] = axis < SDL_JoystickNumAxes(joystick);
    return layout;
}

unsigned IN_ReadJoystick(JoystickReading& reading, bool& unplugged) {
    constexpr int kButtonBits = 32;
    unplugged = !SDL_JoystickGetAttached(joystick);
    // SDL's -32768 to 32767 becomes 0 to 65535, with rest at 32768.
    for (int axis = 0; axis < kJoyAxisCount; ++axis)
        reading.axes[axis] = SDL_JoystickGetAxis(joystick, axis) + kJoyAxisCentre;
    // Buttons past the 32nd have no bit. Bits are only added, so the caller must pass `buttons` in
    // as 0.
    for (int button = 0; button < SDL_min(SDL_JoystickNumButtons(joystick), kButtonBits); ++button) {
        reading.buttons |= uint32_t{SDL_JoystickGetButton(joystick, button)} << button;
    }
    reading.hat = HatAngleOf(SDL_JoystickGetHat(joystick, 0));
    return unplugged;
}

#pragma once

#include <cstdint>

#include "abi/client/snapshot.h"
#include "abi/game/usercmd.h"
#include "base/math/vec3.h"

constexpr int kJoystickAxisCount = 6;

struct MouseDelta {
    int32_t x, y;
};

/// What the client game adds to each user command.
struct UserCommandExtras {
    int weapon;
    int weaponPrimary;
    int fov;
    float sensitivityScale;  ///< Multiplies the mouse's movement of the view.
};

/// The part of the input that starts afresh with each level.
struct ClientInputState {
    usercmd& Command(int32_t number) { return commands[number & (kUserCommandBackup - 1)]; }

    MouseDelta mouse[2];  ///< The motion of this command and of the one before.
    int mouseIndex;       ///< The one that is being filled.
    int32_t joystickAxes[kJoystickAxisCount];
    UserCommandExtras extras;
    Vec3 viewAngles;

    int32_t commandNumber;  ///< Of the newest command.
    usercmd commands[kUserCommandBackup];
};

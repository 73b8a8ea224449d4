#pragma once

#include <cstdint>

#include "abi/bot/movement.h"
#include "abi/game/usercmd.h"
#include "base/math/vec3.h"

// Turning a bot's view and its input record into the user command that it submits.

/// How a bot turns its view toward where it wants to look.
struct ViewTurning {
    float factor;     ///< 0.01 to 1: the share of the remaining turn taken per step.
    float maxChange;  ///< Degrees per second.
    bool smooth;      ///< Turns at a speed set by the distance left, without overshooting.
};

/// Moves the pitch and yaw of `view` toward `ideal` over the seconds. `speed` carries the overreacting turn from
/// one call to the next.
void BotTurnViewAngles(Vec3& view, Vec3& speed, Vec3 ideal, const ViewTurning& turning, float seconds);

/// Turns the library's elementary actions into a command. The input's jump and speed are rewritten on the way.
usercmd BotBuildUserCommand(BotInput& input, const int32_t (&deltaAngles)[3], int serverTime);

/// Adds or removes the delta angles of a player state to or from a view, wrapped to whole angle units in 0..360.
Vec3 BotWithDeltaAngles(Vec3 view, const int32_t (&deltaAngles)[3], int sign);

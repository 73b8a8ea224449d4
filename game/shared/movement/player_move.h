#pragma once

#include "abi/game/player_state.h"
#include "abi/game/usercmd.h"
#include "abi/world/trace.h"
#include "base/fixed_vector.h"
#include "game/shared/movement/settings.h"
#include "game/shared/player_body.h"

constexpr size_t kMaxMoveTouches = 32;

/// One command's worth of movement. Equal inputs give results that are equal bit for bit on every target, which is
/// what lets a client predict its own player.
struct PlayerMove {
    playerState* ps = nullptr;
    usercmd cmd{};                               ///< The move may change it.
    const MovementSettings* settings = nullptr;  ///< Null for the defaults.
    int contentMask = 0;                         ///< What stops the player.
    bool debugPrints = false;
    bool footstepsOff = false;
    bool gauntletWillHit = false;
    bool hookOnPlayer = false;  ///< The player's hook holds another player.

    // The world.
    TraceResult (*traceFn)(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentMask) = nullptr;
    int (*contentsFn)(const Vec3& point, int passEntity) = nullptr;

    // The results, besides the player state.
    FixedVector<int, kMaxMoveTouches> touchList;  ///< Entity numbers, each once, without the world.
    Vec3 boxMins{};
    Vec3 boxMaxs{};
    int liquidContents = 0;
    int liquidLevel = kLiquidDry;
    float horizontalSpeed = 0;
    float stepChange = 0;  ///< The height of the last step up, which the view smooths over.
    int stepTime = 0;
};

/// Advances the player state to the command's time.
void BG_RunPlayerMove(PlayerMove& move);

/// Turns the view by a command, and keeps it from tipping over.
void PM_ApplyViewAngles(playerState& player, const usercmd& command);

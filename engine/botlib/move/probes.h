#pragma once

#include <optional>

#include "abi/bot/botlib_host.h"
#include "engine/botlib/move/move_state.h"

// Short looks at what lies ahead of a moving bot.

/// A unit direction, and how far it is to what it points at.
struct Heading {
    Vec3 direction;
    float distance;

    static Heading Along(Vec3 offset) {
        const float length = B_VecNormalize(offset);
        return {offset, length};
    }
};

/// A direction and a speed to move with.
struct Steering {
    Vec3 direction;
    float speed;
};

/// The entity that stopped a trace from free space, unless that is the map itself.
std::optional<int> BotMove_EntityHit(const BotLibTrace& trace);

/// Notes in the result an entity that is in the way or, with `checkBottom`, one that holds the bot off the areas.
void BotMove_CheckBlocked(const BotMoveState& state, Vec3 direction, bool checkBottom, BotMoveResult& result);
/// Starts a jump, and is true, when something between a step and a barrier high lies just ahead.
bool BotMove_CheckBarrierJump(BotMoveState& state, Vec3 direction, float speed);
/// How far along a level direction the floor ends; 0 when it goes on, or ends in water.
float BotMove_GapDistance(Vec3 origin, Vec3 direction, int entity);
/// How to steer a fall toward the target. None when the fall does not come down to its height.
std::optional<Steering> BotMove_AirControl(Vec3 origin, Vec3 velocity, Vec3 target);

/*
 * Puts entities in place and works out directions, bounces and floors for them. Placing and
 * rebounding both rewrite the trajectory in `state.pos` together with `currentOrigin`, so the two
 * agree on where the entity is. Neither links the entity; that is left to the caller.
 */
#include "game/server/entities/placement.h"

#include "base/math/angles.h"
#include "base/text/format.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/shared/trajectory.h"

void G_PlaceEntityAt(GameEntity& entity, Vec3 point) {
    // Members not named here become zero, which drops any old velocity and start time; only the
    // gravity is carried over.
    entity.state.pos = {.trType = kTrajectoryStationary, .trBase = point, .gravity = entity.state.pos.gravity};
    entity.currentOrigin = point;
}

Vec3 G_AnglesToMoveDir(Vec3& angles) {
    constexpr Vec3 kMeansUp = {0, -1, 0};
    constexpr Vec3 kMeansDown = {0, -2, 0};
    // The angles are read before they are cleared, and the special yaws need an exact match: {0,
    // -1, 0} gives up, while {0, -1, 90} counts as ordinary angles.
    const Vec3 direction = angles == kMeansUp ? kVecUp : angles == kMeansDown ? -kVecUp : B_AnglesToForward(angles);
    angles = kVecZero;
    return direction;
}

const char* G_VectorText(Vec3 vector) {
    constexpr int kBufferCount = 8;
    constexpr size_t kLongestText = 40;
    static char buffers[kBufferCount][kLongestText];
    static int next = 0;

    next = (next + 1) % kBufferCount;
    B_Format(buffers[next], "(%i %i %i)", B_FloatToInt(vector.x), B_FloatToInt(vector.y), B_FloatToInt(vector.z));
    return buffers[next];
}

float G_VectorYaw(Vec3 vector) { return B_VecToYaw(vector); }

Vec3 G_ReboundVelocity(const GameEntity& entity, const TraceResult& trace) {
    const double msecBack = (static_cast<double>(level.levelTime) - level.previousTime) * trace.fraction;
    const Vec3 velocity = BG_EvaluateTrajectoryDelta(entity.state.pos, B_FloatToInt(level.levelTime - msecBack));
    return G_Reflected(velocity, trace.plane.normal);
}

void G_Rebound(GameEntity& entity, Vec3 normal, Vec3 velocity) {
    entity.currentOrigin += normal;
    entity.state.pos.trBase = entity.currentOrigin;
    entity.state.pos.trDelta = velocity;
    entity.state.pos.trTime = level.levelTime;
}

FloorSearch G_FindFloor(Vec3 origin, Vec3 mins, Vec3 maxs) {
    constexpr float kDepth = 256;
    constexpr float kRetryHeight = 128;
    const Vec3 bottom = origin - kVecUp * kDepth;
    TraceResult fall = G_SysSweepBox(origin, mins, maxs, bottom, kEntityNone, kMaskSolid);
    const bool startedInSolid = fall.startSolid;
    // The second sweep ends at the same bottom, so it covers 384 units rather than 256, and
    // `startedInSolid` still tells about the first one.
    if (startedInSolid)
        fall = G_SysSweepBox(origin + kVecUp * kRetryHeight, mins, maxs, bottom, kEntityNone, kMaskSolid);
    return {startedInSolid, !fall.startSolid && fall.fraction < 1, fall.endPos, fall.entityNum};
}

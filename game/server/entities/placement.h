#pragma once

#include "abi/world/trace.h"
#include "game/server/entities/entity.h"

/// Puts the entity at rest at a point. Does not link it.
void G_PlaceEntityAt(GameEntity& entity, Vec3 point);
/// The direction that a map means by the angles, where the yaws -1 and -2 are up and down. Clears the angles.
Vec3 G_AnglesToMoveDir(Vec3& angles);
/// The point cut to whole numbers and raised by one unit, where something comes to rest on a floor.
inline Vec3 G_RestingPoint(Vec3 point) { return Truncated(point + kVecUp); }

/// "(x y z)" in whole numbers. It lasts for eight calls.
const char* G_VectorText(Vec3 vector);
/// In degrees, 0 to 360.
float G_VectorYaw(Vec3 vector);

/// The vector after a bounce off a plane.
constexpr Vec3 G_Reflected(Vec3 vector, Vec3 normal) { return vector - normal * (2 * Dot(vector, normal)); }
/// The velocity with which a falling entity met a plane this frame, after its bounce.
Vec3 G_ReboundVelocity(const GameEntity& entity, const TraceResult& trace);
/// Starts the entity's path anew from where it is, lifted clear of the plane.
void G_Rebound(GameEntity& entity, Vec3 normal, Vec3 velocity);
/// The middle of the entity's box.
inline Vec3 G_CentreOf(const GameEntity& entity) { return entity.currentOrigin + (entity.mins + entity.maxs) * 0.5f; }

struct FloorSearch {
    bool startedInSolid;
    bool found;
    Vec3 point;  ///< Where the box rests, when a floor was found.
    int groundEntity;
};

/// Lets a marker's box fall a short way. One that is sunk into the ground falls from higher up.
FloorSearch G_FindFloor(Vec3 origin, Vec3 mins, Vec3 maxs);

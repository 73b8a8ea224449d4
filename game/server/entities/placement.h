#pragma once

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

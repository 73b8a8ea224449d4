#pragma once

#include <cstdint>
#include <span>

#include "base/math/vec3.h"

struct WorldSurface;

// Which surfaces of the world lie within a light's shadow range depends only on where the light is, how far it
// reaches and the world itself, so the walk of the tree that finds them is kept for the lights that stay put.

/// The world's surfaces that may cast into the map of a light at `origin`, of shadow range `range`, in the order of
/// the tree. Each of them is still to be asked whether it casts: its shader may have changed since the walk.
/// `lightBit` is the light's bit among the view's shadow-casting lights.
std::span<WorldSurface* const> R_WorldCastersNear(Vec3 origin, float range, uint64_t lightBit);

/// The world is unloaded.
void R_ForgetWorldCasterLists();

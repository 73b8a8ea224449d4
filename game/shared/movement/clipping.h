#pragma once

#include <span>

#include "base/math/vec3.h"

// How a velocity slides along what it runs into.

/// A slide gives up after this many sweeps, or when this many planes hem it in.
constexpr int kMaxSlideBumps = 4;
constexpr size_t kMaxSlidePlanes = 5;

/// The velocity without its part along the normal, and leaning slightly away from the plane.
Vec3 PM_ClipAgainst(Vec3 velocity, Vec3 normal);

/// Whether the normal is all but one of the planes. A slide then nudges off it, so as not to stick on rounding errors.
bool PM_RepeatsPlane(Vec3 normal, std::span<const Vec3> planes);

/// Bends `velocity` so that it enters none of the planes, and `follower` in the same way. False when they form a
/// corner that leaves no way on.
bool PM_ClipAgainstPlanes(std::span<const Vec3> planes, Vec3& velocity, Vec3& follower);

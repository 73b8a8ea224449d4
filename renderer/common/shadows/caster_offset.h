#pragma once

#include <optional>

#include "base/math/axis.h"
#include "base/math/vec3.h"

// Moving a caster's vertices a little off their surfaces, along their normals, keeps a surface from shadowing itself
// in a shadow map. How far depends on how squarely the light meets the vertex.

/// The largest caster normal bias, in world units.
constexpr float kMaxCasterNormalBias = 8;

/// A caster vertex's normal in the world; it does not depend on the light.
struct CasterNormal {
    Vec3 unit;     ///< Unit length, or as placed when that length is 0.
    float length;  ///< Of the normal as placed in the world; 0 for a vertex without one.
};

/// `localNormal` is the vertex's normal in its entity's space.
CasterNormal R_PlaceCasterNormal(Vec3 localNormal, const Axis& axis);

/// The signed distance by which the vertex moves along its own normal when the light reaches it along `light` (from
/// the light towards the vertex, any length). None when the vertex stays where it is. `bias` is in world units, 0..8.
std::optional<float> R_CasterVertexShift(const CasterNormal& normal, Vec3 light, float bias);

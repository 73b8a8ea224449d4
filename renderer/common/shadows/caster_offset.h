#pragma once

#include <algorithm>
#include <optional>

#include "base/math/axis.h"
#include "base/math/scalar.h"
#include "base/math/vec3.h"

// Moving a caster's vertices a little off their surfaces, along their normals, keeps a surface from shadowing itself
// in a shadow map. How far depends on how squarely the light meets the vertex. This runs for every vertex of every
// caster, so it is inline.

/// The largest caster normal bias, in world units.
constexpr float kMaxCasterNormalBias = 8;
/// Of the bias, what every vertex moves, and what is added for a vertex that the light only grazes.
constexpr float kCasterShareFacingLight = 0.25f;
constexpr float kCasterShareAddedEdgeOn = 0.5f;

/// A caster vertex's normal in the world; it does not depend on the light.
struct CasterNormal {
    Vec3 unit;     ///< Unit length, or as placed when that length is 0.
    float length;  ///< Of the normal as placed in the world; 0 for a vertex without one.
};

/// `localNormal` is the vertex's normal in its entity's space.
inline CasterNormal R_PlaceCasterNormal(Vec3 localNormal, const Axis& axis) {
    Vec3 normal = B_VecFromLocal(localNormal, axis);
    const float length = B_VecNormalize(normal);
    return {normal, length};
}

/// The signed distance by which the vertex moves along its own normal when the light reaches it along `light` (from
/// the light towards the vertex, any length). None when the vertex stays where it is. `bias` is in world units, 0..8.
inline std::optional<float> R_CasterVertexShift(const CasterNormal& normal, Vec3 light, float bias) {
    if (normal.length == 0 || B_VecNormalize(light) == 0) return std::nullopt;
    const float along = Dot(light, normal.unit);
    const float edgeOn = 1 - std::min(B_AbsFloat(along), 1.0f);
    const float shift = (kCasterShareFacingLight + edgeOn * kCasterShareAddedEdgeOn) * bias / normal.length;
    return along < 0 ? -shift : shift;
}
